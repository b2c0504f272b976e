/*
 * Takes a title from a tap to an open player. startStream() starts a link speed probe and, when no
 * season was requested, a bounded progress refresh, then reads the catalogue. A series catalogue
 * goes to seriesRoad(); anything else, including a failed read, goes to filmRoad(), which prefers
 * the release files. Both roads pick a first copy and end in play(), which may ask about starting
 * over before it opens the player. They share one Launch, whose settle() answers the caller once,
 * and the view is checked again after waits because it can disappear meanwhile.
 */
#include "features/player/stream_launcher.h"

#include "core/api/api_exception.h"
#include "core/catalogue/files_api.h"
#include "core/platform/support_channel.h"
#include "core/session/continue_watching.h"
#include "core/session/playback_progress_sync.h"
#include "core/stream/download_file.h"
#include "core/stream/premium_status.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/utils/later_delete.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/data/audio_tags.h"
#include "features/player/data/player_data_log.h"
#include "features/player/data/stream_ranking.h"
#include "features/player/launcher_services.h"
#include "features/player/link_probe.h"
#include "features/player/open_player.h"
#include "features/player/resume_cache_store.h"
#include "features/premium/premium_opener.h"

#include <QCoroSignal>
#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace {

// The longest a launch waits for the progress refresh before it goes on with what is stored.
constexpr qint64 kProgressRefreshBoundMs = 3000;

// One launch: the calling view and the one settle it owes its caller.
struct Launch {
    // Turns null when the item is destroyed, which is what gone() reports.
    QPointer<QQuickItem> view;
    qint64 contentId = 0;
    std::optional<QString> imageUrl;
    QString title;
    StreamRequest request;
    bool settled = false;

    bool gone() const { return !view; }
    void settle()
    {
        // The flag is set and the callback moved out before it is called, so a repeated or
        // re-entrant settle() does nothing. Exit paths can therefore call it freely.
        if (std::exchange(settled, true))
            return;
        if (auto onSettled = std::exchange(request.onSettled, {}))
            onSettled();
    }
};

// A failure's message; fault marks the kind for which contacting support may be offered.
struct Failure {
    QString title;
    QString detail;
    bool fault = false;
};

// Settles before looking at the view, so the caller is answered even when there is nowhere left to
// show the message. After an earlier settle only the message remains to be done.
void fail(Launch &launch, const LauncherServices &services, const Failure &failure)
{
    launch.settle();
    if (launch.gone())
        return;
    AppSnackMessage message{failure.title, failure.detail, AppSnackKind::Error, {}};
    SupportChannel *support = services.support;
    if (failure.fault && support && support->offeredHere()) {
        message.detail += QStringLiteral(" Tap to contact support.");
        // The tap can come long after this call, so the channel is held weakly and checked again.
        message.onTap = [support = QPointer<SupportChannel>(support)] {
            if (support)
                support->open();
        };
    }
    showAppSnackBar(launch.view, std::move(message));
}

// The gate is held weakly because boundedRefresh() may have timed out and dropped it while the
// refresh was still running.
QCoro::Task<void> refreshThenOpen(PlaybackProgressSync *sync, QPointer<SettleLatch> gate)
{
    QCoro::Task<void> refreshing = sync->refresh();
    co_await std::move(refreshing);
    if (gate)
        gate->open();
}

// The progress mirror's refresh, bounded: a time-out counts as done.
QCoro::Task<void> boundedRefresh(PlaybackProgressSync *sync, Scheduler *scheduler)
{
    LaterPtr<SettleLatch> gate(new SettleLatch);
    QPointer<SettleLatch> weak(gate.get());
    // Not awaited: the refresh runs on by itself, and a time-out stops only the waiting, not the
    // refresh.
    refreshThenOpen(sync, weak);
    std::optional<Scheduler::Id> bound;
    // The refresh may have finished without suspending, in which case the gate is already open and
    // no time-out is needed.
    if (scheduler && !gate->isOpen())
        bound = scheduler->schedule(kProgressRefreshBoundMs, gate.get(), [weak] {
            if (weak)
                weak->open();
        });
    // The signal is awaited only while the gate is closed, since one emitted earlier would be
    // missed and the wait would not end.
    if (!gate->isOpen())
        co_await qCoro(gate.get(), &SettleLatch::opened);
    if (bound)
        scheduler->cancel(*bound);
}

