#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QQuickItem;

// Entry points of other subsystems that the poster actions call: playback fills `startStream`,
// downloads fills `showDownloadSheet` when they start. Until then the buttons do nothing beyond
// their own state (an empty slot is a finished no-op).
struct PosterActionSlots {
    // (view, contentId, posterUrl, title, onSettled): completes when the launch is over; calls
    // onSettled at most once as soon as it has settled.
    std::function<QCoro::Task<void>(QQuickItem *, qint64, QString, QString, std::function<void()>)> startStream;
    // (view, contentId, isSeries, posterUrl, runtime, title): opens the download sheet.
    std::function<QCoro::Task<void>(QQuickItem *, qint64, bool, QString, int, QString)> showDownloadSheet;

    static PosterActionSlots &instance();
};
