#pragma once

#include "core/utils/owned_slot.h"

#include <QCoroTask>
#include <QString>

// The engine opens a local file only when it is a download of the viewer's own. Where downloads
// live is the download feature's to say: it fills this slot at start-up (the download feature
// sits beside the player and depends on it, never the other way). While nobody fills it, no
// local file plays.
class DownloadedMedia
{
public:
    // Answers the folder the viewer's downloads live in.
    using Slot = OwnedSlot<QCoro::Task<QString>()>;
    static Slot &root();

private:
    DownloadedMedia() = delete;
};
