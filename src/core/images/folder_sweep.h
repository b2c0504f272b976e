#pragma once

#include <QString>

#include <functional>

// Removes a folder of ours with everything in it, in a place other users can write to (the
// temporary folder). Links are never followed: each level is opened without following links and
// entered through the handle of the level above, the folder must belong to this user, and what
// is not a plain file or folder of ours is unlinked or skipped, never walked into. A folder
// swapped for a link while the sweep runs is therefore left alone, and so is what it points to.
namespace foldersweep {

// Called with each sub-folder's path just before it is entered (tests swap it for a link there).
using BeforeEnter = std::function<void(const QString &path)>;

// True when the folder is gone afterwards (also when it was never there).
bool removeOwnFolder(const QString &path, const BeforeEnter &beforeEnter = {});

} // namespace foldersweep
