#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

// The named arguments of startStream.
struct StreamRequest {
    std::optional<int> episodeIndex;
    std::optional<QString> seasonKey;
    // Called once, as soon as the launch has settled (the player is about to open, a failure was
    // shown, or the calling view is gone).
    std::function<void()> onSettled;
};

// The one road from a "play" tap to the player screen; completes when the launch is over. Until
// the stream launcher lands it settles at once and opens the player.
QCoro::Task<void> startStream(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                              StreamRequest request = {});
