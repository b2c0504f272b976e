#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The filter rules as the toolbar's views reach them: every state goes in and out as the map of
// CollectionFilterState::toMap, so a view never decides what a choice means.
class CollectionFilterKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CollectionFilterKit *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static QVariantMap defaults();
    Q_INVOKABLE static QVariantMap copyWith(const QVariantMap &filters, const QVariantMap &changes);
    // [{label, state}] in the chip row's order.
    Q_INVOKABLE static QVariantList chips(const QVariantMap &filters);
    // The genres with the name taken out, or added at the end.
    Q_INVOKABLE static QStringList toggledGenre(const QStringList &genres, const QString &name);
    // A chosen genre after the first three, where the page dims those.
    Q_INVOKABLE static bool genreDimmed(const QStringList &genres, const QString &name, bool dimExtra);
    Q_INVOKABLE static QVariantList years();
    // [{value, label}]
    Q_INVOKABLE static QVariantList votePresets();
    // What a typed vote bound means: a whole number as written, anything else 0 (no bound).
    Q_INVOKABLE static int votesFromText(const QString &text);
    Q_INVOKABLE static QStringList sortNames();
    Q_INVOKABLE static QStringList typeNames();

private:
    CollectionFilterKit() = default;
};
