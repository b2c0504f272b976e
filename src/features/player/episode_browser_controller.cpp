/*
 * Drives the episode browser: it loads the shown season's episodes and their metadata, and
 * flattens both, together with the resume progress, into the card maps that QML reads. The shown
 * key steers everything; changing it starts a new episode load and a new metadata load, which
 * finish in either order and each rebuild the cards. Coroutines check after every wait that their
 * object still exists, and the episode load also checks that its season is still the one shown. A
 * separate action object per card takes a download request from the controller and hands it to the
 * registered handler.
 */
#include "features/player/episode_browser_controller.h"

#include "core/session/continue_watching.h"
#include "core/stream/season_variant.h"
#include "core/theme/app_typography.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/episode_browser_rules.h"
#include "features/player/season_overlay.h"

// One slot for the whole program, created on first use, so filling it does not depend on the order
// in which static objects are built.
EpisodeDownloads::Slot &EpisodeDownloads::start()
{
    static Slot slot;
    return slot;
}

// m_shownKey reads from m_setup because setup has already been moved from; this works as m_setup
// is declared first. The resolver is held by reference and has to outlive the controller.
EpisodeBrowserController::EpisodeBrowserController(Setup setup, EpisodeMetaResolver &resolver,
                                                   ContinueWatching *continueWatching, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_resolver(resolver), m_continueWatching(continueWatching),
      m_shownKey(m_setup.seasonKey)
{
    // Progress bars follow playback and every other change of the resume list.
    if (m_continueWatching)
        connect(m_continueWatching, &ContinueWatching::changed, this, &EpisodeBrowserController::rebuildCards);
}

// Also runs on each change of season. The two tasks are independent, so cards can appear before
// their metadata does, and a failure of one does not stop the other.
void EpisodeBrowserController::open()
{
    runInBackground(load(), lcPlayer, "season not loaded");
    runInBackground(loadMeta(), lcPlayer, "episode details not loaded");
}

// Empty both when the key is not in the catalogue and when the variant has no season number.
std::optional<qint64> EpisodeBrowserController::shownSeason() const
{
    const auto variant = m_setup.catalogue.variant(m_shownKey);
    return variant ? variant->season : std::nullopt;
}

QString EpisodeBrowserController::seasonChip() const
{
    return seasonChipText(m_setup.catalogue.variant(m_shownKey));
}

QVariantList EpisodeBrowserController::seasons() const
{
    const std::optional<qint64> shown = shownSeason();
    QVariantList rows;
    for (const SeasonVariant &v : m_setup.catalogue.distinctSeasons()) {
        // Numbered seasons compare by number, so the row stays selected while another variant of
        // the same season is shown. A variant without a number can only be told by its key.
        const bool selected = v.season ? v.season == shown : v.key == m_shownKey;
        rows.append(QVariantMap{{QStringLiteral("key"), v.key},
                                {QStringLiteral("label"), seasonRowLabel(v)},
                                {QStringLiteral("selected"), selected}});
    }
    return rows;
}

bool EpisodeBrowserController::multiSeason() const
{
    return m_setup.catalogue.distinctSeasons().size() >= 2;
}

QString EpisodeBrowserController::pane() const
{
    // Failure is tested first, because after a failed load m_episodes is empty too and the pane
    // would read as loading.
    if (m_failed)
        return QStringLiteral("error");
    if (!m_episodes)
        return QStringLiteral("loading");
    return m_episodes->isEmpty() ? QStringLiteral("empty") : QStringLiteral("ready");
}

void EpisodeBrowserController::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    emit columnsChanged();
}

EpisodeBrowserLook *EpisodeBrowserLook::create(QQmlEngine *, QJSEngine *)
{
    return new EpisodeBrowserLook;
}

int EpisodeBrowserLook::gridColumns(double width)
{
    return episodeGridColumns(width);
}

double EpisodeBrowserController::playingOffset(bool wide) const
{
    return episodeScrollOffset(m_setup.playingIndex, m_columns, wide);
}

QVariantMap EpisodeBrowserController::pickOf(int index) const
{
    return {{QStringLiteral("index"), index}, {QStringLiteral("seasonKey"), m_shownKey}};
}

void EpisodeBrowserController::showSeason(const QString &variantKey)
{
    if (const auto variant = m_setup.catalogue.variant(variantKey))
        showVariant(*variant);
}

