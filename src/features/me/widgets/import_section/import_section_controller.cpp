/*
 * Runs the import card: choosing a source and options, attaching export files, starting the import
 * and following its job by polling. attachFiles() passes the chosen paths to attachChosen(), which
 * fills m_files; startImport() sends them and lets them go once a job comes back. loadLatest()
 * picks up a job that already exists. Both of these replace m_job and raise m_jobGeneration, which
 * makes answers requested under an earlier generation void. The coroutines are not tied to the
 * card's life, so they check a QPointer to it after waiting.
 */
#include "features/me/widgets/import_section/import_section_controller.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/platform/url_opener.h"
#include "core/telemetry/error_box.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/app_snack_bar.h"
#include "features/me/widgets/import_section/export_file.h"
#include "features/me/widgets/import_section/import_section_text.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// The top byte is the alpha, which QColor's plain QRgb constructor would ignore: 0x80FF0000 gives
// a half-transparent red.
QColor colourOf(quint32 argb)
{
    return QColor::fromRgba(argb);
}

// Only the name is lowered, so the extensions must be given in lower case and without the dot.
// With "zip", "Export.ZIP" passes and "myzip" does not.
bool hasAcceptedExtension(const QString &name, const QStringList &extensions)
{
    const QString lower = name.toLower();
    for (const QString &extension : extensions)
        if (lower.endsWith(u'.' + extension))
            return true;
    return false;
}

// Needs a non-null error, since rethrowing a null exception_ptr is undefined.
QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.toString();
    } catch (const TransportError &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

// Hundreds of megabytes are not freed on the interface thread.
void releaseFiles(QList<ImportFile> &files)
{
    // The exchange leaves an empty array in the list, so clear() holds no reference whose end
    // would free the bytes here.
    for (ImportFile &file : files)
        ExportFile::release(std::exchange(file.bytes, QByteArray()));
    files.clear();
}

QVariantMap optionRow(const char *flag, const QString &label, const QString &note, bool on)
{
    return {{QStringLiteral("flag"), QString::fromLatin1(flag)},
            {QStringLiteral("label"), label},
            {QStringLiteral("note"), note},
            {QStringLiteral("on"), on}};
}

} // namespace

ImportSectionController::ImportSectionController(QObject *parent)
    : ImportSectionController(ImportSectionServices::current(), parent)
{
}

ImportSectionController::ImportSectionController(ImportSectionServices services, QObject *parent)
    : QObject(parent), m_services(ImportSectionServices::completed(std::move(services)))
{
}

ImportSectionController::~ImportSectionController()
{
    // A tick still scheduled would call back into this object.
    cancelPoll();
    releaseFiles(m_files);
}

void ImportSectionController::componentComplete()
{
    loadLatest(); // not awaited: it checks that the card is still there
}

QVariantList ImportSectionController::sources() const
{
    QVariantList out;
    for (const ImportSourceConfig &row : importConfigs())
        out.append(QVariantMap{{QStringLiteral("source"), importSourceName(row.source)},
                               {QStringLiteral("name"), row.name},
                               {QStringLiteral("brand"), colourOf(row.brand)}});
    return out;
}

QColor ImportSectionController::brand() const
{
    return colourOf(importConfig(m_source).brand);
}

QColor ImportSectionController::onBrand() const
{
    return colourOf(importConfig(m_source).onBrand);
}

QStringList ImportSectionController::steps() const
{
    return importConfig(m_source).steps;
}

