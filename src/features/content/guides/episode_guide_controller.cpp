/*
 * Turns one catalogue request into the view that a series' episode section shows, then fills it
 * season by season. start() or retry() runs openGuide(), which settles m_view; a Premium answer
 * selects a season, while a Locked one works from metadata alone. Later picks go through select()
 * or pickLockedSeason(), which change the selection, emit, and then run the loaders. The loaders
 * are coroutines that can outlive the controller, so they check a QPointer after the await before
 * touching members. Getters compute their values from the shared members on each read, so a change
 * must be followed by its signal.
 */
#include "features/content/guides/episode_guide_controller.h"

#include "core/api/api_exception.h"
#include "core/session/continue_watching.h"
#include "core/stream/premium_stream_api.h"
#include "features/content/guides/guide_rules.h"
#include "features/player/data/episode_meta_resolver.h"
#include "features/player/data/stream_option.h"
#include "features/player/data/stream_ranking.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

QString seasonLabel(const SeasonVariant &variant)
{
    // A variant with season 2 reads "Season 2" whatever its own label says; the label appears only
    // when there is no number.
    return variant.season ? QStringLiteral("Season ") + QString::number(*variant.season) : variant.label;
}

} // namespace

// Being the receiver, this object takes the connection with it when it is destroyed.
EpisodeGuideController::EpisodeGuideController(QObject *parent)
    : QObject(parent)
{
    // Progress marks follow the resume list while the page is open.
    connect(&ContinueWatching::instance(), &ContinueWatching::changed, this,
            &EpisodeGuideController::episodesChanged);
}

EpisodeGuideController::~EpisodeGuideController() = default;

void EpisodeGuideController::setContentId(qint64 id)
{
    // An equal value emits nothing, which keeps a binding that writes the same id back from
    // looping. Setting an id starts no request; the loaders read m_contentId when they run.
    if (id == m_contentId)
        return;
    m_contentId = id;
    emit inputsChanged();
}

void EpisodeGuideController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit inputsChanged();
}

void EpisodeGuideController::setSeasonCount(int count)
{
    if (count == m_seasonCount)
        return;
    m_seasonCount = count;
    emit inputsChanged();
    // The locked view builds its chips and picker options from this count, and those properties
    // notify through stateChanged.
    emit stateChanged();
}

void EpisodeGuideController::setEpisodeCount(int count)
{
    if (count == m_episodeCount)
        return;
    m_episodeCount = count;
    emit inputsChanged();
}

void EpisodeGuideController::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    emit inputsChanged();
    // Pane key, skeleton count, picker and chips all depend on the look, yet their properties
    // notify through stateChanged, so inputsChanged alone would leave them stale.
    emit stateChanged();
    emit episodesChanged();
}

QString EpisodeGuideController::view() const
{
    switch (m_view) {
    case View::None: return {};
    case View::Loading: return QStringLiteral("loading");
    case View::Premium: return QStringLiteral("premium");
    case View::Locked: return QStringLiteral("locked");
    case View::Empty: return QStringLiteral("empty");
    case View::Failed: return QStringLiteral("failed");
    }
    return {};
}

QString EpisodeGuideController::countLabel() const
{
    return GuideRules::countLabel(m_seasonCount, m_episodeCount);
}

QString EpisodeGuideController::seasonPane() const
{
    if (m_view != View::Premium || !m_selected)
        return {};
    // The check above guarantees a selection here; without it two empty optionals would compare
    // equal and read as an error. A failed season has no list, so this test must come before the
    // lookup, which would report "loading".
    if (m_failedKey == m_selected)
        return QStringLiteral("error");
    const auto list = m_lists.constFind(*m_selected);
    if (list == m_lists.constEnd())
        return QStringLiteral("loading");
    return list->isEmpty() ? QStringLiteral("empty") : QStringLiteral("episodes");
}

QString EpisodeGuideController::paneKey() const
{
    // Turns "true" when the selected season's list arrives, so a season already in m_lists starts
    // out with "true". An empty list counts as loaded too.
    const QString loaded = m_selected && m_lists.contains(*m_selected) ? QStringLiteral("true") : QStringLiteral("false");
    switch (m_view) {
    case View::None:
    case View::Loading:
        return QStringLiteral("loading");
    case View::Failed:
        return QStringLiteral("failed");
    case View::Empty:
        return m_compact ? QStringLiteral("empty") : QStringLiteral("bare");
    case View::Locked:
        // The compact key ends in "true" once there is metadata or the season is known to have
        // none: season 2 can go from "locked:2:false" to "locked:2:true".
        if (m_compact)
            return QStringLiteral("locked:%1:%2")
                .arg(m_lockedSeason)
                .arg(!m_meta.isEmpty() || lockedSeasonBare() ? QStringLiteral("true") : QStringLiteral("false"));
        // The wide key carries the number of cards, so season 2 with eight episodes gives
        // "locked:2:8" and the key changes as metadata fills the rail.
        return QStringLiteral("locked:%1:%2").arg(m_lockedSeason).arg(lockedEpisodes().size());
    case View::Premium:
        return (m_compact ? QStringLiteral("premium:") : QStringLiteral("season:")) + m_selected.value_or(QString())
            + QLatin1Char(':') + loaded;
    }
    return {};
}

