// Moving through a series in the player: the seasons it loads, the copies of the episode in
// force, the next and previous episode across seasons, downloaded runs and the episode browser.

#include "features/player/player_series.h"

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/season_variant.h"
#include "core/stream/stream_api.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/episode_browser.h"
#include "features/player/player_controller.h"
#include "features/player/stream_lease.h"

#include <QQuickItem>

#include <algorithm>

namespace {

constexpr char kEpisodeSwitch[] = "episode-switch";

// Labels are compared without outer spaces or case: " Finale " and "finale" give the same key.
QString labelKey(const QString &label)
{
    return label.trimmed().toLower();
}

// The browser's season loader outlives neither the screen nor its own call: it holds the screen
// weakly and takes everything by value.
QCoro::Task<QList<StreamEpisode>> loadSeasonFor(QPointer<PlayerController> screen, QString seasonKey)
{
    if (!screen)
        co_return QList<StreamEpisode>{};
    auto loading = screen->_loadSeason(std::move(seasonKey));
    QList<StreamEpisode> episodes = co_await loading;
    co_return episodes;
}

} // namespace

// Steps by place among the numbered seasons, not by number: with seasons 1, 2 and 4, one step on
// from 2 is 4. A season without a number has no neighbours, and a step past either end gives none.
std::optional<SeasonVariant> seasonNeighbourOf(const SeriesCatalogue &catalogue, const QString &seasonKey, int delta)
{
    const auto current = catalogue.variant(seasonKey);
    if (!current || !current->season)
        return std::nullopt;
    QList<SeasonVariant> seasons;
    for (const SeasonVariant &v : catalogue.distinctSeasons())
        if (v.season)
            seasons.append(v);
    std::stable_sort(seasons.begin(), seasons.end(),
                     [](const SeasonVariant &a, const SeasonVariant &b) { return *a.season < *b.season; });
    qsizetype at = -1;
    for (qsizetype i = 0; i < seasons.size(); ++i) {
        if (seasons.at(i).season == current->season) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return std::nullopt;
    const qsizetype target = at + delta;
    if (target < 0 || target >= seasons.size())
        return std::nullopt;
    const SeasonVariant &neighbour = seasons.at(target);
    // Tries the neighbour's variant that goes with the one in force, so that crossing a season
    // keeps to the same kind of copy. If the catalogue lacks that key, the entry found above is
    // used.
    if (const auto matching = catalogue.variant(seasonVariantKeyFor(catalogue, *neighbour.season, seasonKey)))
        return matching;
    return neighbour;
}

// Finds the same episode in another variant's list, by label first and by place second.
std::optional<StreamEpisode> matchEpisodeIn(const QList<StreamEpisode> &list, const StreamEpisode &episode,
                                            int index, qsizetype episodesInForce)
{
    const QString wanted = labelKey(episode.label);
    if (!wanted.isEmpty()) {
        std::optional<StreamEpisode> found;
        int matches = 0;
        for (const StreamEpisode &e : list) {
            if (labelKey(e.label) == wanted) {
                ++matches;
                found = e;
            }
        }
        // The label counts only when it is unique. With two entries of the same label there is no
        // telling which is meant, so the place decides.
        if (matches == 1)
            return found;
    }
    // The place is trusted only if both lists are equally long. With 10 and 10 episodes index 3
    // maps to index 3; with 10 and 9 one is missing somewhere and nothing is matched.
    if (list.size() == episodesInForce && index >= 0 && index < list.size())
        return list.at(index);
    return std::nullopt;
}

QList<StreamOption> episodeOptionsFor(const SeriesCatalogue &catalogue, const QString &seasonKey,
                                      const StreamEpisode &episode, int index, qsizetype episodesInForce,
                                      const QHash<QString, QList<StreamEpisode>> &cache)
{
    QList<StreamOption> options;
    if (const auto inForce = catalogue.variant(seasonKey))
        options.append(StreamOption::fromEpisode(episode, *inForce));
    for (const SeasonVariant &sibling : catalogue.siblingsOf(seasonKey)) {
        if (sibling.key == seasonKey)
            continue;
        // Nothing is fetched here: a sibling whose list is not in the cache is left out. That is
        // why the options are built again once _loadVariants() has filled it.
        const auto list = cache.constFind(sibling.key);
        if (list == cache.constEnd())
            continue;
        if (const auto match = matchEpisodeIn(*list, episode, index, episodesInForce))
            options.append(StreamOption::fromEpisode(*match, sibling));
    }
    // Known heights come before unknown ones, then the taller picture, then the larger file: 1080
    // at 4 GB, 1080 at 2 GB, 720, unknown. The has_value() comparison keeps the order consistent
    // when one height is missing.
    std::stable_sort(options.begin(), options.end(), [](const StreamOption &a, const StreamOption &b) {
        const auto ha = a.height();
        const auto hb = b.height();
        if (ha.has_value() != hb.has_value())
            return ha.has_value();
        if (ha && *ha != *hb)
            return *ha > *hb;
        return a.sizeBytes > b.sizeBytes;
    });
    return options;
}

// ---- where the screen is ----

std::optional<StreamEpisode> SeriesState::episode() const
{
    if (episodeIndex < 0 || episodeIndex >= episodes.size())
        return std::nullopt;
    return episodes.at(episodeIndex);
}

QList<StreamOption> SeriesState::episodeOptions() const
{
    const auto playing = episode();
    if (!catalogue || !seasonKey || !playing)
        return {};
    return episodeOptionsFor(*catalogue, *seasonKey, *playing, episodeIndex, episodes.size(), seasonCache);
}

std::optional<SeasonVariant> SeriesState::neighbour(int delta) const
{
    if (!catalogue || !seasonKey)
        return std::nullopt;
    return seasonNeighbourOf(*catalogue, *seasonKey, delta);
}

bool SeriesState::hasNext() const
{
    // A downloaded run answers alone, without the catalogue: with 5 episodes, index 4 has no next
    // one.
    if (localRun)
        return localRun->index < localRun->episodes.size() - 1;
    if (!catalogue)
        return false;
    if (episodeIndex + 1 < episodes.size())
        return true;
    return neighbour(+1).has_value();
}

bool SeriesState::hasPrevious() const
{
    if (localRun)
        return localRun->index > 0;
    if (!catalogue)
        return false;
    if (episodeIndex >= 1)
        return true;
    return neighbour(-1).has_value();
}

// A move needs the season's list in the cache already, an index inside it, and a place other than
// the current one. Load the season before calling, or the move is refused.
bool SeriesState::canMoveTo(const QString &key, int index) const
{
    const auto cached = seasonCache.constFind(key);
    if (cached == seasonCache.constEnd() || index < 0 || index >= cached->size())
        return false;
    return !(seasonKey == key && episodeIndex == index);
}

void SeriesState::moveTo(const QString &key, int index)
{
    if (!canMoveTo(key, index))
        return;
    episodes = seasonCache.value(key);
    seasonKey = key;
    episodeIndex = index;
}

// Moves the series to the variant of the newly chosen copy, so that the next episode comes from
// that variant as well.
void SeriesState::followVariantOf(const StreamOption &option)
{
    if (!option.variantKey || option.variantKey == seasonKey || !seasonCache.contains(*option.variantKey))
        return;
    seasonKey = option.variantKey;
    episodes = seasonCache.value(*option.variantKey);
    // The other variant may list the episode at a different place, so it is found by channel and
    // message. If no entry matches, the index stays as it was.
    for (qsizetype i = 0; i < episodes.size(); ++i)
        if (episodes[i].channelId == option.channelId && episodes[i].messageId == option.messageId) {
            episodeIndex = int(i);
            break;
        }
}

// ---- on the screen ----

void PlayerController::_setUpSeries()
{
    // Needs the series and its season key to be set. The list goes into the cache first because
    // canMoveTo() looks nowhere else, and without it a step within the opening season would be
    // refused.
    _series.seasonCache.insert(*_series.seasonKey, _series.episodes);
    _quality.replace(_series.episodeOptions(), _series.seasonKey);
    // The season's episode titles and pictures are on their way before the viewer asks for them.
    const auto variant = _arguments.series->catalogue.variant(*_series.seasonKey);
    EpisodeMetaResolver::instance().prefetch(_arguments.contentId, variant ? variant->season : std::nullopt,
                                             _arguments.title);
}

bool PlayerController::_isSeries() const
{
    return _arguments.series.has_value();
}

std::optional<SeriesCatalogue> PlayerController::_catalogue() const
{
    return _arguments.series ? std::optional(_arguments.series->catalogue) : std::nullopt;
}

QCoro::Task<QList<StreamEpisode>> PlayerController::_loadSeason(QString seasonKey)
{
    if (const auto cached = _series.seasonCache.constFind(seasonKey); cached != _series.seasonCache.constEnd()) {
        QList<StreamEpisode> episodes = *cached;
        co_return episodes;
    }
    if (!_arguments.contentId)
        co_return QList<StreamEpisode>{};
    QPointer<PlayerController> self(this);
    ApiClient &client = _services.client ? *_services.client : api();
    auto reading = PremiumStreamApi::episodes(*_arguments.contentId, seasonKey, client);
    QList<StreamEpisode> episodes = co_await reading;
    // The list is returned even if the screen has gone; just the caching is skipped. A failed
    // request throws to the caller and leaves the cache as it was, so a later call asks again.
    if (self)
        self->_series.seasonCache.insert(seasonKey, episodes);
    co_return episodes;
}

void PlayerController::_hideAutoNext()
{
    if (!_showAutoNext)
        return;
    _showAutoNext = false;
    rebuild();
}

void PlayerController::_resetForEpisode()
{
    // Progress is recorded first, while the position and watched marks still belong to the old
    // episode.
    _recordProgress();
    _resetStallGuard();
    _startAt = 0;
    _watchedBuckets.clear();
    _lastBucket = -1;
    _autoWatched = false;
    _tracks.subtitle.reset();
}

QCoro::Task<void> PlayerController::_playEpisode(QString seasonKey, int index)
{
    _hideAutoNext();
    // Tested before anything is reset, so a refused move leaves the playing episode and its
    // session alone.
    if (!_series.canMoveTo(seasonKey, index))
        co_return;
    _resetForEpisode();
    // The old session ends before the series moves, while the state still describes the episode it
    // was claimed for.
    _lease->end(QString::fromLatin1(kEpisodeSwitch));

    _series.moveTo(seasonKey, index);
    _error.reset();
    _aspect.reset();
    _errorRetryable = false;
    // The options are built from the new episode, so this must follow moveTo(). The season key
    // puts that variant's copy in force even when a sibling sorts higher.
    _quality.replace(_series.episodeOptions(), seasonKey);
    rebuild();
    emit episodeNavigationChanged();
    // The start ends with the sibling variants' lists for the new episode (_loadVariants).
    co_await _start();
}

QCoro::Task<void> PlayerController::_nextEpisode()
{
    if (_series.localRun) {
        co_await _stepLocalRun(+1);
        co_return;
    }
    if (!_series.seasonKey || !_arguments.series)
        co_return;
    // Past the last episode of the season the move goes to the first episode of the next one;
    // without a next season nothing happens.
    if (_series.episodeIndex + 1 < _series.episodes.size())
        co_await _playEpisode(*_series.seasonKey, _series.episodeIndex + 1);
    else
        co_await _playAcrossSeason(_series.neighbour(+1), false);
}

QCoro::Task<void> PlayerController::_prevEpisode()
{
    if (_series.localRun) {
        co_await _stepLocalRun(-1);
        co_return;
    }
    if (!_series.seasonKey || !_arguments.series)
        co_return;
    // Going back from the first episode leads to the last episode of the season before.
    if (_series.episodeIndex < 1)
        co_await _playAcrossSeason(_series.neighbour(-1), true);
    else
        co_await _playEpisode(*_series.seasonKey, _series.episodeIndex - 1);
}

QCoro::Task<void> PlayerController::_playAcrossSeason(std::optional<SeasonVariant> variant, bool fromEnd)
{
    if (!variant)
        co_return;
    QPointer<PlayerController> self(this);
    QList<StreamEpisode> episodes;
    try {
        // Must finish before _playEpisode(), which accepts only seasons in the cache;
        // _loadSeason() puts this one there.
        auto loading = _loadSeason(variant->key);
        episodes = co_await loading;
    } catch (const std::exception &) {
        // The move is dropped; the episode in force plays on.
        co_return;
    }
    if (!self || !self->_mounted() || episodes.isEmpty())
        co_return;
    // Coming from behind, 12 episodes give index 11; going forward it is 0. An empty season was
    // turned away above, so the index is not -1.
    co_await self->_playEpisode(variant->key, fromEnd ? int(episodes.size()) - 1 : 0);
}

QCoro::Task<void> PlayerController::_stepLocalRun(int delta)
{
    _hideAutoNext();
    if (!_series.localRun)
        co_return;
    // step() gives a whole new run, or none when there is nowhere to go. The check comes before
    // the reset, so a step past the end does not disturb what plays.
    const auto next = _series.localRun->step(delta);
    if (!next)
        co_return;
    _resetForEpisode();
    _series.localRun = *next;
    _error.reset();
    _aspect.reset();
    _errorRetryable = false;
    rebuild();
    emit episodeNavigationChanged();
    co_await _start();
}

QCoro::Task<void> PlayerController::_pickEpisode()
{
    const auto catalogue = _catalogue();
    if (!catalogue || !_series.seasonKey || !_arguments.contentId)
        co_return;
    QQuickItem *context = qobject_cast<QQuickItem *>(parent());
    if (!context && _navigator)
        context = _navigator->stack();
    if (!context)
        co_return;
    QPointer<PlayerController> self(this);
    const QPointer<PlayerController> screen(this);
    // The seasons the browser opens pass through _loadSeason() and land in the cache, which lets
    // _playEpisode() accept a pick from any of them.
    EpisodeSeasonLoader loader = [screen](QString key) { return loadSeasonFor(screen, std::move(key)); };
    auto browsing = showEpisodeBrowser(context, *catalogue, *_arguments.contentId, std::move(loader), _series.episodeIndex,
                                       *_series.seasonKey, *_series.seasonKey, _arguments.title);
    const std::optional<EpisodeBrowserPick> pick = co_await browsing;
    // The browser may stay open for long, so the screen is checked again afterwards. Closing it
    // without a pick changes nothing.
    if (!self || !pick || !self->_mounted())
        co_return;
    co_await self->_playEpisode(pick->seasonKey, pick->index);
}

// ---- what the view calls ----

void PlayerController::playNextEpisode()
{
    _controlsLink->wake();
    _nextEpisode();
}

void PlayerController::playPreviousEpisode()
{
    _controlsLink->wake();
    _prevEpisode();
}

void PlayerController::pickEpisode()
{
    _controlsLink->wake();
    _pickEpisode();
}

void PlayerController::autoNextPlay()
{
    if (!_showAutoNext)
        return;
    // Hiding clears the flag tested above, so a second press does nothing and cannot skip an
    // episode.
    _hideAutoNext();
    // A sleep timer set to the end of the item takes the place of the next episode.
    if (_armedSleep && _armedSleep->choice == SleepTimerChoice::endOfItem)
        _sleepFired();
    else
        _nextEpisode();
}

void PlayerController::autoNextCancel()
{
    _hideAutoNext();
}