// Takes the probe's place when there is no scheduler, so filmRoad() can await a result either way.
QCoro::Task<std::optional<qint64>> noLinkSpeed()
{
    co_return std::nullopt;
}

// Channel 5 and message 7 give "5:7"; a missing id counts as 0. The key is used to match files to
// downloads and episodes to the saved file, so both sides must be built in the same form.
QString fileKeyOf(std::optional<qint64> channelId, std::optional<qint64> messageId)
{
    return QString::number(channelId.value_or(0)) + QLatin1Char(':') + QString::number(messageId.value_or(0));
}

StreamOption optionOf(const StreamCandidate &candidate)
{
    StreamOption option;
    option.channelId = candidate.channelId;
    option.messageId = candidate.messageId;
    option.name = candidate.name;
    option.sizeBytes = candidate.sizeBytes;
    option.resolutionLabel = candidate.resolution;
    option.videoBitrateKbps = candidate.videoBitrateKbps;
    // The tags must be set before the next line, which merges them with the candidate's own
    // languages.
    option.audioTags = parseAudioTags(candidate.name);
    option.languages = mergeLanguages(candidate.languages, option.audioTags);
    return option;
}

// Returns true only when the viewer picks "Start over". Without stored progress, a view or a text
// from startOverText() there is no question, and playback resumes.
QCoro::Task<bool> askStartOver(QPointer<QQuickItem> view, ContinueWatching *continueWatching, qint64 contentId,
                               std::optional<int> episodeIndex, std::optional<QString> seasonKey, QString title)
{
    if (!continueWatching)
        co_return false;
    const auto mark = continueWatching->markFor(contentId, seasonKey, episodeIndex);
    if (!mark || !view)
        co_return false;
    const auto text = startOverText(mark->position, mark->duration, title);
    if (!text)
        co_return false;
    AppDialogText question{QStringLiteral("You're near the end"), *text, QStringLiteral("Resume"),
                       QStringLiteral("Start over")};
    QCoro::Task<bool> asking = askAppDialog(view, question);
    const bool startOver = co_await std::move(asking);
    co_return startOver;
}

// The copy to prepare ahead of the player. A zero channel or message id means there is none, and
// play() then skips the preparation.
struct FirstCopy {
    qint64 channelId = 0;
    qint64 messageId = 0;
    qint64 sizeBytes = 0;
};