int EpisodeGuideController::skeletonCount() const
{
    if (m_view == View::Premium) {
        const auto variant = currentVariant();
        if (!variant || !variant->episodeCount)
            return m_compact ? 6 : 4;
        // A known count of 24 gives 10 compact rows or 8 wide cards, and a count of 1 gives 1 or
        // 2. An unknown count uses the same defaults as the other views.
        return int(m_compact ? std::clamp<qint64>(*variant->episodeCount, 1, 10)
                             : std::clamp<qint64>(*variant->episodeCount, 2, 8));
    }
    return m_compact ? 6 : 4;
}

QVariantList EpisodeGuideController::pickerOptions() const
{
    QVariantList out;
    if (m_compact)
        return out;
    // The values differ by view: Premium offers variant keys, which pickSeason() takes, and Locked
    // offers season numbers as text, which pickLockedSeason() parses. Fewer than two choices leave
    // the list empty.
    if (m_view == View::Premium && m_catalogue) {
        const auto distinct = m_catalogue->distinctSeasons();
        if (distinct.size() < 2)
            return out;
        for (const SeasonVariant &v : distinct)
            out.append(QVariantMap{{QStringLiteral("value"), v.key}, {QStringLiteral("label"), seasonLabel(v)}});
    } else if (m_view == View::Locked) {
        const QList<int> seasons = lockedSeasons();
        if (seasons.size() < 2)
            return out;
        for (int s : seasons)
            out.append(QVariantMap{{QStringLiteral("value"), QString::number(s)},
                                   {QStringLiteral("label"), QStringLiteral("Season ") + QString::number(s)}});
    }
    return out;
}

QString EpisodeGuideController::pickerSelected() const
{
    if (m_view == View::Locked)
        return QString::number(m_lockedSeason);
    if (m_view != View::Premium || !m_catalogue)
        return {};
    const auto distinct = m_catalogue->distinctSeasons();
    if (distinct.isEmpty())
        return {};
    const auto current = currentVariant();
    for (const SeasonVariant &v : distinct) {
        // The selected key may belong to another copy of the season than the one in the distinct
        // list, so a numbered season is matched by number. Only without a number do the keys have
        // to be equal. If nothing matches, the first distinct season is returned.
        if (current && current->season ? v.season == current->season : v.key == m_selected)
            return v.key;
    }
    return distinct.first().key;
}

QStringList EpisodeGuideController::chipLabels() const
{
    QStringList out;
    if (!m_compact)
        return out;
    if (m_view == View::Premium && m_catalogue) {
        const auto distinct = m_catalogue->distinctSeasons();
        if (distinct.size() > 1)
            for (const SeasonVariant &v : distinct)
                out << seasonLabel(v);
    } else if (m_view == View::Locked && m_seasonCount > 1) {
        // Chip positions follow the season numbers from 1 without gaps; selectedChip() and
        // pickChip() depend on this when they subtract or add 1.
        for (int s = 1; s <= m_seasonCount; ++s)
            out << QStringLiteral("Season ") + QString::number(s);
    }
    return out;
}

int EpisodeGuideController::selectedChip() const
{
    if (m_view == View::Locked)
        return m_lockedSeason - 1;
    if (m_view != View::Premium || !m_catalogue)
        return -1;
    const auto distinct = m_catalogue->distinctSeasons();
    const auto current = currentVariant();
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        const SeasonVariant &v = distinct.at(i);
        // Numbered chips match by season, so the chip stays selected when another copy of that
        // season is playing; the others need the exact key.
        if (v.season ? (current && current->season == v.season) : v.key == m_selected)
            return int(i);
    }
    return -1;
}

bool EpisodeGuideController::lockedMetaPending() const
{
    // Pending means no cards yet and no empty answer yet. Once loadMeta() marks the season as
    // bare, the wait ends even though there is still nothing to show.
    return m_view == View::Locked && !lockedSeasonBare() && lockedEpisodes().isEmpty();
}