// The flag strings must match those in toggleOption(), which ignores a flag it does not know.
QVariantList ImportSectionController::optionRows() const
{
    const ImportSourceConfig &config = importConfig(m_source);
    QVariantList rows{optionRow("watched", QStringLiteral("Watched"), config.watchedNote, m_options.watched),
                      optionRow("watchlist", QStringLiteral("Watchlist"),
                                QStringLiteral("Preserves the date titles were added where available."),
                                m_options.watchlist),
                      optionRow("ratings", QStringLiteral("Ratings"), config.ratingsNote, m_options.ratings)};
    if (config.source != ImportSource::imdb)
        rows.append(optionRow("liked", QStringLiteral("Likes"), config.likesNote.value_or(QString()), m_options.liked));
    if (config.reviewsNote)
        rows.append(optionRow("reviews", QStringLiteral("Review text (optional)"), *config.reviewsNote, m_options.reviews));
    return rows;
}

QString ImportSectionController::attachLabel() const
{
    if (m_files.isEmpty())
        return importConfig(m_source).attachLabel;
    return attachedNames().join(QStringLiteral(", "));
}

QStringList ImportSectionController::attachedNames() const
{
    QStringList names;
    for (const ImportFile &file : m_files)
        names.append(file.name);
    return names;
}

bool ImportSectionController::canStart() const
{
    const ImportOptions &o = m_options;
    return !m_files.isEmpty() && (o.watched || o.watchlist || o.liked || o.ratings || o.reviews);
}

// With formShown() this gives three views: no job shows the form alone, a running job the panel
// alone, and a finished or failed job both, so a new import can be started below the result.
bool ImportSectionController::panelShown() const
{
    return m_job && (m_job->running() || m_job->done() || m_job->failed());
}

bool ImportSectionController::formShown() const
{
    return !m_job || !m_job->running();
}

QString ImportSectionController::jobTitle() const
{
    return m_job ? ImportText::jobTitle(*m_job) : QString();
}

QString ImportSectionController::jobDetail() const
{
    return m_job ? ImportText::jobDetail(*m_job) : QString();
}

double ImportSectionController::jobFill() const
{
    return m_job ? ImportText::jobFill(*m_job) : 0.04;
}

void ImportSectionController::toggleOpen()
{
    m_open = !m_open;
    emit changed();
}

// Attached files were checked against the former source's extensions, so they are dropped, even
// when the same source is picked again. An unknown name changes nothing and emits nothing.
void ImportSectionController::selectSource(const QString &source)
{
    for (const ImportSourceConfig &row : importConfigs()) {
        if (importSourceName(row.source) != source)
            continue;
        m_source = row.source;
        releaseFiles(m_files);
        emit changed();
        return;
    }
}

// copyWith() takes its values by position: watched, watchlist, liked, ratings, reviews. Ratings is
// fourth, hence the three nullopts before its new value.
void ImportSectionController::toggleOption(const QString &flag)
{
    ImportOptions &o = m_options;
    if (flag == u"watched")
        o = o.copyWith(!o.watched);
    else if (flag == u"watchlist")
        o = o.copyWith(std::nullopt, !o.watchlist);
    else if (flag == u"liked")
        o = o.copyWith(std::nullopt, std::nullopt, !o.liked);
    else if (flag == u"ratings")
        o = o.copyWith(std::nullopt, std::nullopt, std::nullopt, !o.ratings);
    else if (flag == u"reviews")
        o = o.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, !o.reviews);
    else
        return;
    emit changed();
}

void ImportSectionController::attach()
{
    attachFiles(); // not awaited: it checks that the card is still there
}

void ImportSectionController::start()
{
    startImport(); // not awaited: it checks that the card is still there
}

bool ImportSectionController::openLink(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return false;
    return m_services.opener->openExternal(url);
}

QString ImportSectionController::stepRichText(const QString &markup, const QColor &boldColor) const
{
    return ImportText::stepRichText(markup, boldColor);
}

void ImportSectionController::snack(const QString &title, const QString &detail)
{
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Error, {}});
}