void EpisodeBrowserController::showVariant(const SeasonVariant &variant)
{
    const QString target =
        variant.season ? seasonVariantKeyFor(m_setup.catalogue, *variant.season, m_shownKey) : variant.key;
    // The resolved key is compared, not the key asked for, so a pick that resolves to the variant
    // already shown starts no load.
    if (target == m_shownKey)
        return;
    // The key must change before open(), since both loads read it as they start.
    m_shownKey = target;
    emit shownKeyChanged();
    open();
}

void EpisodeBrowserController::pickSeason()
{
    if (!multiSeason())
        return;
    runInBackground(pickSeasonFrom(), lcPlayer, "season overlay not shown");
}

QCoro::Task<void> EpisodeBrowserController::pickSeasonFrom()
{
    // The controller may be destroyed while the overlay is open, so self is tested before any
    // member is touched again.
    QPointer<EpisodeBrowserController> self(this);
    auto overlay = showSeasonOverlay(m_setup.opener, shownSeason(), m_setup.catalogue.distinctSeasons());
    const std::optional<SeasonVariant> picked = co_await overlay;
    if (!self || !picked)
        co_return;
    showVariant(*picked);
}

QCoro::Task<void> EpisodeBrowserController::load()
{
    QPointer<EpisodeBrowserController> self(this);
    // The key this load was started for; m_shownKey may move on during the wait, and the two are
    // compared afterwards.
    const QString key = m_shownKey;
    // Clearing the old episodes first puts the pane back to loading and empties the cards, so the
    // previous season's cards do not stand under the new key.
    m_episodes.reset();
    m_failed = false;
    emit paneChanged();
    rebuildCards();
    // A copy of its own keeps the function object alive through the wait even if the controller
    // and its m_setup are destroyed.
    const EpisodeSeasonLoader loader = m_setup.loadSeason;
    bool failed = false;
    QList<StreamEpisode> episodes;
    // Errors are only noted here; they reach the pane after the check below, so a late failure of
    // another season cannot replace the shown one with an error.
    try {
        auto task = loader(key);
        episodes = co_await task;
    } catch (const std::exception &e) {
        failed = true;
        qCInfo(lcPlayer) << "season" << key << "did not load:" << e.what();
    } catch (...) {
        failed = true;
    }
    // An answer for a season no longer shown, or for a browser that went, is nobody's.
    if (!self || m_shownKey != key)
        co_return;
    if (failed) {
        m_failed = true;
        emit paneChanged();
        co_return;
    }
    m_episodes = std::move(episodes);
    emit paneChanged();
    rebuildCards();
    // Comes after rebuildCards(), so the playing card is already in the list when the jump is
    // signalled.
    scrollToPlayingFor(key, m_episodes->size());
}

QCoro::Task<void> EpisodeBrowserController::loadMeta()
{
    QPointer<EpisodeBrowserController> self(this);
    auto task = m_resolver.resolve(m_setup.contentId, shownSeason(), m_setup.title);
    const EpisodeMetaMap answer = co_await task;
    // Every key names its season, so an answer for a season switched away from still belongs.
    if (!self || answer.isEmpty())
        co_return;
    // Adds to what earlier seasons brought in, so their metadata is still at hand when the viewer
    // goes back.
    m_meta.insert(answer);
    rebuildCards();
}

void EpisodeBrowserController::scrollToPlayingFor(const QString &key, qsizetype count)
{
    if (m_scrolledFor == key)
        return;
    // Recorded even when no jump follows. Only the last season is remembered, so loading another
    // one and coming back allows the jump again.
    m_scrolledFor = key;
    // Index 0 needs no jump, and an index past the loaded list has no card: with playingIndex 4, a
    // season of 12 signals and one of 3 does not.
    if (key == m_setup.playingSeasonKey && m_setup.playingIndex > 0 && m_setup.playingIndex < count)
        emit scrollToPlaying(key);
}