// Expects a launch that is already settled. A film comes with options and no series, a series with
// its playback data and an empty option list.
QCoro::Task<void> play(std::shared_ptr<Launch> launch, LauncherServices services, FirstCopy first,
                       QList<StreamOption> options, std::optional<SeriesPlayback> series)
{
    ContinueWatching *continueWatching = services.continueWatching;
    const auto entry = continueWatching ? continueWatching->entryFor(launch->contentId) : std::nullopt;
    // Films only: seriesRoad() has already matched the saved file against the episodes.
    if (!series && entry && entry->fileKey && !options.isEmpty()) {
        const auto saved = std::find_if(options.begin(), options.end(),
                                        [&](const StreamOption &o) { return o.fileKey() == *entry->fileKey; });
        // A saved file that is no longer offered ends the launch with a message, so the saved
        // position is not applied to a different file.
        if (saved == options.end()) {
            fail(*launch, services,
                 {QStringLiteral("Saved file unavailable"),
                  QStringLiteral("Choose another file from this title\u2019s file list to continue."), false});
            co_return;
        }
        // The saved copy moves to the front and the others keep their order: with c saved, a, b, c
        // becomes c, a, b. The first copy is then read again, as the one passed in may no longer
        // lead.
        options.move(saved - options.begin(), 0);
        first = {options.first().channelId, options.first().messageId, options.first().sizeBytes};
    }

    const std::optional<int> episodeIndex = series ? std::optional(series->index) : std::nullopt;
    const std::optional<QString> seasonKey = series ? std::optional(series->seasonKey) : std::nullopt;
    QCoro::Task<bool> asking =
        askStartOver(launch->view, continueWatching, launch->contentId, episodeIndex, seasonKey, launch->title);
    const bool startOver = co_await std::move(asking);
    // The question can stay open for any length of time, so the view is checked again before
    // anything is prepared for it.
    if (launch->gone()) {
        launch->settle();
        co_return;
    }

    StreamApi *streams = services.streams;
    if (first.channelId != 0 && first.messageId != 0) {
        if (streams)
            streams->prewarm(StreamClaim{.channelId = first.channelId, .contentId = launch->contentId,
                                         .messageId = first.messageId, .sizeBytes = first.sizeBytes,
                                         .title = launch->title});
        // Not awaited: the manifest loads alongside the opening player, and warm() swallows its
        // own failures.
        if (services.resumeCache)
            services.resumeCache->warm();
    }

    PlayerRequest request{.options = options, .series = series, .startOver = startOver, .local = std::nullopt};
    // A coroutine cannot await inside a catch handler. The exception is kept, the prewarmed stream
    // is dropped on success and failure alike, and only then is it rethrown.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> opening = openPlayer(launch->view, std::optional(launch->contentId), launch->imageUrl,
                                               launch->title, std::move(request));
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (streams) {
        QCoro::Task<void> drop = streams->dropPrewarm();
        co_await std::move(drop);
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Release files come first; the catalogue's candidates are used only when no file has both ids
// needed for streaming.
QCoro::Task<void> filmRoad(std::shared_ptr<Launch> launch, LauncherServices services,
                           std::optional<StreamCatalogue> catalogue, SharedTask<std::optional<qint64>> probe)
{
    // The link speed is needed further down, where both kinds of copy are fitted to it. The probe
    // was started before the catalogue read, so part of the wait has usually passed.
    const std::optional<qint64> link = co_await probe;

    QList<ApiFile> files;
    // Tells a failed read from a title without files, since both leave the list empty.
    bool filesRead = true;
    try {
        QCoro::Task<QList<ApiFile>> fetch = fetchFiles(launch->contentId, *services.client);
        files = co_await std::move(fetch);
    } catch (const std::exception &) {
        filesRead = false;
        qCInfo(lcPlayerData, "the release files could not be read; launching from the catalogue");
    }

    QList<DownloadFile> downloads;
    downloads.reserve(files.size());
    for (const ApiFile &file : files)
        downloads.append(DownloadFile::fromApiFile(file));
    QList<DownloadFile> kept = rankedForDownload(downloads, std::nullopt);
    // A file without a channel or message id cannot be addressed as a stream, so it is left out
    // here, though it still counts when the message for an empty result is chosen.
    kept.removeIf([](const DownloadFile &f) { return !f.channelId || !f.messageId; });

    QList<StreamOption> options;
    if (!kept.isEmpty()) {
        QList<std::pair<ApiFile, RankTerms>> ranked;
        for (const DownloadFile &d : kept) {
            // Ranking works on downloads, while the player's options are built from the API files,
            // so each download is traced back to its file by key. When two files share a key, the
            // first is taken.
            const QString key = fileKeyOf(d.channelId, d.messageId);
            const auto file = std::find_if(files.cbegin(), files.cend(), [&](const ApiFile &f) {
                return fileKeyOf(f.channelId, f.messageId) == key;
            });
            if (file == files.cend())
                continue;
            const bool lowTrust = file->source && file->source->toUpper() == QLatin1String("LOW");
            const std::optional<QString> resolution =
                file->resolutionLabel.isEmpty() ? std::nullopt : std::optional(file->resolutionLabel);
            // The current size of the list serves as the file's position: the first one added gets
            // 0, the next 1. Downloads skipped above use up no number.
            ranked.append({*file, streamRankTerms(file->duration, file->engSubtitle, ranked.size(), file->isHdr,
                                                  file->fileName, resolution, file->fileSizeBytes,
                                                  {.bitrateKbps = std::nullopt, .lowTrust = lowTrust,
                                                   .source = file->source})});
        }
        // The order is set first, with the height taken from the label or the file name, and the
        // ordered list is then fitted to the measured link speed. That speed may be missing.
        const QList<ApiFile> ordered = budgetedFiles(
            sevenTwentyFirst<ApiFile>(ranked,
                                      [](const ApiFile &f) {
                                          return copyHeight(f.resolutionLabel.isEmpty()
                                                                ? std::nullopt
                                                                : std::optional(f.resolutionLabel),
                                                            f.fileName);
                                      }),
            link);
        if (launch->gone()) {
            launch->settle();
            co_return;
        }
        // The caller is answered once there is something to play, before any question or the
        // player appears.
        launch->settle();
        for (const ApiFile &file : ordered)
            options.append(StreamOption::fromFile(file));
    } else {
        QList<StreamCandidate> candidates;
        if (catalogue && std::holds_alternative<MovieCatalogue>(*catalogue))
            candidates = budgetedCandidates(rankedCandidates(std::get<MovieCatalogue>(*catalogue).candidates), link);
        // Needs all three: no candidates, a failed file read and no catalogue. If either source
        // answered, the next check picks a more exact message.
        if (candidates.isEmpty() && !filesRead && !catalogue) {
            // Neither answer came: whether the title has anything to stream is not known.
            fail(*launch, services,
                 {QStringLiteral("Couldn't start streaming"), QStringLiteral("Check your connection and try again."),
                  false});
            co_return;
        }
        // Two files without message ids give "Not available to stream", because they can still be
        // downloaded; an empty file list gives "Nothing to stream".
        if (candidates.isEmpty()) {
            fail(*launch, services,
                 files.isEmpty() ? Failure{QStringLiteral("Nothing to stream"),
                                           QStringLiteral("No streamable file for this title."), false}
                                 : Failure{QStringLiteral("Not available to stream"),
                                           QStringLiteral("This title can only be downloaded. Try Download instead."),
                                           false});
            co_return;
        }
        launch->settle();
        for (const StreamCandidate &candidate : candidates)
            options.append(optionOf(candidate));
    }
    if (options.isEmpty())
        co_return;
    // The options are in their final order here, so the front one is the copy to prepare. play()
    // replaces it if a saved file takes the lead.
    const FirstCopy first{options.first().channelId, options.first().messageId, options.first().sizeBytes};
    QCoro::Task<void> playing = play(launch, services, first, options, std::nullopt);
    co_await std::move(playing);
}

// Settles the season first, then loads its episodes, then the episode. A saved place that can no
// longer be found stops the launch with a message, unless the viewer's own request decided the
// season.
QCoro::Task<void> seriesRoad(std::shared_ptr<Launch> launch, LauncherServices services, SeriesCatalogue catalogue)
{
    const auto entry = services.continueWatching ? services.continueWatching->entryFor(launch->contentId)
                                                 : std::nullopt;
    const std::optional<QString> savedSeason = entry ? entry->seasonKey : std::nullopt;
    const std::optional<int> savedIndex = entry ? entry->episodeIndex : std::nullopt;
    const std::optional<QString> savedFile = entry ? entry->fileKey : std::nullopt;
    const std::optional<QString> &requested = launch->request.seasonKey;

    const auto chosen = seriesLaunchSeasonKey(catalogue, requested, savedSeason);
    if (!chosen) {
        fail(*launch, services,
             {QStringLiteral("Nothing to stream"), QStringLiteral("This series isn't available yet."), false});
        co_return;
    }
    // True only when a season was requested and is the one chosen. From here on an honoured
    // request overrides the saved season and file; a missing or unavailable one leaves them in
    // force.
    const bool honoured = requested && *requested == *chosen;
    // For example, with "s2" saved, no request and "s1" chosen, the launch stops here instead of
    // opening a season the viewer was not watching.
    if (!honoured && savedSeason && *savedSeason != *chosen) {
        fail(*launch, services,
             {QStringLiteral("Saved season unavailable"), QStringLiteral("Choose a season and episode to continue."),
              false});
        co_return;
    }

    QList<StreamEpisode> episodes;
    try {
        QCoro::Task<QList<StreamEpisode>> load = PremiumStreamApi::episodes(launch->contentId, *chosen, *services.client);
        episodes = co_await std::move(load);
    } catch (const std::exception &) {
        // The one failure marked as a fault, so its message can lead to support.
        fail(*launch, services,
             {QStringLiteral("Could not load this season"), QStringLiteral("Try again in a moment."), true});
        co_return;
    }
    if (episodes.isEmpty()) {
        fail(*launch, services,
             {QStringLiteral("Nothing to stream"), QStringLiteral("This season has no episodes yet."), false});
        co_return;
    }
    if (launch->gone()) {
        launch->settle();
        co_return;
    }
    launch->settle();

    // A requested episode belongs to the requested season, so it is dropped when another season
    // was chosen.
    const std::optional<int> requestedIndex = honoured ? launch->request.episodeIndex : std::nullopt;
    int index = seriesLaunchIndex(int(episodes.size()), requestedIndex, savedIndex, savedSeason, *chosen);
    // The saved file is a firmer mark than the saved index, because the list can shift: if the
    // index says 3 but the file now stands at 4, episode 4 plays. If the file has gone, the launch
    // ends with a message.
    if (!honoured && savedSeason == chosen && savedFile) {
        const auto found = std::find_if(episodes.cbegin(), episodes.cend(), [&](const StreamEpisode &e) {
            return fileKeyOf(e.channelId, e.messageId) == *savedFile;
        });
        if (found == episodes.cend()) {
            fail(*launch, services,
                 {QStringLiteral("Saved file unavailable"),
                  QStringLiteral("Choose an episode from the season list to continue."), false});
            co_return;
        }
        index = int(found - episodes.cbegin());
    }
    // Refers into the episode list, so that list is copied, not moved, into the playback data
    // below.
    const StreamEpisode &episode = episodes.at(index);
    const FirstCopy first{episode.channelId, episode.messageId, episode.sizeBytes};
    SeriesPlayback series{catalogue, *chosen, episodes, index};
    // The options stay empty: a series carries its copies in the episode list.
    QCoro::Task<void> playing = play(launch, services, first, {}, std::move(series));
    co_await std::move(playing);
}

} // namespace

