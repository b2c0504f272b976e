#pragma once

#include <QStandardPaths>
#include <QString>

// Where the program keeps what is its own: the credential store's service name and the folders of
// the platform's standard locations. Two settings in the environment move all of it, so that tests
// and a development copy never read, overwrite or sign out the user's own client:
//   QUINTARO_KEYCHAIN_SERVICE  the service name the secure store files its entries under
//                              (default "Quintaro");
//   QUINTARO_DATA_DIR          one folder that holds every location ("support", "cache",
//                              "temporary", "documents", "downloads" inside it) instead of the
//                              platform's.
// Read on every call; the production values are the defaults.
namespace AppLocations {

inline constexpr char kKeychainServiceVariable[] = "QUINTARO_KEYCHAIN_SERVICE";
inline constexpr char kDataDirVariable[] = "QUINTARO_DATA_DIR";
inline constexpr char kDefaultKeychainService[] = "Quintaro";

QString keychainService();

// The folder of one of AppDataLocation, CacheLocation, TempLocation, DocumentsLocation or
// DownloadLocation; empty when the platform has none. Not created here.
QString writable(QStandardPaths::StandardLocation location);

} // namespace AppLocations
