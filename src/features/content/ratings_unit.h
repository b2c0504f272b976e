#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The texts and bar heights of the reviews block's rating summary.
class RatingsUnit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kBarArea = 52;

    static RatingsUnit *create(QQmlEngine *, QJSEngine *);

    // Shown at all: a summary with at least one rating.
    Q_INVOKABLE static bool shown(const QVariant &summary);
    // The histogram rather than the average row: ten entries and at least ten ratings.
    Q_INVOKABLE static bool histogram(const QVariant &summary);
    // 1 for an empty bar; else 52 × max(count / largest, 0.06), at least 3.
    Q_INVOKABLE static double barHeight(double count, double largest);
    // "4.2 · 1,204 ratings"
    Q_INVOKABLE static QString averageLine(double average, qint64 count);
    // "1,204 ratings"
    Q_INVOKABLE static QString countLine(qint64 count);
    // "4.2"
    Q_INVOKABLE static QString average(double average);

private:
    RatingsUnit() = default;
};
