/*
 * One function-local slot serves every caller; open() tests and calls the same handler.
 */
#include "features/download/downloads_tab_opener.h"

DownloadsTabOpener::Slot &DownloadsTabOpener::slot()
{
    static Slot s;
    return s;
}

bool DownloadsTabOpener::open()
{
    auto opener = slot().handler();
    if (!opener)
        return false;
    opener();
    return true;
}
