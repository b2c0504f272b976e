#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One entry of the update feed: the build it offers and where its installer lies. Immutable.
class UpdateInfo
{
    Q_GADGET
    QML_VALUE_TYPE(updateInfo)
    Q_PROPERTY(qint64 latestVersionCode MEMBER latestVersionCode CONSTANT)
    Q_PROPERTY(QString latestVersionName MEMBER latestVersionName CONSTANT)
    Q_PROPERTY(QString notes MEMBER notes CONSTANT)
    Q_PROPERTY(QStringList notesList MEMBER notesList CONSTANT)
    Q_PROPERTY(bool isNewer READ isNewer CONSTANT)
    Q_PROPERTY(QStringList bullets READ bullets CONSTANT)
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)

public:
    qint64 latestVersionCode = 0;
    QString latestVersionName;
    QString url;     // https, the installer
    QString sha256;  // 64 lower-case hex digits, or "" when the feed gave no usable digest
    QString notes;
    QStringList notesList;

    // Whether the entry offers a later build than this one (the number after "+" in the app
    // version).
    bool isNewer() const;
    // The release notes as points: notesList, else the notes split up.
    QStringList bullets() const;
    // "1.9.9+2555  →  2.0.0+2600", or "…  →  build 2600" without a version name.
    QString versionLine() const;
    // A default-made value stands for "no entry" in QML.
    bool isValid() const { return !url.isEmpty(); }

    // "quintaro-setup-" + latestVersionCode + ".exe".
    QString installerName() const;

    bool operator==(const UpdateInfo &) const = default;
};

// The outcome of one read of the feed. `reached`: the feed answered in a way that settles the
// question (an entry, a "not found", or no block for this platform).
struct UpdateFetch {
    std::optional<UpdateInfo> info;
    bool reached = false;
};

namespace updatenotes {
// A leading bullet ("•", "‣", "-", "*", "–", "—" with the white space around it) removed once.
QString stripBullet(const QString &line);
// Lines (each stripped of its bullet) or, for a single line, its sentences.
QStringList splitNotes(const QString &notes);
} // namespace updatenotes
