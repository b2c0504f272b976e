#include "core/storage/app_storage.h"

#include "core/storage/app_locations.h"

#include "core/utils/log.h"
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>
#include <stdexcept>

namespace {

// Kinds already reported in this run: the error box hears of each kind once.
QSet<QString> &reportedKinds()
{
    static QSet<QString> kinds;
    return kinds;
}

AppStorage::RefusalReporter &reporter()
{
    static AppStorage::RefusalReporter r;
    return r;
}

AppStorage::RootGetter standardRoot(QStandardPaths::StandardLocation location)
{
    return [location]() -> std::optional<QString> {
        const QString path = AppLocations::writable(location);
        if (path.isEmpty())
            throw std::runtime_error("the platform gave no location");
        return path;
    };
}

} // namespace

AppStorage::AppStorage(Config config) : m_config(std::move(config)) {}

AppStorage::~AppStorage() = default;

AppStorage &AppStorage::instance()
{
    // Never destroyed: Qt's database registry is gone by the time function statics are torn
    // down, and closing the store there crashed every exit. SQLite needs no close to stay whole.
    static auto *storage = new AppStorage([] {
        Config c;
        const QString support = AppLocations::writable(QStandardPaths::AppDataLocation);
        c.prefsFile = support.isEmpty() ? QString() : support + QStringLiteral("/preferences.sqlite");
        c.support = standardRoot(QStandardPaths::AppDataLocation);
        c.temporary = standardRoot(QStandardPaths::TempLocation);
        c.documents = standardRoot(QStandardPaths::DocumentsLocation);
        c.downloads = standardRoot(QStandardPaths::DownloadLocation);
        return c;
    }());
    return *storage;
}

void AppStorage::setRefusalReporter(RefusalReporter r)
{
    reporter() = std::move(r);
}

void AppStorage::resetReportedRefusals()
{
    reportedKinds().clear();
}

void AppStorage::noteRefusal(const QString &kind, const QString &error)
{
    qCWarning(lcStorage).noquote() << kind + QStringLiteral(": ") + error;
    // A kind counts as reported only once a reporter took it: a refusal before the error box is
    // up is reported by the next one of its kind.
    if (reportedKinds().contains(kind) || !reporter())
        return;
    reportedKinds().insert(kind);
    reporter()(QStringLiteral("storage_refused/") + kind + QStringLiteral(": ") + error,
               QStringLiteral("storage"));
}

bool AppStorage::isProgramFolder(const QString &folder) const
{
    try {
        const std::optional<QString> support = m_config.support ? m_config.support() : std::nullopt;
        return support && !support->isEmpty()
               && QFileInfo(*support).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
    } catch (const std::exception &) {
        return false;
    }
}

QCoro::Task<PrefStore *> AppStorage::prefs()
{
    if (m_prefs)
        co_return m_prefs.get();
    QString error;
    if (m_config.prefsFile.isEmpty()) {
        error = QStringLiteral("no location for the preference store");
    } else {
        // The store's folder is application support, which may not exist on a first run.
        const QString folder = QFileInfo(m_config.prefsFile).absolutePath();
        if (!makeOwnerOnlyPath(folder)) {
            error = QStringLiteral("cannot create the preference folder");
        } else {
            // The viewer's own: earlier builds left the folder and the files readable by all.
            // Only the program's own folder is narrowed, never the folder around a path it was
            // given (that may be the machine's shared temporary folder). SQLite gives its log
            // files the database file's mode.
            if (isProgramFolder(folder))
                restrictToOwner(folder);
            if (!QFileInfo::exists(m_config.prefsFile)) {
                QFile created(m_config.prefsFile);
                if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
                    created.close();
            }
            for (const char *suffix : {"", "-wal", "-shm"})
                restrictToOwner(m_config.prefsFile + QLatin1String(suffix));
            auto store = std::make_unique<PrefStore>(m_config.prefsFile);
            if (store->isOpen())
                m_prefs = std::move(store);
            else
                error = store->openError();
        }
    }
    if (!m_prefs) {
        noteRefusal(QStringLiteral("prefs"), error);
        co_return nullptr;
    }
    co_return m_prefs.get();
}

std::optional<QString> AppStorage::ensureSync(const QString &dir)
{
    try {
        if (dir.isEmpty())
            throw std::runtime_error("empty folder path");
        const QFileInfo info(dir);
        if (info.isDir())
            return dir;
        if (info.exists())
            throw std::runtime_error("a file is in the way of the folder");
        makeOwnerOnlyPath(dir);
        if (QFileInfo(dir).isDir())
            return dir;
        return std::nullopt;
    } catch (const std::exception &e) {
        noteRefusal(QStringLiteral("directory"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> AppStorage::ensure(const QString &dir)
{
    co_return ensureSync(dir);
}

std::optional<QString> AppStorage::resolve(const QString &label, const RootGetter &getter)
{
    std::optional<QString> root;
    try {
        if (!getter)
            return std::nullopt;
        root = getter();
    } catch (const std::exception &e) {
        noteRefusal(QStringLiteral("root/") + label, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (!root)
        return std::nullopt;
    return ensureSync(*root);
}

QCoro::Task<std::optional<QString>> AppStorage::support()
{
    co_return resolve(QStringLiteral("support"), m_config.support);
}

QCoro::Task<std::optional<QString>> AppStorage::temporary()
{
    co_return resolve(QStringLiteral("temporary"), m_config.temporary);
}

QCoro::Task<std::optional<QString>> AppStorage::documents()
{
    co_return resolve(QStringLiteral("documents"), m_config.documents);
}

QCoro::Task<std::optional<QString>> AppStorage::downloads()
{
    co_return resolve(QStringLiteral("downloads"), m_config.downloads);
}

QCoro::Task<std::optional<QString>> AppStorage::supportDir()
{
    const auto root = co_await support();
    if (!root)
        co_return std::nullopt;
    co_return co_await ensure(*root + QLatin1Char('/') + QStringLiteral("resume_cache"));
}
