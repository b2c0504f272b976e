#pragma once

#include <QtGlobal>

// Hands the player's entry points to the layers below that call them (the poster actions'
// play button). Start-up calls it once; a second call changes nothing.
void installPlayerEntryPoints();

// The detail page's warming of a film's release files, not awaited (the page's hook).
void warmStreamCatalogue(qint64 contentId, bool isSeries);
