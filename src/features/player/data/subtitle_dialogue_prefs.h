/*
 * Declares a static pair of coroutines around one stored flag; the deleted constructor means there
 * is no object to create or keep.
 */
#pragma once

#include "core/storage/app_storage.h"

#include <QCoroTask>

// Whether the player hides hearing-impaired annotations in subtitles.
class SubtitleDialoguePrefs
{
public:
    static constexpr char kKey[] = "player.subtitle.dialogueOnly";

    static QCoro::Task<bool> load(AppStorage &storage = AppStorage::instance());
    static QCoro::Task<void> save(bool on, AppStorage &storage = AppStorage::instance());

private:
    SubtitleDialoguePrefs() = delete;
};
