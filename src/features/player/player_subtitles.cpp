// The subtitles the viewer or the service adds to the player: a subtitle file added and
// confirmed by the engine, and the service's library subtitles fetched at the first playback.

#include "features/player/player_controller.h"

#include "core/telemetry/scheduler.h"
#include "core/utils/settle_latch.h"
#include "features/player/data/episode_meta.h"
#include "features/player/data/player_data_log.h"
#include "features/player/mpv_player.h"

#include <QCoroSignal>
#include <QPointer>

namespace {

constexpr char kUnreadable[] = "The player could not read that subtitle file.";
constexpr char kUnconfirmed[] = "The player has not confirmed that file. Try adding it again.";
constexpr char kNoLibraryId[] = "This title has no library id.";
constexpr char kLibraryFetch[] = "Could not fetch that subtitle. Try again.";
constexpr qint64 kAddConfirmMs = 6000;

} // namespace

// ---- adding subtitle tracks ----

QCoro::Task<std::optional<QString>> PlayerController::_addSubtitle(PlayerTrack track)
{
    // Both the controller and the engine player can go away while this coroutine waits, so members
    // are touched after an await only once self is checked.
    QPointer<PlayerController> self(this);
    QPointer<MpvPlayer> player(_player);
    if (!player)
        co_return QString::fromLatin1(kUnreadable);
    const PlayerTrack previous = player->currentSubtitle();
    const QList<PlayerTrack> listed = player->subtitleTracks();
    // A track the engine already lists is selected under its own entry, not added a second time.
    for (const PlayerTrack &entry : listed)
        if (subtitleRowSelected(entry, track)) {
            try {
                auto select = player->selectSubtitle(entry);
                co_await select;
            } catch (const std::exception &) {
                co_return QString::fromLatin1(kUnreadable);
            }
            if (!self)
                co_return std::nullopt;
            // The added track is kept, not the engine's entry, because _reselectSubtitle hands it
            // to the engine again after a new open.
            _tracks.subtitle = track;
            _tracks.subsVisible = true;
            rebuild();
            co_return std::nullopt;
        }

    SettleLatch landed;
    SettleLatch timedOut;
    bool confirmed = false;
    // Connected before the select, since the list can change while that is still awaited. The
    // lambda holds references to locals, so both ways out below disconnect it. count is the list's
    // size before the add: with 3 tracks listed, addedSubtitleLanded gets 3 alongside the new
    // list.
    const auto watch = connect(player, &MpvPlayer::trackListChanged, &landed, [&, count = listed.size()] {
        if (player && addedSubtitleLanded(player->subtitleTracks(), track, count)) {
            confirmed = true;
            landed.open();
        }
    });
    bool added = true;
    try {
        auto select = player->selectSubtitle(track);
        co_await select;
    } catch (const std::exception &) {
        added = false;
    }
    if (!added) {
        disconnect(watch);
        if (self) {
            // The attempt may have changed the engine's selection, so the subtitle in force before
            // it goes back in.
            auto restore = _restoreSubtitle(previous, listed);
            co_await restore;
        }
        co_return QString::fromLatin1(kUnreadable);
    }
    if (!confirmed && self && _services.scheduler) {
        // The timer opens the same latch but leaves confirmed false, so the code after the wait
        // can tell 6000 ms running out from the track landing. Without a scheduler nothing is
        // waited for, and an unconfirmed add counts as failed at once.
        const Scheduler::Id timer =
            _services.scheduler->schedule(kAddConfirmMs, &timedOut, [&landed] { landed.open(); });
        if (!landed.isOpen()) {
            auto opened = qCoro(&landed, &SettleLatch::opened);
            co_await opened;
        }
        if (self)
            _services.scheduler->cancel(timer);
    }
    disconnect(watch);
    // With the screen gone there is no one to show an error to, so this answers as success does.
    if (!self)
        co_return std::nullopt;
    if (!confirmed) {
        auto restore = _restoreSubtitle(previous, listed);
        co_await restore;
        co_return QString::fromLatin1(kUnconfirmed);
    }
    _tracks.subtitle = track;
    _tracks.subsVisible = true;
    rebuild();
    co_return std::nullopt;
}

QCoro::Task<void> PlayerController::_restoreSubtitle(PlayerTrack previous, QList<PlayerTrack> listed)
{
    QPointer<MpvPlayer> player(_player);
    // No target means there is nothing to go back to, and a failed select is swallowed: the caller
    // already reports the add's own error.
    const auto target = subtitleRestoreTarget(previous, listed);
    if (!target || !player)
        co_return;
    try {
        auto select = player->selectSubtitle(*target);
        co_await select;
    } catch (const std::exception &) {
    }
}

// ---- library subtitles ----

QCoro::Task<void> PlayerController::_firstPlayback()
{
    // The library track goes in after the preferred track is prepared, so that preparing it
    // cannot take the engine's selection away from the added one.
    QPointer<PlayerController> self(this);
    auto warm = _warmSubtitles();
    co_await warm;
    if (!self)
        co_return;
    auto library = _maybeAddCatalogueSub();
    co_await library;
}