QList<int> EpisodeGuideController::lockedSeasons() const
{
    QList<int> out;
    for (int s = 1; s <= m_seasonCount; ++s)
        out << s;
    // The compact guide offers the counted seasons only.
    if (!m_compact) {
        // The wide guide also offers seasons known only from metadata: a count of 2 plus metadata
        // for season 4 gives 1, 2 and 4. Season 0 and below stay out. The appended numbers come in
        // map order, hence the sort.
        for (const EpisodeMeta &meta : m_meta)
            if (meta.season > 0 && !out.contains(meta.season))
                out << meta.season;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<SeasonVariant> EpisodeGuideController::currentVariant() const
{
    if (!m_catalogue || !m_selected)
        return std::nullopt;
    return m_catalogue->variant(*m_selected);
}

void EpisodeGuideController::start()
{
    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // the result can be ignored here.
    if (m_started)
        return;
    m_started = true;
    openGuide(); // not awaited
}

void EpisodeGuideController::retry()
{
    // Only a failed opening can be repeated, which also keeps a second openGuide() from running
    // beside one that is still loading. It bypasses m_started, which stays set.
    if (m_view != View::Failed)
        return;
    openGuide(); // not awaited
}

QCoro::Task<void> EpisodeGuideController::openGuide()
{
    const QPointer<EpisodeGuideController> self(this);
    m_view = View::Loading;
    emit stateChanged();
    std::optional<StreamCatalogue> answer;
    bool locked = false;
    try {
        auto task = PremiumStreamApi::catalogue(m_contentId);
        answer = co_await task;
    } catch (const ApiException &e) {
        // Only a refusal with 401 or 403 means locked. Any other exception leaves the answer empty
        // and locked false, which becomes Failed below.
        locked = e.status() == 401 || e.status() == 403;
    } catch (...) {
    }
    if (!self)
        co_return;
    if (!answer) {
        m_view = locked ? View::Locked : View::Failed;
        emit stateChanged();
        if (locked)
            loadMeta(m_lockedSeason); // not awaited
        co_return;
    }
    const auto *series = std::get_if<SeriesCatalogue>(&*answer);
    // A catalogue that is no series, a series without seasons and one without an opening key all
    // end as Empty.
    const auto key = series && !series->seasons.isEmpty() ? openingSeasonKey(*series) : std::nullopt;
    if (!key) {
        m_view = View::Empty;
        emit stateChanged();
        co_return;
    }
    // Catalogue and selection are set before the view turns Premium and before any signal, so the
    // getters find both when they are read. With no list yet, seasonPane() then reports "loading".
    m_catalogue = *series;
    m_selected = *key;
    m_view = View::Premium;
    emit stateChanged();
    emit episodesChanged();
    loadEpisodes(*key); // not awaited
    loadMeta(m_catalogue->variant(*key) ? m_catalogue->variant(*key)->season : std::nullopt); // not awaited
}

std::optional<QString> EpisodeGuideController::openingSeasonKey(const SeriesCatalogue &catalogue) const
{
    const auto entry = ContinueWatching::instance().entryFor(m_contentId);
    // A remembered season counts only while the catalogue still has its key; otherwise the best
    // variant opens.
    if (entry && entry->seasonKey && catalogue.variant(*entry->seasonKey))
        return entry->seasonKey;
    return bestVariantKey(catalogue);
}

QCoro::Task<void> EpisodeGuideController::loadEpisodes(QString key)
{
    // A list that has arrived, even an empty one, is not requested again. The key is taken by
    // value because a reference could dangle once the coroutine suspends.
    if (m_lists.contains(key))
        co_return;
    const QPointer<EpisodeGuideController> self(this);
    std::optional<QList<StreamEpisode>> list;
    try {
        auto task = PremiumStreamApi::episodes(m_contentId, key);
        list = co_await task;
    } catch (...) {
    }
    if (!self)
        co_return;
    if (list) {
        m_lists.insert(key, *list);
        if (m_failedKey == key)
            m_failedKey.reset();
    } else if (m_selected == key) {
        // Only the season still on screen records its failure. One the viewer has left fails
        // silently and is asked for again when selected, since m_lists has no entry for it.
        m_failedKey = key;
    } else {
        co_return;
    }
    emit stateChanged();
    emit episodesChanged();
}

QCoro::Task<void> EpisodeGuideController::loadMeta(std::optional<qint64> season)
{
    if (!season || m_requestedSeasons.contains(*season))
        co_return;
    // Marked before the await, so a second call during the request returns early. The mark stays
    // after a failure, which is treated like an empty answer and makes the season bare.
    m_requestedSeasons.insert(*season);
    const QPointer<EpisodeGuideController> self(this);
    EpisodeMetaMap answer;
    try {
        auto task = EpisodeMetaResolver::instance().resolve(m_contentId, *season, m_title);
        answer = co_await task;
    } catch (...) {
        answer.clear();
    }
    if (!self)
        co_return;
    if (answer.isEmpty()) {
        m_seasonsWithoutMeta.insert(*season);
    } else {
        // Never changed in place: the views may hold the old map.
        EpisodeMetaMap merged = m_meta;
        for (auto it = answer.cbegin(); it != answer.cend(); ++it)
            merged.insert(it.key(), it.value());
        m_meta = std::move(merged);
    }
    emit stateChanged();
    emit episodesChanged();
}

void EpisodeGuideController::select(const QString &key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    // An error belongs to the season being left; clearing it lets a season that failed before show
    // "loading" again when picked.
    m_failedKey.reset();
    emit stateChanged();
    emit episodesChanged();
    loadEpisodes(key); // not awaited
    // Callers must have checked m_catalogue, as it is dereferenced here without a test.
    const auto variant = m_catalogue->variant(key);
    loadMeta(variant ? variant->season : std::nullopt); // not awaited
}

void EpisodeGuideController::pickSeason(const QString &key)
{
    if (!m_catalogue)
        return;
    QString chosen = key;
    const auto variant = m_catalogue->variant(key);
    // A numbered season may exist in several copies, so the choice moves to the best one; a
    // variant without a number is taken as picked.
    if (variant && variant->season)
        chosen = bestVariantKey(*m_catalogue, key).value_or(key);
    select(chosen);
}

void EpisodeGuideController::pickChip(int index)
{
    if (m_view == View::Locked) {
        // Locked chips start at season 1, so index 2 becomes "3".
        pickLockedSeason(QString::number(index + 1));
        return;
    }
    if (!m_catalogue)
        return;
    const auto distinct = m_catalogue->distinctSeasons();
    if (index < 0 || index >= distinct.size())
        return;
    // Also an unnumbered variant goes to its best sibling, so a chip can switch copies.
    const QString key = distinct.at(index).key;
    select(bestVariantKey(*m_catalogue, key).value_or(key));
}

void EpisodeGuideController::pickLockedSeason(const QString &value)
{
    bool ok = false;
    const int season = value.trimmed().toInt(&ok);
    if (!ok || season == m_lockedSeason)
        return;
    m_lockedSeason = season;
    emit stateChanged();
    loadMeta(season); // not awaited
}

void EpisodeGuideController::retryEpisodes()
{
    if (!m_selected)
        return;
    // Without this reset seasonPane() would keep saying "error" while the new request runs.
    m_failedKey.reset();
    emit stateChanged();
    loadEpisodes(*m_selected); // not awaited
}

void EpisodeGuideController::play(int index)
{
    if (!m_selected)
        return;
    // The lambda captures nothing and takes everything as parameters: those are copied into the
    // coroutine frame, while captures would die with the temporary lambda at the first suspension.
    // The copied key also keeps the launch on its season if the selection changes.
    [](QPointer<EpisodeGuideController> self, QString key, int i) -> QCoro::Task<void> {
        if (!self)
            co_return;
        try {
            auto task = self->playEpisode(key, i);
            co_await task;
        } catch (...) {
            // The launcher tells the viewer what went wrong.
        }
    }(this, *m_selected, index);
}

QCoro::Task<void> EpisodeGuideController::playEpisode(QString seasonKey, int index)
{
    // One launch at a time: a call during another launch, or without a handler, completes without
    // an error and plays nothing.
    if (m_launching || !m_play)
        co_return;
    const QString key = GuideRules::launchKey(index, seasonKey);
    m_launching = key;
    emit episodesChanged();
    const QPointer<EpisodeGuideController> self(this);
    std::exception_ptr failure;
    try {
        auto task = m_play(seasonKey, index);
        co_await task;
    } catch (...) {
        // Held back so that the busy mark clears first. The rethrow touches no member, so it also
        // works when the controller is gone.
        failure = std::current_exception();
    }
    if (self && self->m_launching == key) {
        self->m_launching.reset();
        emit self->episodesChanged();
    }
    if (failure)
        std::rethrow_exception(failure);
}

GuideGeometry *GuideGeometry::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine takes ownership of the instance that a singleton's create function returns,
    // so it needs no parent.
    return new GuideGeometry;
}

double GuideGeometry::pageTarget(double offset, double viewportWidth, double maxExtent, int direction)
{
    return GuideRules::pageTarget(offset, viewportWidth, maxExtent, direction);
}

double GuideGeometry::openingOffset(int index, double maxExtent)
{
    return GuideRules::openingOffset(index, maxExtent);
}

QString GuideGeometry::progressMark(double progress)
{
    // QML passes a plain number, so a negative one stands for no progress: -1 gives an empty mark,
    // while 0 gives "bar".
    return GuideRules::progressMark(progress < 0 ? std::nullopt : std::optional(progress));
}

double GuideGeometry::progressBarWidth(double progress, double width)
{
    return GuideRules::progressBarWidth(progress, width);
}

#include "moc_episode_guide_controller.cpp"
