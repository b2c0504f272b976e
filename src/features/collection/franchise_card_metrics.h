#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;
struct ApiFranchise;
struct FranchiseItem;

// The geometry and texts of a franchise card: how wide the poster shelf is for a card width, how
// many posters fit in it and how far apart they stand, and the meta line's parts.
class FranchiseCardMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static FranchiseCardMetrics *create(QQmlEngine *, QJSEngine *);

    struct ShelfPlan {
        int shown = 1;
        double step = 0;
    };

    // Unset (or not finite): 132; otherwise 40 % of the width within 132 ... 190.
    static double shelfColumnFor(std::optional<double> width);
    static double shelfInnerFor(std::optional<double> width) { return shelfColumnFor(width) - 20; }
    static ShelfPlan shelfPlan(int count, double inner);
    // "2001", "2001–2003" (en dash), or empty without a start year.
    static QString years(std::optional<qint64> startYear, std::optional<qint64> endYear);
    // 0 ... 100, or none without a watched count or titles.
    static std::optional<int> percent(std::optional<qint64> watched, qint64 titleCount);

    Q_INVOKABLE double shelfColumn(double width) const { return shelfColumnFor(width); }
    Q_INVOKABLE double shelfInner(double width) const { return shelfInnerFor(width); }
    // {shown, step}
    Q_INVOKABLE QVariantMap plan(int count, double inner) const;
    // The watched share in whole per cent, or null when the count is unknown or there are no titles.
    Q_INVOKABLE QVariant watchedPercent(const QVariant &watched, int titleCount) const;

    // The card's texts and posters for QML: name, slug, description, titleCount ("12 titles"),
    // years, average ("7.0 avg", or empty), votes ("1.2K votes", or empty), posters.
    static QVariantMap cardOf(const ApiFranchise &franchise);
    // The same texts for a card of the franchises index (no description).
    static QVariantMap cardOfItem(const FranchiseItem &item);

private:
    FranchiseCardMetrics() = default;
};