QCoro::Task<void> PlayerController::_maybeAddCatalogueSub()
{
    QPointer<PlayerController> self(this);
    if (!_arguments.contentId || !_player)
        co_return;
    const qint64 contentId = *_arguments.contentId;
    QStringList embedded;
    // Pseudo entries and picture subtitles are left out, so a copy with only those counts as
    // having no embedded subtitle and can still get a library one.
    for (const PlayerTrack &t : _player->subtitleTracks())
        if (!t.isPseudo() && !isPictureSubtitle(t))
            embedded.append(t.language);
    // A later call raises the number, and this one then stops at its next check after an await.
    const int run = ++_tracks.catalogueSubRun;
    std::optional<int> season;
    std::optional<int> episode;
    if (_arguments.series) {
        const auto current = _series.episode();
        const auto parsed = current ? parseEpisodeLabel(current->label) : std::nullopt;
        if (!parsed)
            co_return;
        // parseEpisodeLabel answers the episode first, the season second.
        episode = parsed->first;
        season = parsed->second;
    } else if (_series.localRun) {
        const auto current = _series.localRun->current();
        const auto parsed = current ? parseEpisodeLabel(current->label) : std::nullopt;
        if (!parsed)
            co_return;
        episode = parsed->first;
        season = parsed->second;
    }
    auto fetch = fetchCatalogueSubTracks(contentId, episode, season, _services.client ? *_services.client : api());
    const QList<CatalogueSubTrack> tracks = co_await fetch;
    if (!self || run != _tracks.catalogueSubRun)
        co_return;
    _tracks.catalogueSubs = tracks;
    rebuild();
    if (tracks.isEmpty())
        co_return;
    // duration() is in seconds: 1420.5 becomes 1420500 ms, and 0 stands in when the player is
    // gone.
    const QList<CatalogueSubTrack> fitting =
        catalogueSubsThatFit(tracks, std::chrono::milliseconds(qint64(_player ? _player->duration() * 1000 : 0)));
    auto choiceLoad = CatalogueSubChoice::load(contentId);
    const std::optional<QString> remembered = co_await choiceLoad;
    if (!self || run != _tracks.catalogueSubRun)
        co_return;
    std::optional<CatalogueSubTrack> chosen;
    // The language the viewer last picked for this title comes before the language settings.
    if (remembered)
        for (const CatalogueSubTrack &t : fitting)
            if (sameCatalogueLanguage(t.language, *remembered)) {
                chosen = t;
                break;
            }
    if (!chosen) {
        QStringList languages;
        for (const CatalogueSubTrack &t : fitting)
            languages.append(t.language);
        const int c = pickByLanguage(languages, _tracks.subtitleLanguages);
        // A library track is preferred to the embedded ones only when its rank is strictly lower:
        // rank 0 against 1 chooses it, 1 against 1 leaves the embedded track alone.
        if (c >= 0
            && bestLanguageRank({languages[c]}, _tracks.subtitleLanguages) < bestLanguageRank(embedded, _tracks.subtitleLanguages))
            chosen = fitting[c];
    }
    if (!chosen) {
        // No language won: a file with text subtitles of its own gets nothing added, one without
        // takes pickCatalogueSub's choice.
        if (!embedded.isEmpty())
            co_return;
        chosen = pickCatalogueSub(fitting);
    }
    if (!chosen)
        co_return;
    auto textFetch = fetchCatalogueSubVtt(contentId, chosen->key, _services.client ? *_services.client : api());
    const std::optional<QString> text = co_await textFetch;
    if (!self || run != _tracks.catalogueSubRun || !text)
        co_return;
    PlayerTrack track{*text, chosen->label, chosen->language};
    // data marks the first field as the subtitle text itself, not the id of a track or file.
    track.data = true;
    auto add = _addSubtitle(track);
    co_await add;
}

QCoro::Task<std::optional<QString>> PlayerController::_pickCatalogueSub(CatalogueSubTrack track)
{
    QPointer<PlayerController> self(this);
    if (!_arguments.contentId)
        co_return QString::fromLatin1(kNoLibraryId);
    const qint64 contentId = *_arguments.contentId;
    auto fetch = fetchCatalogueSubVtt(contentId, track.key, _services.client ? *_services.client : api());
    const std::optional<QString> text = co_await fetch;
    if (!text)
        co_return QString::fromLatin1(kLibraryFetch);
    if (!self)
        co_return std::nullopt;
    PlayerTrack added{*text, track.label, track.language};
    added.data = true;
    auto add = _addSubtitle(added);
    const std::optional<QString> result = co_await add;
    // Remembered only when _addSubtitle reports no error, for a later _maybeAddCatalogueSub to
    // prefer; contentId is a local copy because the controller may be gone by now.
    if (!result) {
        auto save = CatalogueSubChoice::save(contentId, track.language);
        co_await save;
    }
    co_return result;
}

