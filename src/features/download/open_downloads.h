#pragma once

// Shows the downloads list: nothing while a Downloads screen is open; the shell's Downloads tab
// or page when the shell is there; otherwise a Downloads page on the root navigator.
void openDownloads();
// The Downloads page on the root navigator; past the player first when the window is landscape.
void openDownloadsOnRoot();