QCoro::Task<void> startStream(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                              StreamRequest request)
{
    const LauncherServices services = LauncherServices::current();
    // Shared, because the launch is used on both sides of many waits and is passed from one
    // coroutine to the next.
    auto launch = std::make_shared<Launch>();
    launch->view = context;
    launch->contentId = contentId;
    launch->imageUrl = std::move(imageUrl);
    launch->title = std::move(title);
    launch->request = std::move(request);
    // Nothing can be fetched without a client. The caller is still answered, so it is not left
    // waiting.
    if (!services.client) {
        launch->settle();
        co_return;
    }

    // Started before the catalogue is requested so that the two overlap. Only filmRoad() awaits
    // the result.
    const SharedTask<std::optional<qint64>> probe(
        services.scheduler ? estimateLinkKbps(services.probeOrigin, *services.scheduler) : noLinkSpeed());
    // Skipped when a season was requested, as the launch then has a place of its own to start
    // from.
    const bool refreshes = !launch->request.seasonKey && services.progressSync;
    std::optional<SharedTask<void>> refresh;
    if (refreshes)
        refresh.emplace(boundedRefresh(services.progressSync, services.scheduler));

    std::optional<StreamCatalogue> catalogue;
    bool refused = false;
    try {
        QCoro::Task<StreamCatalogue> read = PremiumStreamApi::catalogue(contentId, *services.client);
        catalogue = co_await std::move(read);
    } catch (const ApiException &e) {
        // Only 401 and 403 count as a refusal. Any other failure, such as a 500, leaves the
        // catalogue empty and the launch goes on with the release files.
        refused = e.status() == 401 || e.status() == 403;
        if (!refused)
            qCInfo(lcPlayerData, "the stream catalogue could not be read; trying the release files");
    } catch (const std::exception &) {
        qCInfo(lcPlayerData, "the stream catalogue could not be read; trying the release files");
    }
    if (refused) {
        // Streaming needs Premium: the viewer is offered it instead.
        launch->settle();
        if (launch->gone())
            co_return;
        QCoro::Task<void> premium = openPremium(launch->view);
        co_await std::move(premium);
        co_return;
    }

    if (launch->gone()) {
        launch->settle();
        co_return;
    }
    // Must finish before a road is taken, because both roads read the saved place from
    // ContinueWatching. The wait is limited by boundedRefresh().
    if (refresh) {
        const SharedTask<void> waiting = *refresh;
        co_await waiting;
        if (launch->gone()) {
            launch->settle();
            co_return;
        }
    }

    // A missing catalogue also takes the film road, since only a series catalogue can name
    // seasons.
    if (catalogue && std::holds_alternative<SeriesCatalogue>(*catalogue)) {
        SeriesCatalogue series = std::get<SeriesCatalogue>(*catalogue);
        QCoro::Task<void> road = seriesRoad(launch, services, std::move(series));
        co_await std::move(road);
    } else {
        QCoro::Task<void> road = filmRoad(launch, services, std::move(catalogue), probe);
        co_await std::move(road);
    }
    // Whatever road ended the launch, its caller is settled.
    launch->settle();
}

