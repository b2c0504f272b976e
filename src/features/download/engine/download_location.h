#pragma once

#include "core/utils/shared_task.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class AppStorage;
class Clock;
class DesktopDownloadEngine;
class DownloadMetaStore;
class DownloadStore;
class FilePick;
class FilePicker;

enum class FolderPickOutcome { cancelled, chosen, unusable };

// Where downloaded files live and how their names are made safe: one root folder (a "Quintaro"
// folder in the viewer's Downloads, or a folder the viewer chose), a subfolder per series, the
// naming rules every written name passes through, the write test of a chosen folder, and the
// move of finished downloads when the root changes.
class DownloadLocation : public QObject
{
    Q_OBJECT

public:
    static constexpr char kRootKey[] = "qn:downloadRoot:v2";
    static constexpr char kMigratedKey[] = "qn:downloadMigrated:v2";
    static constexpr char kFolderName[] = "Quintaro";
    static constexpr char kWriteTestPrefix[] = ".quintaro-write-test-";
    static constexpr char kFallbackFileName[] = "quintaro.mkv";
    static constexpr char kFallbackSubtitleName[] = "subtitles.vtt";
    static constexpr int kMaxFolderName = 80;
    static constexpr int kWindowsPathLimit = 259;
    static constexpr int kMaxExtension = 12;
    // A file name and its ".part" suffix fit one name of the file system (Linux: 255 bytes).
    static constexpr int kNameBytes = 255;

    struct Deps {
        DownloadStore &store;
        AppStorage &storage;
        DesktopDownloadEngine &engine;
        DownloadMetaStore &meta;
        Clock &clock;
        FilePicker *picker = nullptr; // null: the Qt Quick dialogs
        FilePick *pick = nullptr;     // null: the process-wide one
        // The folder shown as the default root's parent; empty: the platform's Downloads.
        QString displayDownloads{};
    };

    explicit DownloadLocation(Deps deps, QObject *parent = nullptr);
    static DownloadLocation &instance();
    // Puts another location in place of the program's own (a test's, beside its own manager);
    // null restores the program's own.
    static void setInstance(DownloadLocation *location);

    QCoro::Task<void> load();
    QCoro::Task<QString> resolveRoot();
    QCoro::Task<QString> resolveFor(bool isSeries, std::optional<QString> title);
    QCoro::Task<bool> ensureAccess() { co_return true; }
    QString displayPath() const;
    QString displayLabel() const;
    QString defaultLabel() const;
    std::optional<QString> customRoot() const { return m_custom; }

    QCoro::Task<FolderPickOutcome> pickFolder();
    QCoro::Task<void> choose(std::optional<QString> path);
    QCoro::Task<void> migrateIfNeeded();
    QCoro::Task<int> migrateCompletedDownloads(std::optional<QString> fromHint = std::nullopt);

    // Naming rules (download_naming.cpp).
    static QCoro::Task<bool> folderReady(QString path);
    static bool folderReadySync(const QString &path);
    static std::optional<QString> sanitizeFolderName(const std::optional<QString> &title);
    static QString sanitizeFileName(const QString &name, const QString &folder);
    static QString capToWindowsPath(const QString &name, const QString &folder);
    static bool isWindowsReservedName(const QString &name);
    static QString shortLabel(const QString &path);
    // The name of a transfer: forbidden characters replaced, trimmed, reserved names guarded,
    // "quintaro.mkv" when nothing is left.
    static QString safeName(const QString &name);
    static QString targetName(const QString &name, const QString &folder);
    // A name cut (extension kept) so that it and ".part" fit one file-system name.
    static QString capToNameBytes(const QString &name);
    // Whether the write test passes in the folder.
    bool canCreateFilesIn(const QString &folder) const;

signals:
    void changed();

private:
    QCoro::Task<void> readStored();
    QCoro::Task<QString> defaultRoot();
    QString defaultRootSync() const;
    QCoro::Task<void> runMigration();
    void dropEmptyOldRoot(const std::optional<QString> &old, const QString &current);

    Deps m_deps;
    std::optional<QString> m_custom;
    SharedTask<void> m_loading;
    SharedTask<void> m_migration;
};
