/*
 * Keeps the four parts of the subtitle look as separate preferences. Loading repairs each value on
 * its own, so one bad entry does not disturb the others, while saving writes what it is given.
 * Without a store, loading yields the defaults and saving does nothing.
 */
#include "features/player/data/subtitle_style_prefs.h"

#include <algorithm>
#include <cmath>

namespace {

double stored(const PrefStore &store, const char *key, double fallback, double low, double high)
{
    const std::optional<double> value = store.getDouble(QString::fromLatin1(key));
    // NaN would pass through std::clamp unchanged, and infinity would turn into a bound instead of
    // the fallback, so both are caught first.
    if (!value || !std::isfinite(*value))
        return fallback;
    return std::clamp(*value, low, high);
}

} // namespace

QCoro::Task<SubtitleStyle> SubtitleStylePrefs::load(AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return SubtitleStyle::defaults();
    SubtitleStyle style;
    style.fontSize = stored(*store, kSizeKey, SubtitleStyle::kDefaultFontSize, kMinFontSize, kMaxFontSize);
    style.backgroundOpacity = stored(*store, kBackgroundKey, SubtitleStyle::kDefaultBackgroundOpacity, 0.0, 1.0);
    style.lift = stored(*store, kLiftKey, 0.0, 0.0, kMaxLift);
    const std::optional<qint64> color = store->getInt(QString::fromLatin1(kColorKey));
    // The palette lookup sees just the low 32 bits, so 0x1FFFFD54A would pass as 0xFFFFD54A;
    // comparing the widened value with the stored one rejects it.
    style.color = color && subtitleColors().contains(quint32(*color)) && *color == qint64(quint32(*color))
                      ? quint32(*color)
                      : SubtitleStyle::kWhite;
    co_return style;
}

QCoro::Task<void> SubtitleStylePrefs::save(SubtitleStyle style, AppStorage &storage)
{
    PrefStore *store = co_await storage.prefs();
    if (!store)
        co_return;
    // In this order, stopping at the first refusal: what was written before it stays.
    if (store->setDouble(QString::fromLatin1(kSizeKey), style.fontSize)
        && store->setDouble(QString::fromLatin1(kBackgroundKey), style.backgroundOpacity)
        && store->setDouble(QString::fromLatin1(kLiftKey), style.lift))
        store->setInt(QString::fromLatin1(kColorKey), qint64(style.color));
}
