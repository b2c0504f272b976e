#pragma once

#include "core/utils/owned_slot.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QQuickItem;

// Entry points of other subsystems that the poster actions call: playback fills `startStream`,
// downloads fill `showDownloadSheet`. An empty slot makes its button do nothing beyond its own
// state.
class PosterActionSlots
{
public:
    // (view, contentId, posterUrl, title, onSettled): completes when the launch is over; calls
    // onSettled at most once as soon as it has settled.
    using StartStream = OwnedSlot<QCoro::Task<void>(QQuickItem *, qint64, QString, QString, std::function<void()>)>;
    // (view, contentId, isSeries, posterUrl, runtime, title): opens the download sheet.
    using ShowDownloadSheet = OwnedSlot<QCoro::Task<void>(QQuickItem *, qint64, bool, QString, int, QString)>;

    static StartStream &startStream();
    static ShowDownloadSheet &showDownloadSheet();

private:
    PosterActionSlots() = delete;
};
