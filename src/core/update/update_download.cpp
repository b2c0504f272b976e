/*
 * Fetches an update's installer to disk, proves it by its SHA-256 and starts it. start() drives
 * transfer(), which fills a ".part" file, hashes it on a worker and gives it its final name only
 * on a match; restore() reaches the same ready state from a file already on disk. Both keep the
 * digest in m_readyDigest, and launch(), called by install(), hashes the file again and compares.
 * Progress and outcome go through setState() to stateChanged. The object may be destroyed while
 * start(), transfer() or restore() waits, so these test a QPointer before touching members again.
 */
#include "core/update/update_download.h"

#include "core/api/api_client.h"
#include "core/api/api_client_wire.h"
#include "core/platform/process_launcher.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/error_box.h"
#include "core/update/update_staging.h"
#include "core/utils/clock.h"
#include "core/utils/later_delete.h"
#include "core/utils/log.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace {

// Returns a reference to the pointer itself, so setInstance() can assign through it and instance()
// can read it; null means the production object is used.
UpdateDownload *&downloadOverride()
{
    static UpdateDownload *download = nullptr;
    return download;
}

// The digest on a worker: an installer is large enough to stall the interface. None when the
// file cannot be read.
QCoro::Task<std::optional<QString>> digestOf(QString file)
{
    // Named, not a temporary of the co_await expression: GCC 12 destroys a lambda temporary
    // there twice.
    const auto hash = [file]() -> std::optional<QString> {
        // A read failure is turned into an empty result on the worker, so the waiting coroutine
        // tests a value and no exception has to cross threads.
        try {
            return updatestaging::sha256Of(file);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    };
    co_return co_await QtConcurrent::run(hash);
}

// Splits on both kinds of slash, so "C:\x/quintaro-setup-42.exe" gives "quintaro-setup-42.exe"
// whichever separators the path was built with.
QString lastSegment(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators).constLast();
}

} // namespace

// With 50 of 200 bytes this gives 0.25. A total of 0 means the size is unknown and gives none,
// which also avoids a division by zero; the clamp holds the result at 1 should more arrive than
// was announced.
std::optional<double> UpdateDownloadState::fraction() const
{
    if (total < 1)
        return std::nullopt;
    return std::clamp(double(received) / double(total), 0.0, 1.0);
}

// One transfer's bookkeeping, shared by the reply's handlers while the transfer waits.
struct UpdateDownload::Transfer {
    QString partPath;
    QFile file;
    bool accepted = false; // the final answer's head was taken: 200, within the size cap
    QString error;         // why the transfer was stopped, when this side stopped it
    qint64 received = 0;
    qint64 total = 0;
    // Received bytes and monotonic time at the last published progress; pump() measures its next
    // step from these two.
    qint64 publishedBytes = 0;
    qint64 publishedMs = 0;
};