// Builds the whole list anew from the current episodes, metadata and resume entry, so it can be
// called whenever one of them changes. Without episodes the list becomes empty.
void EpisodeBrowserController::rebuildCards()
{
    QVariantList cards;
    if (m_episodes) {
        const std::optional<ContinueEntry> entry =
            m_continueWatching ? m_continueWatching->entryFor(m_setup.contentId) : std::nullopt;
        const std::optional<QString> audio = seasonAudioSummary(m_setup.catalogue.variant(m_shownKey));
        const std::optional<qint64> season = shownSeason();
        const bool playingSeason = m_shownKey == m_setup.playingSeasonKey;
        for (int i = 0; i < m_episodes->size(); ++i) {
            const StreamEpisode &episode = m_episodes->at(i);
            const std::optional<EpisodeMeta> meta = episodeMetaFor(m_meta, episode, i, season);
            QString still;
            // The medium still is preferred, then the plain one; an empty string means there is no
            // picture.
            if (meta && meta->hasStill())
                still = meta->mediumStill.value_or(meta->still.value_or(QString()));
            QString synopsis = meta && meta->overview ? meta->overview->trimmed() : QString();
            // No progress goes out as -1, which keeps it apart from a true 0; a real value is
            // clamped, so 1.3 becomes 1.
            const std::optional<double> progress = episodeProgressFor(entry, m_shownKey, i);
            cards.append(QVariantMap{
                {QStringLiteral("index"), i},
                {QStringLiteral("titleLine"), QString::number(i + 1) + QStringLiteral(". ")
                                                  + episodeCardTitle(meta, episode)},
                {QStringLiteral("sub"), episodeCardSub(meta, episode, audio).value_or(QString())},
                {QStringLiteral("still"), still},
                {QStringLiteral("synopsis"), synopsis},
                {QStringLiteral("progress"), progress ? std::clamp(*progress, 0.0, 1.0) : -1.0},
                {QStringLiteral("playing"), playingSeason && i == m_setup.playingIndex},
            });
        }
    }
    m_cards = std::move(cards);
    emit cardsChanged();
}

// The index counts within the season shown now. There is no request while episodes are loading,
// after a failed load or for an index out of range.
std::optional<EpisodeDownloadRequest> EpisodeBrowserController::downloadRequestFor(int index) const
{
    if (!m_episodes || index < 0 || index >= m_episodes->size())
        return std::nullopt;
    const StreamEpisode &episode = m_episodes->at(index);
    const std::optional<EpisodeMeta> meta = episodeMetaFor(m_meta, episode, index, shownSeason());
    EpisodeDownloadRequest request;
    request.channelId = episode.channelId;
    request.messageId = episode.messageId;
    request.contentId = m_setup.contentId;
    request.label = episode.label;
    request.fileName = episode.name;
    if (meta)
        request.poster = meta->mediumStill ? meta->mediumStill : meta->still;
    request.bytes = episode.sizeBytes;
    request.title = m_setup.title;
    return request;
}

QFont EpisodeBrowserLook::monoHead(double size, int weight, double letterSpacing)
{
    // Size, weight and spacing go through the app's heading scale; only the family is replaced
    // afterwards.
    AppTextStyle style = AppTypography::headStyle(size, std::nullopt, std::nullopt, letterSpacing, weight);
    style.family = QStringLiteral("RobotoMono");
    return style.font();
}

QFont EpisodeBrowserLook::monoBody(double size)
{
    AppTextStyle style = AppTypography::bodyStyle(size, std::nullopt, std::nullopt, std::nullopt, 400);
    style.family = QStringLiteral("RobotoMono");
    return style.font();
}

void EpisodeDownloadAction::start(EpisodeBrowserController *browser, int index)
{
    if (m_busy || m_done || !browser)
        return;
    const auto request = browser->downloadRequestFor(index);
    if (!request)
        return;
    // Set before the coroutine starts, so a second click is turned away while the first is still
    // waiting.
    m_busy = true;
    emit changed();
    runInBackground(run(*request), lcPlayer, "episode download not started");
}

// Takes the request by value so that it lives in the coroutine and does not depend on the caller's
// copy.
QCoro::Task<void> EpisodeDownloadAction::run(EpisodeDownloadRequest request)
{
    QPointer<EpisodeDownloadAction> self(this);
    EpisodeDownloadResult result;
    if (const auto start = EpisodeDownloads::start().handler()) {
        try {
            auto starting = start(std::move(request));
            result = co_await starting;
        } catch (const std::exception &e) {
            // The error text is kept for the snack bar instead of leaving the coroutine, so the
            // button still gets out of its busy state.
            result.message = QString::fromUtf8(e.what());
        }
    }
    // The card's view may have gone during the wait, and this object with it.
    if (!self)
        co_return;
    m_busy = false;
    // A declined download ends quietly: no message, and the button can be pressed again.
    if (result.declined) {
        emit changed();
        co_return;
    }
    // An id marks success and blocks further starts. Otherwise the error shows if the view still
    // exists, and the button stays usable for another try.
    if (result.id) {
        m_done = true;
    } else if (m_view) {
        showAppSnackBar(m_view, AppSnackMessage{QStringLiteral("Couldn't download that"),
                                                result.message.value_or(QStringLiteral("Something went wrong.")),
                                                AppSnackKind::Error, {}});
    }
    emit changed();
}

#include "moc_episode_browser_controller.cpp"
