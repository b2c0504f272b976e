#pragma once

#include <QFileDevice>
#include <QString>

// What the program keeps for one viewer (preferences, caches, the report spool, records) is
// theirs alone on a shared machine: folders 0700, files 0600.
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates the folder and every missing parent as owner-only; folders that already exist keep
// their modes. True when the folder exists afterwards.
bool makeOwnerOnlyPath(const QString &dir);
// An existing file or folder of the program's own made owner-only (left by an earlier build).
void restrictToOwner(const QString &path);