// Makes the same file request as filmRoad() ahead of a launch and drops the answer. It does
// nothing for series or for viewers without Premium, and a failure goes unnoticed because the
// launch asks again.
QCoro::Task<void> prefetchStreamCatalogue(qint64 contentId, bool isSeries)
{
    if (isSeries)
        co_return;
    const LauncherServices services = LauncherServices::current();
    if (!services.client || !services.premium || !services.premium->premium())
        co_return;
    try {
        QCoro::Task<QList<ApiFile>> fetch = fetchFiles(contentId, *services.client);
        co_await std::move(fetch);
    } catch (...) {
    }
}

StreamLauncher *StreamLauncher::create(QQmlEngine *, QJSEngine *)
{
    // One launcher serves every engine that asks. C++ ownership is set each time so that no engine
    // deletes the shared object.
    static auto *launcher = new StreamLauncher();
    QJSEngine::setObjectOwnership(launcher, QJSEngine::CppOwnership);
    return launcher;
}

void StreamLauncher::play(QQuickItem *context, qint64 contentId, const QString &imageUrl, const QString &title)
{
    // An empty URL from QML means no image, which the launch expresses as a missing value.
    std::optional<QString> image;
    if (!imageUrl.isEmpty())
        image = imageUrl;
    QPointer<StreamLauncher> self(this);
    // The launch is not awaited and reports back only through the signal, sent once with the
    // content id so that a view can recognise its own title. No season or episode is requested, so
    // a series falls back on the saved place.
    startStream(context, contentId, std::move(image), title, {{}, {}, [self, contentId] {
                                                                  if (self)
                                                                      emit self->settled(contentId);
                                                              }});
}

#include "moc_stream_launcher.cpp"
