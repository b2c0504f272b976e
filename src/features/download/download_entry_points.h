#pragma once

// Hands the download part's entry points to the layers below that call them (the poster actions'
// download button). Start-up calls it once; a second call changes nothing.
void installDownloadEntryPoints();
