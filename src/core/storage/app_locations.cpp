/*
 * Looks up the credential service name and the folder paths in the environment on each call,
 * falling back to the built-in name or to QStandardPaths.
 */
#include "core/storage/app_locations.h"

#include <QDir>

namespace AppLocations {

QString keychainService()
{
    // Trimming makes a variable of blanks alone count as unset.
    const QString service = qEnvironmentVariable(kKeychainServiceVariable).trimmed();
    return service.isEmpty() ? QString::fromLatin1(kDefaultKeychainService) : service;
}

QString writable(QStandardPaths::StandardLocation location)
{
    const QString root = qEnvironmentVariable(kDataDirVariable);
    if (root.isEmpty())
        return QStandardPaths::writableLocation(location);
    const auto inside = [&root](const char *name) {
        // With a root of "/tmp/q", CacheLocation gives "/tmp/q/cache"; a relative root is resolved
        // against the working directory.
        return QDir::cleanPath(QDir(root).absoluteFilePath(QString::fromLatin1(name)));
    };
    switch (location) {
    case QStandardPaths::AppDataLocation:
    case QStandardPaths::AppLocalDataLocation: return inside("support");
    case QStandardPaths::CacheLocation: return inside("cache");
    case QStandardPaths::TempLocation: return inside("temporary");
    case QStandardPaths::DocumentsLocation: return inside("documents");
    case QStandardPaths::DownloadLocation: return inside("downloads");
    default: return inside("other");
    }
}

} // namespace AppLocations
