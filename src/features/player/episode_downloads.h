#pragma once

#include "core/utils/owned_slot.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The episode browser starts a download through the download feature, which fills this slot at
// start-up (the download feature sits beside the player and already depends on it). The handler
// runs the download feature's own checks before the start, so the player needs none of its parts.
struct EpisodeDownloadRequest
{
    qint64 channelId = 0;
    qint64 messageId = 0;
    qint64 contentId = 0;
    QString label;                 // the episode's label, read for its season and episode first
    QString fileName;              // the episode's file name, read second
    std::optional<QString> poster; // the episode's still
    qint64 bytes = 0;
    QString title;                 // the series title
};

struct EpisodeDownloadResult
{
    std::optional<QString> id;
    std::optional<QString> message;
    // The download feature asked the viewer first (its own guards) and was told no: nothing to report.
    bool declined = false;
};

class EpisodeDownloads
{
public:
    using Slot = OwnedSlot<QCoro::Task<EpisodeDownloadResult>(EpisodeDownloadRequest)>;
    static Slot &start();

private:
    EpisodeDownloads() = delete;
};
