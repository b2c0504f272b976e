#pragma once

#include <QCoroTask>

// Stand-in for the playback core's subtitle language preferences until they land: with no local
// list to keep in step yet, the sync with the service does nothing.
class SubtitleLanguagePrefs
{
public:
    // Never fails.
    static QCoro::Task<void> syncFromServer();
    static int syncs();

private:
    SubtitleLanguagePrefs() = delete;
};
