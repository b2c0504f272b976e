/*
 * Stores one subtitle delay per content id, each under its own key. Values are limited on saving
 * and again on loading, so a stored number beyond the limit still comes back within it.
 */
#include "features/player/data/subtitle_delay_memory.h"

#include <algorithm>
#include <cmath>

namespace {

double limited(double seconds)
{
    return std::clamp(seconds, -SubtitleDelayMemory::kLimitSeconds, SubtitleDelayMemory::kLimitSeconds);
}

} // namespace

QString SubtitleDelayMemory::keyFor(qint64 contentId)
{
    return QString::fromLatin1(kKeyPrefix) + QString::number(contentId);
}

QCoro::Task<double> SubtitleDelayMemory::load(qint64 contentId, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return 0.0;
    const std::optional<double> value = store->getDouble(keyFor(contentId));
    // Checked before limiting because std::clamp would let a NaN through.
    if (!value || !std::isfinite(*value))
        co_return 0.0;
    co_return limited(*value);
}

QCoro::Task<void> SubtitleDelayMemory::save(qint64 contentId, double seconds, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return;
    // Removing the key loses nothing, as load gives 0 for a missing one.
    if (seconds == 0.0 || !std::isfinite(seconds))
        store->remove(keyFor(contentId));
    else
        store->setDouble(keyFor(contentId), limited(seconds));
}
