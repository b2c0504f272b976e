#include "core/telemetry/error_box.h"
#include "core/telemetry/error_box_log.h"

#include "core/storage/app_storage.h"
#include "core/telemetry/error_envelope.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <stdexcept>

// The spool: the queue mirrored to "spool.json" so reports outlive a crash or a closed window.

// --- Spool ---------------------------------------------------------------------------------

QCoro::Task<void> ErrorBox::waitForSpoolLoad()
{
    if (!m_spoolLoad.isValid())
        co_return;
    const SharedTask<void> load = m_spoolLoad;
    co_await load;
}

void ErrorBox::persist()
{
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    // One write per event-loop turn: a burst of captures lands in one file. A capture while the
    // box is starting (a refused store met by its own first steps) comes before the spool load
    // exists, which it has by the next turn.
    if (!m_writeRunning)
        m_spoolTurn.start();
}

QCoro::Task<void> ErrorBox::runSpoolWrites()
{
    QPointer<ErrorBox> self(this);
    if (m_writeRunning)
        co_return;
    m_writeRunning = true;
    // The first write replaces the last run's spool, so it waits until that has been read.
    const SharedTask<void> load = m_spoolLoad;
    if (load.isValid() && !load.isFinished())
        co_await load;
    if (!self)
        co_return;
    while (m_writeQueued) {
        m_writeQueued = false;
        const std::optional<QString> folder = co_await spoolDir(true);
        if (!self)
            co_return;
        if (!folder)
            continue;
        try {
            writeSpool(*folder);
        } catch (const std::exception &e) {
            logErrorBoxLine("spool not written: ", QString::fromUtf8(e.what()));
        }
    }
    m_writeRunning = false;
}

QCoro::Task<std::optional<QString>> ErrorBox::spoolDir(bool create)
{
    QPointer<ErrorBox> self(this);
    if (!m_supportPath) {
        const std::optional<QString> support = co_await m_storage.support();
        if (!self || !support)
            co_return std::nullopt;
        m_supportPath = support;
        std::lock_guard lock(m_spoolMutex);
        m_spoolFolder = QDir(*support).filePath(QString::fromLatin1(kSpoolFolder));
    }
    const QString folder = QDir(*m_supportPath).filePath(QString::fromLatin1(kSpoolFolder));
    if (QFileInfo(folder).isDir())
        co_return folder;
    if (!create)
        co_return std::nullopt;
    co_return co_await m_storage.ensure(folder);
}

// Snapshot and write happen under one lock and in one go, so the file always holds the queue
// of one moment and a later snapshot is never overwritten by an earlier one. QSaveFile writes
// beside the spool and renames over it: a crash mid-write leaves the previous spool whole.
void ErrorBox::writeSpool(const QString &folder)
{
    std::lock_guard lock(m_spoolMutex);
    const QString path = QDir(folder).filePath(QString::fromLatin1(kSpoolFile));
    Json events = m_queue.envelopes();
    if (events.empty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            throw std::runtime_error("the old spool could not be deleted");
        return;
    }
    Json document = Json::object();
    document["events"] = std::move(events);
    const QByteArray bytes = dumpJson(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // Reports carry the viewer's id and what went wrong on their machine: theirs alone.
    file.setPermissions(kOwnerOnlyFile);
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(file.errorString().toStdString());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

void ErrorBox::writeSpoolNow()
{
    // Before the last run's spool has been read, writing would replace it with this run's
    // reports alone.
    if (!m_started || !m_loaded.load())
        return;
    QString folder;
    {
        std::lock_guard lock(m_spoolMutex);
        folder = m_spoolFolder;
    }
    if (folder.isEmpty())
        return;
    try {
        if (!m_queue.isEmpty() && !m_storage.ensureSync(folder))
            return;
        writeSpool(folder);
    } catch (const std::exception &e) {
        logErrorBoxLine("spool not written now: ", QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> ErrorBox::loadSpool()
{
    QPointer<ErrorBox> self(this);
    const std::optional<QString> folder = co_await spoolDir(false);
    if (!self)
        co_return;
    if (folder)
        mergeSpool(*folder);
    m_loaded.store(true);
}

void ErrorBox::mergeSpool(const QString &folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kSpoolFile)));
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const Json document = parseJson(file.readAll());
        const Json &events = jsonAt(document, "events");
        if (!events.is_array())
            throw std::runtime_error("no list of events");
        QList<ReportRef> loaded;
        for (const Json &entry : events)
            if (entry.is_object())
                loaded.append(ErrorReport::make(ErrorEnvelope::withNumericSeverity(entry)));
        m_queue.prepend(loaded);
        if (!m_queue.isEmpty()) {
            raiseFloor(kLaunchFloorMs);
            scheduleFlush();
        }
    } catch (const std::exception &e) {
        logErrorBoxLine("spool not readable: ", QString::fromUtf8(e.what()));
    }
}
