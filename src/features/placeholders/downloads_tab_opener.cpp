/*
 * Holds one process-wide callback with the address of whoever set it, so that open() can run it
 * and clearIfOwner() can empty it.
 */
#include "features/placeholders/downloads_tab_opener.h"

namespace {

struct Slot {
    DownloadsTabOpener::Opener opener;
    const void *owner = nullptr;
};

Slot &slot()
{
    static Slot s;
    return s;
}

} // namespace

void DownloadsTabOpener::set(Opener opener, const void *owner)
{
    slot().opener = std::move(opener);
    // An empty opener drops the owner too, so an unset slot has a null owner.
    slot().owner = slot().opener ? owner : nullptr;
}

void DownloadsTabOpener::clearIfOwner(const void *owner)
{
    if (slot().owner == owner)
        set({}, nullptr);
}

const void *DownloadsTabOpener::owner()
{
    return slot().owner;
}

bool DownloadsTabOpener::isSet()
{
    return bool(slot().opener);
}

bool DownloadsTabOpener::open()
{
    if (!slot().opener)
        return false;
    // The opener may replace the slot while it runs.
    auto opener = slot().opener;
    opener();
    return true;
}
