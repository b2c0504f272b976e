#pragma once

#include <QString>

#include <optional>

// The file-system side of staging an installer. The folder is private to the user: an installer
// that another account could replace between its check and its launch would run as this user.
namespace updatestaging {

// The folder at path, made with owner-only permissions when missing and `create`; an existing
// one must be a real folder (not a link) of this user, and loses any access of others. None
// when it is missing and not to be made; throws std::runtime_error when it cannot be had.
std::optional<QString> privateFolder(const QString &path, bool create);

// Whether the file belongs to this user (always so where the platform keeps no owners).
bool isOwnFile(const QString &path);

// The file's SHA-256 digest as lower-case hexadecimal; throws std::runtime_error when the file
// cannot be read.
QString sha256Of(const QString &file);

// Owner read and execute only: the verified installer is neither writable nor anyone else's.
void sealInstaller(const QString &file);

// Removes the file, a read-only one included; errors are ignored.
void discard(const QString &file);

} // namespace updatestaging