QCoro::Task<void> ImportSectionController::loadLatest()
{
    // Never reset, so a failed read is not tried again by this card.
    if (m_loadStarted)
        co_return;
    m_loadStarted = true;
    QPointer<ImportSectionController> self(this);
    // Taken before the wait. If it is 3 here and startImport() raises it to 4 meanwhile, the
    // answer is dropped.
    const quint64 generation = m_jobGeneration;
    ApiClient &client = *m_services.client;
    std::optional<ImportJob> job;
    try {
        auto reading = LibraryImport::latest(client);
        job = co_await std::move(reading);
    } catch (...) {
        co_return; // the card goes on without a job
    }
    // A job started here meanwhile is newer than the one read.
    if (!self || generation != m_jobGeneration)
        co_return;
    m_job = job;
    ++m_jobGeneration;
    if (m_job && m_job->running()) {
        if (!m_autoOpened) {
            m_open = true;
            m_autoOpened = true;
        }
        startPolling();
    }
    emit changed();
}

QCoro::Task<void> ImportSectionController::attachFiles()
{
    if (m_reading)
        co_return;
    QPointer<ImportSectionController> self(this);
    const ImportSourceConfig &config = importConfig(m_source);
    QStringList patterns;
    // Both cases are listed for file choosers that match case-sensitively: "zip" gives "*.zip
    // *.ZIP".
    for (const QString &extension : config.extensions)
        patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
    const QStringList filters{QStringLiteral("%1 export (%2)").arg(config.name, patterns.join(u' '))};
    // A copy: the chooser may outlive this card.
    const ImportSectionServices::Chooser chooser = m_services.chooser;
    std::optional<QStringList> chosen;
    try {
        auto choosing = chooser(config.maxFiles >= 2, filters);
        chosen = co_await std::move(choosing);
    } catch (const std::exception &e) {
        // Runs before the check of self, so it must not touch a member: the card may be gone.
        ErrorBox::record(e, QStringLiteral("import_section"));
        co_return;
    }
    // Files chosen for another source than the one now selected are not its files.
    if (!self || !chosen || chosen->isEmpty() || m_source != config.source)
        co_return;
    auto attaching = attachChosen(*chosen);
    co_await std::move(attaching);
}

// The paths are taken by value so that the coroutine's own frame keeps them across its waits.
QCoro::Task<void> ImportSectionController::attachChosen(QStringList paths)
{
    // Checked again because m_reading is set only below, after the chooser has closed. Two
    // choosers can be open at once, and the second one's files are ignored while the first one's
    // are read.
    if (m_reading)
        co_return;
    QPointer<ImportSectionController> self(this);
    const ImportSourceConfig &config = importConfig(m_source);
    // Paths beyond the source's maximum are dropped without a message.
    paths = paths.mid(0, config.maxFiles);
    // The names are all checked before anything is read, so one wrong file refuses the whole
    // choice and leaves the earlier attachment in place.
    for (const QString &path : std::as_const(paths)) {
        if (!hasAcceptedExtension(QFileInfo(path).fileName(), config.extensions)) {
            snack(QStringLiteral("Wrong kind of file"), config.wrongFileHint);
            co_return;
        }
    }
    m_reading = true;
    emit changed();
    QList<ImportFile> read;
    // One upload carries at most the limit, whatever the number of files.
    qint64 room = ExportFile::kLimit;
    for (const QString &path : std::as_const(paths)) {
        const QString name = QFileInfo(path).fileName();
        // Read off the interface thread: a large export would hold up every frame.
        ExportFile::Read file = co_await QtConcurrent::run(ExportFile::read, path, room);
        // The bytes live in this coroutine's frame, so they can still be released when the card is
        // gone.
        if (!self) {
            releaseFiles(read);
            ExportFile::release(std::move(file.bytes));
            co_return;
        }
        // One failed read gives up the whole choice: the files read so far are released and
        // m_files keeps what it had.
        if (file.outcome != ExportFile::Outcome::ok) {
            releaseFiles(read);
            m_reading = false;
            emit changed();
            if (file.outcome == ExportFile::Outcome::tooLarge)
                snack(QStringLiteral("That file is too large"), QStringLiteral("Exports up to 200 MB can be imported."));
            else
                snack(QStringLiteral("That file could not be read"), name);
            co_return;
        }
        // The files share one allowance: after a first file of 150 MiB, 50 MiB remain, and a
        // second of 60 MiB comes back as tooLarge.
        room -= file.bytes.size();
        read.append(ImportFile{std::move(file.bytes), name});
    }
    m_reading = false;
    // After the swap, read holds the files that were attached before. If the source changed during
    // the reading there is no swap and it holds the new ones. The release below thus frees
    // whichever set is not kept.
    if (m_source == config.source)
        std::swap(m_files, read);
    releaseFiles(read);
    emit changed();
}

