#pragma once

#include "core/storage/app_storage.h"

#include <QCoroTask>
#include <QString>

// The subtitle delay the viewer set for each title, in seconds, within ±10 s. A delay of 0 is
// stored as no key at all.
class SubtitleDelayMemory
{
public:
    static constexpr char kKeyPrefix[] = "player.subtitle.delay.";
    static constexpr double kLimitSeconds = 10.0;

    static QString keyFor(qint64 contentId);
    static QCoro::Task<double> load(qint64 contentId, AppStorage &storage = AppStorage::instance());
    static QCoro::Task<void> save(qint64 contentId, double seconds, AppStorage &storage = AppStorage::instance());

private:
    SubtitleDelayMemory() = delete;
};
