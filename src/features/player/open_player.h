#pragma once

#include "features/player/data/playback_context.h"
#include "features/player/data/stream_option.h"

#include <QCoroTask>
#include <QList>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

class QQuickItem;

// The named arguments of openPlayer for a downloaded file.
struct LocalPlayback {
    QString path;
    bool isSeries = false;
    std::optional<qint64> expectedBytes{};
    std::optional<LocalEpisodeRun> run{};
};

// The rest of openPlayer's named arguments.
struct PlayerRequest {
    QList<StreamOption> options{}; // playable copies, best first
    std::optional<SeriesPlayback> series{};
    bool startOver = false;
    std::optional<LocalPlayback> local{};
};

// What one player screen is opened with.
struct PlayerArguments {
    std::optional<qint64> contentId;
    QString title;
    std::optional<QString> posterUrl;
    QList<StreamOption> options;
    std::optional<SeriesPlayback> series;
    bool startOver = false;
    std::optional<LocalPlayback> local;
    std::optional<std::chrono::milliseconds> resumeAt; // set by a relaunch only
};

// Opens the player over the whole window (on the root navigator of context), in full screen,
// and completes when the viewer has left it for good. A screen that closes with a relaunch is
// followed by a fresh one at the relaunch's position.
QCoro::Task<void> openPlayer(QQuickItem *context, std::optional<qint64> contentId, std::optional<QString> posterUrl,
                             QString title, PlayerRequest request = {});
// A downloaded file.
QCoro::Task<void> openPlayer(QQuickItem *context, qint64 contentId, std::optional<QString> posterUrl, QString title,
                             std::optional<LocalPlayback> local);

Q_DECLARE_METATYPE(PlayerRelaunch)
