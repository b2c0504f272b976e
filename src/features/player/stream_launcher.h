#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QJSEngine;
class QQmlEngine;
class QQuickItem;

// The named arguments of startStream.
struct StreamRequest {
    std::optional<int> episodeIndex;
    std::optional<QString> seasonKey;
    // Called once, as soon as the launch has settled (the player is about to open, a failure was
    // shown, or the calling view is gone).
    std::function<void()> onSettled;
};

// The one road from a "play" tap to the player screen: reads the title's stream catalogue,
// ranks a film's copies against the measured link or picks a series' season and episode, may
// offer to start over near the end, pre-warms the claim and opens the player. Completes when
// the player has gone. Its own failures are shown as messages; only a failure of opening the
// player is passed on.
QCoro::Task<void> startStream(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                              StreamRequest request = {});

// Warms the release-file list of a film for a Premium viewer; a series does nothing. Swallows
// every failure.
QCoro::Task<void> prefetchStreamCatalogue(qint64 contentId, bool isSeries);

// startStream for views.
class StreamLauncher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static StreamLauncher *create(QQmlEngine *, QJSEngine *);

    // Does not wait for the launch; `settled` is emitted with the content id once it settles.
    Q_INVOKABLE void play(QQuickItem *context, qint64 contentId, const QString &imageUrl, const QString &title);

signals:
    void settled(qint64 contentId);

private:
    StreamLauncher() = default;
};
