#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AuthUser;
class QJSEngine;
class QQmlEngine;
struct MeStats;

// What the Me header computes: the profile link it shares, the six counts of the strip (the
// server's counts with the screen's optimistic deltas, held to 0 .. 2^31), the member-since line.
class MeHeader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static MeHeader *create(QQmlEngine *, QJSEngine *);

    // The service origin, "/@" and the username (the name when there is none) as one
    // percent-encoded path segment.
    static QString shareUrl(const AuthUser &user);
    Q_INVOKABLE static QString shareUrlOf(const QVariant &user);
    // [{label, value}] in strip order; value is the shown count as text, or empty while the
    // statistics are unknown. deltas: {"watched", "watchlist", "liked"} -> int.
    Q_INVOKABLE static QVariantList cells(const QVariant &stats, const QVariantMap &deltas, int localWatched);
    static QVariantList cellsFor(const MeStats *stats, const QVariantMap &deltas, qint64 localWatched);
    // "Member since Mar 2024", or empty while the statistics are unknown or give no date.
    Q_INVOKABLE static QString memberSince(const QVariant &stats);

    Q_INVOKABLE static void share(QQuickItem *context, const QVariant &user);
    Q_INVOKABLE static void edit(QQuickItem *context);

private:
    MeHeader() = default;
};
