#pragma once

// Hands the player's entry points to the layers below that call them (the poster actions'
// play button). Start-up calls it once; a second call changes nothing.
void installPlayerEntryPoints();
