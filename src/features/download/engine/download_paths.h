#pragma once

#include <QString>

// Paths of the download folder. The Parts' "folder, a backslash and the name" is the
// platform's own separator here: one function joins them everywhere.
namespace downloadpaths {

inline constexpr char kPartSuffix[] = ".part";

// The platform's separator: "\" on Windows, "/" elsewhere.
QChar separator();
// folder + separator + name; no second separator when the folder already ends with one.
QString join(const QString &folder, const QString &name);
// The partial file of a target: the target path followed by ".part".
QString partOf(const QString &target);
// One plain segment: not empty, not "." or "..", without a slash, backslash or NUL.
bool isPlainName(const QString &name);
// True when the folder is an absolute path.
bool isAbsoluteFolder(const QString &folder);
// True when `path` lies inside `root` (or is it) once both are cleaned and, where they exist,
// resolved through links. A path that climbs out with ".." or a link does not.
bool liesUnder(const QString &path, const QString &root);
// name inside folder lies in that folder: the name is one plain segment and the folder absolute.
bool isInside(const QString &folder, const QString &name);

} // namespace downloadpaths
