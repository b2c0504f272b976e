#pragma once

#include <QByteArray>
#include <QString>

// Opening files in the download folder, which may be a folder other accounts can write to: a
// link planted at a name the program writes is never followed, and a file it continues is one
// of the viewer's own that nothing else links to.
namespace downloadfiles {

// A partial file the viewer may continue: a regular file (not a link) of the viewer's own with
// one name.
bool isOwnPart(const QString &path);

// Opens the partial file for writing and gives its descriptor, or -1 with the reason in error.
// append: continues an existing partial file that isOwnPart accepts, checked on the open file.
// Otherwise whatever lies at the name (a file or a link, never what a link points to) is
// removed and a new file is created exclusively.
int openPart(const QString &path, bool append, QString &error);

// Writes bytes as folder/name: into an exclusive temporary beside it, then renamed over the
// name, so a link at the name is replaced, never written through. False with the reason.
bool writeWhole(const QString &folder, const QString &name, const QByteArray &bytes, QString &error);

// A folder inside the download folder: created when missing, accepted only when it is a real
// folder (not a link) of the viewer's own. False with the reason.
bool ensureOwnFolder(const QString &path, QString &error);

} // namespace downloadfiles