QCoro::Task<void> ImportSectionController::startImport()
{
    if (!canStart() || m_busy)
        co_return;
    QPointer<ImportSectionController> self(this);
    ApiClient &client = *m_services.client;
    m_busy = true;
    emit changed();
    std::optional<ImportJob> job;
    std::exception_ptr failure;
    try {
        // The files' bytes are shared with the request, not copied.
        auto sending = LibraryImport::start(m_files, m_options, m_source, client);
        job = co_await std::move(sending);
    } catch (...) {
        // Kept for later, since reporting it uses members and must wait for the check of self.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_busy = false;
    // Without a job the files stay attached, so the viewer can try again without choosing them
    // anew.
    if (job) {
        m_job = job;
        // Voids answers still on their way for the job before, from loadLatest() as well as from
        // pollOnce().
        ++m_jobGeneration;
        releaseFiles(m_files);
        // A job that is already over needs no polling, but ticks for the one it replaced may still
        // be scheduled.
        if (m_job->running())
            startPolling();
        else
            cancelPoll();
    }
    emit changed();
    if (failure)
        snack(QStringLiteral("Couldn't start the import"), failureText(failure));
}

void ImportSectionController::startPolling()
{
    // Ends an earlier chain of ticks, so that one chain runs at a time.
    cancelPoll();
    // m_ticks keeps counting across jobs; the next tick is one higher and so passes the test in
    // pollOnce().
    m_shownTick = m_ticks;
    schedulePoll();
}

void ImportSectionController::schedulePoll()
{
    m_poll = m_services.scheduler->schedule(kPollMs, this, [this] {
        // This tick has fired, so its handle is spent and cancelPoll() must not use it.
        m_poll = 0;
        if (!m_job) {
            emit changed();
            return;
        }
        // Scheduled before asking, so that a slow or failed answer does not stop the chain, and an
        // answer that ends the job finds a tick to cancel.
        schedulePoll();
        pollOnce(m_job->id, ++m_ticks); // not awaited: a tick does not wait for the one before
    });
}

void ImportSectionController::cancelPoll()
{
    if (!m_poll)
        return;
    m_services.scheduler->cancel(m_poll);
    m_poll = 0;
}

// The id is a copy, because m_job may be replaced while the request is in flight.
QCoro::Task<void> ImportSectionController::pollOnce(QString id, quint64 tick)
{
    QPointer<ImportSectionController> self(this);
    const quint64 generation = m_jobGeneration;
    ApiClient &client = *m_services.client;
    std::optional<ImportJob> answer;
    try {
        auto reading = LibraryImport::get(id, client);
        answer = co_await std::move(reading);
    } catch (...) {
        co_return; // the next tick asks again
    }
    // Requests can overlap and answer out of order. If tick 6 answers before tick 5, m_shownTick
    // is 6 and the older answer is dropped, so progress does not jump back.
    if (!self || !answer || generation != m_jobGeneration || tick < m_shownTick)
        co_return;
    m_shownTick = tick;
    // The generation stays as it is: this is the same job, and raising it would void newer polls
    // already in flight.
    m_job = answer;
    if (!m_job->running())
        cancelPoll();
    emit changed();
}

#include "moc_import_section_controller.cpp"
