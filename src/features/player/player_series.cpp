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
    if (const auto matching = catalogue.variant(seasonVariantKeyFor(catalogue, *neighbour.season, seasonKey)))
        return matching;
    return neighbour;
}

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
        if (matches == 1)
            return found;
    }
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
        const auto list = cache.constFind(sibling.key);
        if (list == cache.constEnd())
            continue;
        if (const auto match = matchEpisodeIn(*list, episode, index, episodesInForce))
            options.append(StreamOption::fromEpisode(*match, sibling));
    }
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

// ---- on the screen ----

void PlayerController::_setUpSeries()
{
    _seasonCache.insert(*_seasonKey, _episodes);
    _options = _episodeOptions();
    _optionIndex = 0;
    for (int i = 0; i < _options.size(); ++i) {
        if (_options.at(i).variantKey == _seasonKey) {
            _optionIndex = i;
            break;
        }
    }
    // The season's episode titles and pictures are on their way before the viewer asks for them.
    const auto variant = _arguments.series->catalogue.variant(*_seasonKey);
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

bool PlayerController::_hasNextEpisode() const
{
    if (_localRun)
        return _localRun->index < _localRun->episodes.size() - 1;
    if (!_arguments.series)
        return false;
    if (_episodeIndex + 1 < _episodes.size())
        return true;
    return _seasonNeighbour(+1).has_value();
}

bool PlayerController::_hasPrevEpisode() const
{
    if (_localRun)
        return _localRun->index > 0;
    if (!_arguments.series)
        return false;
    if (_episodeIndex >= 1)
        return true;
    return _seasonNeighbour(-1).has_value();
}

QCoro::Task<QList<StreamEpisode>> PlayerController::_loadSeason(QString seasonKey)
{
    if (const auto cached = _seasonCache.constFind(seasonKey); cached != _seasonCache.constEnd()) {
        QList<StreamEpisode> episodes = *cached;
        co_return episodes;
    }
    if (!_arguments.contentId)
        co_return QList<StreamEpisode>{};
    QPointer<PlayerController> self(this);
    ApiClient &client = _services.client ? *_services.client : api();
    auto reading = PremiumStreamApi::episodes(*_arguments.contentId, seasonKey, client);
    QList<StreamEpisode> episodes = co_await reading;
    if (self)
        self->_seasonCache.insert(seasonKey, episodes);
    co_return episodes;
}

QList<StreamOption> PlayerController::_episodeOptions() const
{
    const auto episode = _episode();
    if (!_arguments.series || !_seasonKey || !episode)
        return {};
    return episodeOptionsFor(_arguments.series->catalogue, *_seasonKey, *episode, _episodeIndex, _episodes.size(),
                             _seasonCache);
}

std::optional<StreamEpisode> PlayerController::_matchEpisode(const QList<StreamEpisode> &list,
                                                             const StreamEpisode &episode, int index) const
{
    return matchEpisodeIn(list, episode, index, _episodes.size());
}

std::optional<SeasonVariant> PlayerController::_seasonNeighbour(int delta) const
{
    if (!_arguments.series || !_seasonKey)
        return std::nullopt;
    return seasonNeighbourOf(_arguments.series->catalogue, *_seasonKey, delta);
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
    _recordProgress();
    _resetStallGuard();
    _startAt = 0;
    _watchedBuckets.clear();
    _lastBucket = -1;
    _autoWatched = false;
    _subtitle.reset();
}

QCoro::Task<void> PlayerController::_playEpisode(QString seasonKey, int index)
{
    _hideAutoNext();
    const auto cached = _seasonCache.constFind(seasonKey);
    if (cached == _seasonCache.constEnd() || index < 0 || index >= cached->size())
        co_return;
    if (_seasonKey == seasonKey && _episodeIndex == index)
        co_return;
    const QList<StreamEpisode> episodes = *cached;
    _resetForEpisode();
    _lease->end(QString::fromLatin1(kEpisodeSwitch));

    _seasonKey = seasonKey;
    _episodes = episodes;
    _episodeIndex = index;
    _error.reset();
    _aspect.reset();
    _errorRetryable = false;
    _options = _episodeOptions();
    _optionIndex = 0;
    for (int i = 0; i < _options.size(); ++i) {
        if (_options.at(i).variantKey == seasonKey) {
            _optionIndex = i;
            break;
        }
    }
    rebuild();
    emit episodeNavigationChanged();
    // The start ends with the sibling variants' lists for the new episode (_loadVariants).
    co_await _start();
}

QCoro::Task<void> PlayerController::_nextEpisode()
{
    if (_localRun) {
        co_await _stepLocalRun(+1);
        co_return;
    }
    if (!_seasonKey || !_arguments.series)
        co_return;
    if (_episodeIndex + 1 < _episodes.size())
        co_await _playEpisode(*_seasonKey, _episodeIndex + 1);
    else
        co_await _playAcrossSeason(_seasonNeighbour(+1), false);
}

QCoro::Task<void> PlayerController::_prevEpisode()
{
    if (_localRun) {
        co_await _stepLocalRun(-1);
        co_return;
    }
    if (!_seasonKey || !_arguments.series)
        co_return;
    if (_episodeIndex < 1)
        co_await _playAcrossSeason(_seasonNeighbour(-1), true);
    else
        co_await _playEpisode(*_seasonKey, _episodeIndex - 1);
}

QCoro::Task<void> PlayerController::_playAcrossSeason(std::optional<SeasonVariant> variant, bool fromEnd)
{
    if (!variant)
        co_return;
    QPointer<PlayerController> self(this);
    QList<StreamEpisode> episodes;
    try {
        auto loading = _loadSeason(variant->key);
        episodes = co_await loading;
    } catch (const std::exception &) {
        // The move is dropped; the episode in force plays on.
        co_return;
    }
    if (!self || !self->_mounted() || episodes.isEmpty())
        co_return;
    co_await self->_playEpisode(variant->key, fromEnd ? int(episodes.size()) - 1 : 0);
}

QCoro::Task<void> PlayerController::_stepLocalRun(int delta)
{
    _hideAutoNext();
    if (!_localRun)
        co_return;
    const auto next = _localRun->step(delta);
    if (!next)
        co_return;
    _resetForEpisode();
    _localRun = *next;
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
    if (!catalogue || !_seasonKey || !_arguments.contentId)
        co_return;
    QQuickItem *context = qobject_cast<QQuickItem *>(parent());
    if (!context && _navigator)
        context = _navigator->stack();
    if (!context)
        co_return;
    QPointer<PlayerController> self(this);
    const QPointer<PlayerController> screen(this);
    EpisodeSeasonLoader loader = [screen](QString key) { return loadSeasonFor(screen, std::move(key)); };
    auto browsing = showEpisodeBrowser(context, *catalogue, *_arguments.contentId, std::move(loader), _episodeIndex,
                                       *_seasonKey, *_seasonKey, _arguments.title);
    const std::optional<EpisodeBrowserPick> pick = co_await browsing;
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
    _hideAutoNext();
    if (_armedSleep && _armedSleep->choice == SleepTimerChoice::endOfItem)
        _sleepFired();
    else
        _nextEpisode();
}

void PlayerController::autoNextCancel()
{
    _hideAutoNext();
}
