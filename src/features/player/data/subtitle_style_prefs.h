#pragma once

#include "core/storage/app_storage.h"
#include "features/player/data/subtitle_style.h"

#include <QCoroTask>

// The stored subtitle look. Loads keep it within what the player can draw; a colour outside
// the palette reads as white.
class SubtitleStylePrefs
{
public:
    static constexpr char kSizeKey[] = "player.subtitle.size";
    static constexpr char kBackgroundKey[] = "player.subtitle.bg";
    static constexpr char kLiftKey[] = "player.subtitle.lift";
    static constexpr char kColorKey[] = "player.subtitle.color";

    static constexpr double kMinFontSize = 16.0;
    static constexpr double kMaxFontSize = 52.0;
    static constexpr double kMaxLift = 180.0;

    static QCoro::Task<SubtitleStyle> load(AppStorage &storage = AppStorage::instance());
    // Written as given, unlimited; a failed write is ignored.
    static QCoro::Task<void> save(SubtitleStyle style, AppStorage &storage = AppStorage::instance());

private:
    SubtitleStylePrefs() = delete;
};
