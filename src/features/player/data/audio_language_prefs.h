#pragma once

#include "core/storage/app_storage.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The viewer's preferred audio language as a canonical code. Written whenever the viewer picks
// an audio language or track; never removed. Nothing here fails to its caller.
class AudioLanguagePrefs
{
public:
    static constexpr char kKey[] = "player.audio.language";

    // None when nothing (or no language) is stored, or without a store.
    static QCoro::Task<std::optional<QString>> load(AppStorage &storage = AppStorage::instance());
    static QCoro::Task<void> save(QString code, AppStorage &storage = AppStorage::instance());

private:
    AudioLanguagePrefs() = delete;
};