UpdateDownload::UpdateDownload(Config config, AppStorage &storage, Clock &clock, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_storage(storage), m_clock(clock)
{
}

UpdateDownload::~UpdateDownload() = default;

UpdateDownload &UpdateDownload::instance()
{
    if (downloadOverride())
        return *downloadOverride();
    // Allocated once and never deleted, so no destructor runs for it at exit. The executable's
    // path is a function, asked for at launch and not when this object is built.
    static auto *download = new UpdateDownload(
        Config{.executablePath = [] { return QCoreApplication::applicationFilePath(); }},
        AppStorage::instance(), Clock::system());
    return *download;
}

void UpdateDownload::setInstance(UpdateDownload *download)
{
    downloadOverride() = download;
}

UpdateDownload *UpdateDownload::create(QQmlEngine *, QJSEngine *)
{
    auto *download = &instance();
    // Without this the QML engine would take ownership of the object and delete it together with
    // itself, while instance() still hands it out.
    QJSEngine::setObjectOwnership(download, QJSEngine::CppOwnership);
    return download;
}

// An equal state is dropped, so stateChanged fires only on a real difference. The member is
// replaced before the signal, so handlers read the new state.
void UpdateDownload::setState(UpdateDownloadState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<std::optional<QString>> UpdateDownload::stagingFolder(bool create)
{
    const auto root = co_await m_storage.support();
    if (!root)
        co_return std::nullopt;
    co_return updatestaging::privateFolder(*root + QLatin1Char('/') + QLatin1String(kFolderName), create);
}

// Only puts the path together: neither the folder nor the log is created or checked here.
// reportInstallFault() does the checking.
QCoro::Task<std::optional<QString>> UpdateDownload::faultLogPath()
{
    const auto root = co_await m_storage.temporary();
    if (!root)
        co_return std::nullopt;
    co_return *root + QLatin1Char('/') + QLatin1String(kFolderName) + QLatin1Char('/') + QLatin1String(kFaultLogName);
}

QCoro::Task<void> UpdateDownload::start(UpdateInfo info, bool background)
{
    // This test and the state set below run before the first wait, so a second call made during a
    // download returns without touching it.
    if (m_state.stage == UpdateStage::Running)
        co_return;
    m_cancel = false;
    setState({UpdateStage::Running, 0, 0, std::nullopt, background});

    const QPointer<UpdateDownload> self(this);
    QString error;
    QString part;
    try {
        const auto folder = co_await stagingFolder(true);
        if (!self)
            co_return;
        if (!folder)
            throw std::runtime_error("no staging directory");
        const QString final = *folder + QLatin1Char('/') + info.installerName();
        part = final + QLatin1String(kPartSuffix);
        // A part file left from an interrupted run must go first: transfer() opens it with
        // NewOnly, which fails when the file exists.
        updatestaging::discard(part);
        co_await transfer(info, final);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    // No error means success or a cancel that transfer() has handled; in both cases it has
    // published the final state itself.
    if (error.isEmpty())
        co_return;
    qCWarning(lcUpdate).noquote() << "apk download failed: " + error;
    // Done before the check of self, as it uses only a local path: the partial file goes even when
    // the object is gone.
    if (!part.isEmpty())
        updatestaging::discard(part);
    if (!self)
        co_return;
    // A failure that meets a requested cancel ends in idle, not failed. Otherwise minimised is
    // taken from the current state, since minimise() or expand() may have changed it since the
    // start.
    if (m_cancel)
        setState({});
    else
        setState({UpdateStage::Failed, 0, 0, std::nullopt, m_state.minimised});
}

QCoro::Task<void> UpdateDownload::transfer(UpdateInfo info, QString final)
{
    const QPointer<UpdateDownload> self(this);
    // The feed promised https; a plain address never fetches the program's installer.
    if (!info.url.startsWith(QLatin1String("https://")))
        throw std::runtime_error("apk address is not https");
    const QUrl url(info.url, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw std::runtime_error("apk address is not valid");

    LaterPtr<QNetworkAccessManager> client(new QNetworkAccessManager);
    // Redirects are followed, but never from https to anything less.
    client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", ApiClient::userAgent);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(m_config.ssl);
    // Zero turns off Qt's own transfer timeout; the connect, head and body limits handed to the
    // ReplyWatch below govern the waiting instead.
    request.setTransferTimeout(0);

    const qint64 maxBytes = m_config.maxBytes;
    // Shared ownership, because the handlers below copy the pointer and the coroutine still needs
    // the file and its path after the object is gone.
    auto transfer = std::make_shared<Transfer>();
    transfer->partPath = final + QLatin1String(kPartSuffix);
    LaterPtr<QNetworkReply> reply(client->get(request));
    m_reply = reply.get();
    QNetworkReply *r = reply.get();

    // Stops the transfer from inside the reply's own handlers: the abort waits for them to
    // return, as its end resumes this coroutine.
    const auto stop = [transfer, r](const QString &why) {
        // Set at once, ahead of the queued abort: accept() refuses while an error is present, so
        // data arriving in between is not written.
        transfer->error = why;
        QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The final answer's head: only a 200 within the size cap opens the part file.
    const auto accept = [this, self, transfer, r, maxBytes, stop]() -> bool {
        if (transfer->accepted)
            return true;
        if (!transfer->error.isEmpty() || !self)
            return false;
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            stop(QStringLiteral("apk responded %1").arg(status));
            return false;
        }
        bool known = false;
        const qint64 length = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A missing, unreadable or zero length becomes 0, meaning unknown. The size is then
        // limited only by the running count in pump(), and the truncation check at the end is
        // skipped.
        transfer->total = known && length >= 1 ? length : 0;
        if (transfer->total > maxBytes) {
            stop(QStringLiteral("apk is larger than %1 bytes").arg(maxBytes));
            return false;
        }
        transfer->file.setFileName(transfer->partPath);
        // NewOnly refuses a file or link already at that path, and the permissions apply from
        // creation, so the file is not briefly open to other accounts.
        if (!transfer->file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                 QFile::ReadOwner | QFile::WriteOwner)) {
            stop(QStringLiteral("cannot write the installer"));
            return false;
        }
        transfer->accepted = true;
        // The time step for progress counts from the accepted head, so time spent connecting does
        // not trigger an early update.
        transfer->publishedMs = m_clock.monotonicMs();
        UpdateDownloadState next = m_state;
        next.total = transfer->total;
        setState(next);
        return true;
    };
    const auto pump = [this, transfer, r, maxBytes, accept, stop] {
        if (m_cancel || !accept())
            return;
        const QByteArray chunk = r->readAll();
        if (chunk.isEmpty())
            return;
        // Tested before the write, so the part file never grows past the cap, even when the length
        // was not announced or was wrong.
        if (transfer->received + chunk.size() > maxBytes) {
            stop(QStringLiteral("apk is larger than %1 bytes").arg(maxBytes));
            return;
        }
        if (transfer->file.write(chunk) != chunk.size()) {
            stop(QStringLiteral("cannot write the installer"));
            return;
        }
        transfer->received += chunk.size();
        const qint64 now = m_clock.monotonicMs();
        // Either step is enough. With chunks of 16,384 bytes, a fast link publishes after 16 of
        // them (262,144 bytes); a slow one publishes with the first chunk that arrives at least
        // 200 ms after the last update.
        if (transfer->received - transfer->publishedBytes >= kProgressBytes
            || now - transfer->publishedMs >= kProgressMs) {
            UpdateDownloadState next = m_state;
            next.received = transfer->received;
            setState(next);
            transfer->publishedBytes = transfer->received;
            transfer->publishedMs = now;
        }
    };
    // Using this object as the context ends the connection with it, so pump() is not called on a
    // destroyed download.
    connect(r, &QNetworkReply::readyRead, this, pump);
    apiwire::ReplyWatch watch(r, m_config.connectLimit, m_config.headLimit, m_config.bodyLimit, true,
                              [r, accept] {
                                  // A redirect that is followed has a head of its own.
                                  const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                                  // Handing a 302 to accept() would record "apk responded 302" and
                                  // abort a redirect that was about to be followed.
                                  if (status < 300 || status >= 400)
                                      accept();
                              });
    co_await r;
    // The object was destroyed during the wait, so only locals and the shared Transfer may be used
    // from here on.
    if (!self) {
        transfer->file.close();
        updatestaging::discard(transfer->partPath);
        co_return;
    }
    m_reply = nullptr;
    if (!m_cancel && transfer->error.isEmpty() && !watch.timedOut() && apiwire::isHttpAnswer(*r))
        pump(); // what arrived with the end
    if (transfer->file.isOpen()) {
        // Buffered bytes may fail to reach the disk only now, so the flush counts as a write. It
        // must come before the digest, which reads the file by its path. An earlier error is kept,
        // being the first cause.
        const bool flushed = transfer->file.flush();
        transfer->file.close();
        if (!flushed && transfer->error.isEmpty())
            transfer->error = QStringLiteral("cannot write the installer");
    }

    if (m_cancel) {
        updatestaging::discard(transfer->partPath);
        setState({});
        co_return;
    }
    // This side's own reason comes before the timeout and transport checks: stop() aborts the
    // reply, which then reports a cancelled operation that would hide the real cause.
    if (!transfer->error.isEmpty())
        throw std::runtime_error(transfer->error.toStdString());
    if (watch.timedOut())
        throw std::runtime_error(watch.timeoutText().toStdString());
    if (!apiwire::isHttpAnswer(*r))
        throw std::runtime_error(apiwire::transportErrorOf(r->error()).detail().toStdString());
    if (!accept())
        throw std::runtime_error(transfer->error.toStdString());
    // With 1,000 bytes announced and 900 written this fails as "apk truncated at 900 of 1000
    // bytes". When the total is unknown, a short file is caught by the digest below.
    if (transfer->total > 0 && transfer->received != transfer->total)
        throw std::runtime_error(QStringLiteral("apk truncated at %1 of %2 bytes")
                                     .arg(transfer->received)
                                     .arg(transfer->total)
                                     .toStdString());

    const auto digest = co_await digestOf(transfer->partPath);
    // Hashing was another wait, so both a cancel and the destruction of the object are possible
    // again. cancel() has no reply to abort by then and leaves only its flag.
    if (!self || m_cancel) {
        updatestaging::discard(transfer->partPath);
        if (self)
            setState({});
        co_return;
    }
    if (!digest)
        throw std::runtime_error("cannot read the installer");
    // An entry without a valid digest is never installed.
    if (info.sha256.isEmpty() || *digest != info.sha256)
        throw std::runtime_error("artefact hash mismatch");
    // QFile::rename() does not overwrite, so an older file of the same build is removed first.
    updatestaging::discard(final);
    if (!QFile::rename(transfer->partPath, final))
        throw std::runtime_error("cannot keep the installer");
    updatestaging::sealInstaller(final);
    // Set before the state is published: a handler of stateChanged may call install() directly,
    // and launch() refuses an empty digest.
    m_readyDigest = *digest;
    // The received count serves as the total too, so the fraction is 1 even when the server
    // announced no length.
    setState({UpdateStage::Ready, transfer->received, transfer->received, final, m_state.minimised});
}

void UpdateDownload::cancel()
{
    if (m_state.stage != UpdateStage::Running)
        return;
    // The flag must precede the abort, which can finish the reply and resume transfer() within
    // this call; transfer() would otherwise report a failure instead of going idle.
    m_cancel = true;
    if (m_reply)
        m_reply->abort();
}

void UpdateDownload::minimise()
{
    if (m_state.minimised)
        return;
    UpdateDownloadState next = m_state;
    next.minimised = true;
    setState(next);
}

void UpdateDownload::expand()
{
    if (!m_state.minimised)
        return;
    UpdateDownloadState next = m_state;
    next.minimised = false;
    setState(next);
}

QCoro::Task<void> UpdateDownload::restore(UpdateInfo info)
{
    // Two ways for a ready state to be stale: it belongs to another build, or its file is gone.
    // Either resets to idle, which lets the search below run. A running or failed state is left as
    // it is.
    if (m_state.stage == UpdateStage::Ready && !holdsApkFor(info))
        setState({});
    if (m_state.stage == UpdateStage::Ready && !(m_state.filePath && QFileInfo::exists(*m_state.filePath)))
        setState({});
    if (m_state.stage != UpdateStage::Idle)
        co_return;

    const QPointer<UpdateDownload> self(this);
    QString error;
    try {
        const auto folder = co_await stagingFolder(false);
        if (!self || !folder)
            co_return;
        const QString file = *folder + QLatin1Char('/') + info.installerName();
        const QFileInfo saved(file);
        // A link or an empty file is passed over without an error, leaving the state idle.
        if (!saved.isFile() || saved.isSymLink() || saved.size() < 1)
            co_return;
        const auto digest = co_await digestOf(file);
        if (!self)
            co_return;
        if (!digest)
            throw std::runtime_error("cannot read the installer");
        if (info.sha256.isEmpty() || *digest != info.sha256) {
            updatestaging::discard(file);
            qCWarning(lcUpdate) << "cached artefact failed its hash; discarded";
            co_return;
        }
        // The state was idle before the waits above, but start() may have run during them; its
        // state must not be overwritten.
        if (m_state.stage != UpdateStage::Idle)
            co_return; // a download began meanwhile
        updatestaging::sealInstaller(file);
        m_readyDigest = *digest;
        setState({UpdateStage::Ready, saved.size(), saved.size(), file, false});
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        qCWarning(lcUpdate).noquote() << "no saved apk: " + error;
}

// Compares file names only, which works because installerName() carries the build number. The
// content is checked by digest elsewhere.
bool UpdateDownload::holdsApkFor(const UpdateInfo &info) const
{
    return m_state.filePath && lastSegment(*m_state.filePath) == info.installerName();
}

// A missing or changed file resets the state to idle. When the program's own path is refused or
// the launcher throws, the state stays ready and the file is kept.
QCoro::Task<UpdateInstall> UpdateDownload::install(bool relaunch)
{
    // Nothing here waits: the install on close must have started the installer before the
    // program ends.
    if (!m_state.filePath)
        co_return UpdateInstall::failed;
    const QString file = *m_state.filePath;
    if (!QFileInfo::exists(file)) {
        qCWarning(lcUpdate) << "staged artefact is gone; downloading it again";
        setState({});
        co_return UpdateInstall::failed;
    }
    try {
        launch(file, relaunch);
        co_return UpdateInstall::started;
    } catch (const std::exception &e) {
        qCWarning(lcUpdate).noquote() << "install refused: " + QString::fromUtf8(e.what());
    }
    co_return UpdateInstall::failed;
}

void UpdateDownload::launch(const QString &file, bool relaunch)
{
    const QString executable = m_config.executablePath ? m_config.executablePath() : QString();
    // Built before the hash is taken, so an unusable program path throws without discarding a good
    // installer.
    const QStringList arguments = windowsUpgradeArgs(executable, relaunch);
    // Checked again right before it runs: a file changed since its check is never started.
    const QString digest = updatestaging::sha256Of(file);
    if (m_readyDigest.isEmpty() || digest != m_readyDigest) {
        updatestaging::discard(file);
        m_readyDigest.clear();
        setState({});
        throw std::runtime_error("the staged installer changed since its check; discarded");
    }
    ProcessLauncher &launcher = m_config.launcher ? *m_config.launcher : SystemProcessLauncher::instance();
    launcher.startDetached(QDir::toNativeSeparators(file), arguments);
}

// "C:/Apps/Quintaro/quintaro.exe" yields "/DIR=C:\Apps\Quintaro", so setup updates the folder the
// program runs from.
QStringList UpdateDownload::windowsUpgradeArgs(const QString &executablePath, bool relaunch)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
    QString path = executablePath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype i = path.lastIndexOf(QLatin1Char('\\'));
    // An index above 2 requires a folder between drive and file: in "C:\quintaro.exe" the last
    // backslash is at 2, so it is refused. Quotes and line breaks are refused because the path
    // becomes part of a command-line argument.
    const bool accepted = i > 2 && drive.match(path).hasMatch()
                          && path.mid(i + 1).toLower() == QLatin1String(kExecutableName)
                          && !path.contains(QLatin1Char('"')) && !path.contains(QLatin1Char('\n'))
                          && !path.contains(QLatin1Char('\r'));
    if (!accepted)
        throw UpdateStateError("Cannot identify the existing Quintaro installation");
    QStringList arguments{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                          QStringLiteral("/NORESTART"), QStringLiteral("/FORCECLOSEAPPLICATIONS"),
                          QStringLiteral("/DIR=") + path.left(i)};
    if (!relaunch)
        arguments.append(QStringLiteral("/NOLAUNCH"));
    return arguments;
}

QCoro::Task<void> UpdateDownload::reportInstallFault()
{
    QString error;
    try {
        const auto found = co_await faultLogPath();
        if (!found)
            co_return;
        const QString path = *found;
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // send that case to the refusal below.
        if (!info.exists() && !info.isSymLink())
            co_return;
        // The temporary folder may be shared with other accounts: only a plain file of this
        // user is the installer's log.
        if (info.isSymLink() || !info.isFile() || !updatestaging::isOwnFile(path))
            throw std::runtime_error("the fault log is not a file of this user");
        if (info.size() > kFaultLogMaxBytes)
            throw std::runtime_error("the fault log is too large");
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the fault log");
        // The read is bounded again, as the file may have grown since its size was tested.
        const QString text = QString::fromUtf8(log.read(kFaultLogMaxBytes)).trimmed();
        log.close();
        // Removed before it is reported, so one fault is not recorded again on a later call. If
        // removal fails, nothing goes to the error box.
        if (!QFile::remove(path))
            throw std::runtime_error("cannot remove the fault log");
        if (text.isEmpty())
            co_return;
        qCWarning(lcUpdate).noquote() << "previous install failed: " + text;
        ErrorBox::record(QStringLiteral("update install did not take: ") + text,
                         QStringLiteral("UpdateDownload.install"), ErrorBox::kWarning);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        qCWarning(lcUpdate).noquote() << "no install fault to report: " + error;
}
