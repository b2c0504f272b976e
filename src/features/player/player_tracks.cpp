// The player screen's audio and subtitles: the viewer's audio language across copies, track
// picks and the keys that step through tracks, delays and the subtitle settings. Added subtitle
// files and the service's library subtitles are in player_subtitles.cpp.

#include "features/player/player_controller.h"

#include "core/telemetry/scheduler.h"
#include "features/player/data/audio_language_prefs.h"
#include "features/player/data/episode_meta.h"
#include "features/player/data/language_codes.h"
#include "features/player/data/player_data_log.h"
#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/data/subtitle_delay_memory.h"
#include "features/player/data/subtitle_dialogue_prefs.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/player/data/subtitle_style_prefs.h"
#include "core/platform/file_picker.h"
#include "features/player/audio_boost_runner.h"
#include "features/player/mpv_player.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {


QList<PlayerTrack> realTracks(const QList<PlayerTrack> &tracks)
{
    QList<PlayerTrack> out;
    for (const PlayerTrack &t : tracks)
        if (!t.isPseudo())
            out.append(t);
    return out;
}

// A property write whose failure leaves the engine's previous value in force.
QCoro::Task<void> setQuietly(QPointer<MpvPlayer> player, QString name, QString value)
{
    // A player that is missing or disposed makes this a no-op. name and value are copies, since
    // the coroutine can outlive the caller's temporaries.
    if (!player || player->isDisposed())
        co_return;
    try {
        auto set = player->setProperty(name, value);
        co_await set;
    } catch (const std::exception &) {
        qCDebug(lcPlayerData) << "the engine kept its" << name;
    }
}

} // namespace

// ---- settings at open ----

void PlayerController::_loadTrackSettings()
{
    QPointer<PlayerController> self(this);
    // self is a parameter, not a capture: a coroutine keeps its parameters in its frame, while
    // captures would die with this temporary lambda at the end of the statement. The loads run one
    // after another, and self is checked after each because the screen may close during any of
    // them.
    [](QPointer<PlayerController> self) -> QCoro::Task<void> {
        // What the loads apply goes in after the engine's table, which holds the defaults.
        if (self->_tuning) {
            const SharedTask<void> tuning = *self->_tuning;
            co_await tuning;
        }
        if (!self)
            co_return;
        auto audioLoad = AudioLanguagePrefs::load();
        const std::optional<QString> stored = co_await audioLoad;
        // A language the viewer picked during the load is pinned and keeps its place over the
        // stored one.
        if (self && !self->_tracks.audioPinned) {
            QStringList codes;
            for (const AudioChoice &c : self->_audioChoices())
                codes.append(c.code);
            const QString seeded = seededAudioLanguage(stored, codes);
            // The seeded language is not pinned, so a later pick of the same one still gets saved.
            if (seeded != self->_tracks.audioLanguage) {
                self->_tracks.audioLanguage = seeded;
                self->rebuild();
                self->_applyAlang();
            }
        }
        if (!self)
            co_return;
        auto styleLoad = SubtitleStylePrefs::load();
        const SubtitleStyle style = co_await styleLoad;
        if (!self)
            co_return;
        self->_tracks.subStyle = style;
        self->rebuild();
        auto languagesLoad = SubtitleLanguagePrefs::load();
        const QStringList languages = co_await languagesLoad;
        if (!self)
            co_return;
        self->_tracks.subtitleLanguages = languages;
        self->rebuild();
        auto codepageLoad = SubtitleCodepagePrefs::load();
        const QString codepage = co_await codepageLoad;
        if (!self)
            co_return;
        self->_tracks.subCodepage = codepage;
        self->_applySubCodepage();
        auto dialogueLoad = SubtitleDialoguePrefs::load();
        const bool dialogueOnly = co_await dialogueLoad;
        if (!self)
            co_return;
        // Off is the field's starting value, so only a stored on needs applying.
        if (dialogueOnly) {
            self->_tracks.dialogueOnly = true;
            self->rebuild();
            self->_applyDialogueOnly();
        }
        if (self->_arguments.contentId) {
            auto delayLoad = SubtitleDelayMemory::load(*self->_arguments.contentId);
            const double delay = co_await delayLoad;
            if (!self)
                co_return;
            // A delay the viewer set meanwhile wins.
            if (delay != 0.0 && self->_tracks.subDelay == 0.0)
                self->_applySubDelay(delay);
        }
        self->_tracks.settingsLoaded = true;
        self->rebuild();
    }(self);
}

// ---- audio ----

QCoro::Task<void> PlayerController::_applyAlang()
{
    co_await setQuietly(_player, QStringLiteral("alang"), _tracks.audioLanguage);
}

QList<AudioChoice> PlayerController::_audioChoices() const
{
    QList<EngineAudioTrack> tracks;
    if (_player)
        for (const PlayerTrack &t : _player->audioTracks())
            tracks.append(EngineAudioTrack{t.id, t.language.isEmpty() ? std::nullopt : std::optional(t.language)});
    return audioChoices(_quality.options, _quality.current(), tracks);
}

std::optional<QString> PlayerController::_audioLanguageInForce() const
{
    // The wanted language counts as in force while a choice offers it, even one only another copy
    // has; after that the track actually playing decides, and without a player there is none.
    for (const AudioChoice &c : _audioChoices())
        if (c.code == _tracks.audioLanguage)
            return _tracks.audioLanguage;
    if (!_player)
        return std::nullopt;
    return canonicalLanguage(_player->currentAudio().language);
}

void PlayerController::_notePreferredAudio(const std::optional<QString> &code)
{
    if (!code)
        return;
    // Both parts matter: with the starting eng not yet pinned, picking eng still goes on to pin
    // and save it, while picking it again stops here.
    if (*code == _tracks.audioLanguage && _tracks.audioPinned)
        return;
    _tracks.audioLanguage = *code;
    _tracks.audioPinned = true;
    rebuild();
    _applyAlang();
    AudioLanguagePrefs::save(*code);
}

QCoro::Task<void> PlayerController::_pickAudioLanguage(AudioChoice choice)
{
    QPointer<PlayerController> self(this);
    _notePreferredAudio(choice.code);
    if (choice.inCurrentFile) {
        if (!choice.trackId || !_player)
            co_return;
        // The id is looked up in the list as it stands now; one that is no longer there changes no
        // track, though the language above stays noted.
        for (const PlayerTrack &t : _player->audioTracks())
            if (t.id == *choice.trackId) {
                auto pick = _applyTrackPick(t, std::nullopt);
                co_await pick;
                co_return;
            }
        co_return;
    }
    // A language only another copy has is reached by switching to that copy.
    if (choice.option)
        _switchQualityTo(*choice.option);
}

QCoro::Task<void> PlayerController::_cycleAudio()
{
    if (!_player)
        co_return;
    const QList<PlayerTrack> tracks = realTracks(_player->audioTracks());
    if (tracks.size() < 2)
        co_return;
    _controlsLink->wake();
    const QString current = _player->currentAudio().id;
    qsizetype index = -1;
    for (qsizetype i = 0; i < tracks.size(); ++i)
        if (tracks[i].id == current)
            index = i;
    // With no match index stays -1 and the step lands on the first track; with 3 tracks, index 2
    // gives 3 % 3 = 0 and wraps round.
    auto pick = _applyTrackPick(tracks[(index + 1) % tracks.size()], std::nullopt);
    co_await pick;
}

QCoro::Task<void> PlayerController::_selectPreferredAudio()
{
    if (!_player)
        co_return;
    // Compared in canonical form, so differently written codes for one language do not cause a
    // needless switch.
    if (canonicalLanguage(_player->currentAudio().language) == _tracks.audioLanguage)
        co_return;
    const auto track = preferredAudio(_player->audioTracks(), _tracks.audioLanguage);
    if (!track)
        co_return;
    QPointer<MpvPlayer> player(_player);
    try {
        auto select = player->selectAudio(*track);
        co_await select;
    } catch (const std::exception &) {
        // The engine's own choice plays on.
    }
}

QCoro::Task<void> PlayerController::_setAudioDelay(double seconds)
{
    _tracks.audioDelay = seconds;
    rebuild();
    auto apply = _applyAudioDelay();
    co_await apply;
}

QCoro::Task<void> PlayerController::_applyAudioDelay()
{
    // The engine gets the sum: a viewer's 0.25 with a correction of -0.04 is written as 0.210.
    co_await setQuietly(_player, QStringLiteral("audio-delay"), QString::number(_tracks.audioDelayInForce(), 'f', 3));
}

void PlayerController::setSyncCorrection(double seconds)
{
    // Kept apart from the viewer's delay, so audioDelayText goes on showing only what the viewer
    // set.
    _tracks.syncCorrection = seconds;
    _applyAudioDelay();
}

// ---- picks ----

QCoro::Task<bool> PlayerController::_applyTrackPick(std::optional<PlayerTrack> audio, std::optional<PlayerTrack> subtitle)
{
    QPointer<PlayerController> self(this);
    QPointer<MpvPlayer> player(_player);
    if (!player)
        co_return false;
    if (audio) {
        // Noted before the engine is asked, so the wish is saved and stays in force for later
        // opens even if this select fails.
        _notePreferredAudio(canonicalLanguage(audio->language));
        try {
            auto select = player->selectAudio(*audio);
            co_await select;
        } catch (const std::exception &) {
            co_return false;
        }
        if (!self || !player)
            co_return false;
    }
    if (!subtitle)
        co_return true;
    // Settled before the await, so a _reselectSubtitle that runs meanwhile for a new open already
    // works from this pick.
    _tracks.subtitle = externalSubtitleAfterPick(_tracks.subtitle, *subtitle);
    // A pick that is not external forgets the remembered library language, so the next
    // _maybeAddCatalogueSub goes by the language settings again.
    if (!subtitle->external())
        _clearCatalogueChoice();
    try {
        auto select = player->selectSubtitle(*subtitle);
        co_await select;
    } catch (const std::exception &) {
        co_return false;
    }
    // The engine has taken the pick; only the screen's state is left to update, and that went with
    // the screen.
    if (!self)
        co_return true;
    const bool off = subtitle->id == QLatin1String("no");
    _tracks.subsVisible = !off;
    rebuild();
    if (off) {
        _tracks.subsWarmed = false;
        // subsVisible is already false here, so _warmSubtitles takes its hidden branch and has the
        // engine decode the preferred track, ready for the next time.
        _warmSubtitles();
    }
    co_return true;
}

void PlayerController::_clearCatalogueChoice()
{
    if (_arguments.contentId)
        CatalogueSubChoice::save(*_arguments.contentId, std::nullopt);
}

QCoro::Task<void> PlayerController::_cycleSubtitle()
{
    if (!_player)
        co_return;
    const auto next = nextSubtitleInCycle(_player->subtitleTracks(), _player->currentSubtitle().id);
    if (!next)
        co_return;
    _controlsLink->wake();
    // Passing through _applyTrackPick keeps visibility, the added file and the library choice in
    // step with the new track.
    auto pick = _applyTrackPick(std::nullopt, *next);
    co_await pick;
}

QCoro::Task<void> PlayerController::_warmSubtitles()
{
    QPointer<MpvPlayer> player(_player);
    if (!player)
        co_return;
    const auto track = preferredSubtitle(player->subtitleTracks(), _tracks.subtitleLanguages);
    if (!track)
        co_return;
    try {
        // While subtitles show, a track already selected is left alone and only no is replaced by
        // the preferred one.
        if (_tracks.subsVisible) {
            if (player->currentSubtitle().id == QLatin1String("no")) {
                auto select = player->selectSubtitle(*track);
                co_await select;
            }
        } else {
            // Decoded, not shown: the engine layer's own current track stays as it was.
            auto set = player->setProperty(QStringLiteral("sid"), track->id);
            co_await set;
        }
    } catch (const std::exception &) {
    }
}

QCoro::Task<void> PlayerController::_reselectSubtitle()
{
    QPointer<MpvPlayer> player(_player);
    if (!player || !_tracks.subtitle)
        co_return;
    // The engine may still list it under its own entry (a renewal in the same player).
    PlayerTrack track = *_tracks.subtitle;
    // With no match, as in a newly opened file, the stored track itself goes in again.
    for (const PlayerTrack &listed : player->subtitleTracks())
        if (subtitleRowSelected(listed, track))
            track = listed;
    try {
        auto select = player->selectSubtitle(track);
        co_await select;
    } catch (const std::exception &) {
    }
}

// ---- subtitle delay, filters and look ----

QCoro::Task<void> PlayerController::_setSubDelay(double seconds)
{
    QPointer<PlayerController> self(this);
    // _applySubDelay alone sets the delay; saving happens only here, so the value
    // _loadTrackSettings reads back is not written again.
    auto apply = _applySubDelay(seconds);
    co_await apply;
    if (self && _arguments.contentId)
        SubtitleDelayMemory::save(*_arguments.contentId, seconds);
}

QCoro::Task<void> PlayerController::_applySubDelay(double seconds)
{
    _tracks.subDelay = seconds;
    rebuild();
    co_await setQuietly(_player, QStringLiteral("sub-delay"), QString::number(seconds, 'f', 1));
}

void PlayerController::_setDialogueOnly(bool on)
{
    _tracks.dialogueOnly = on;
    rebuild();
    _applyDialogueOnly();
    SubtitleDialoguePrefs::save(on);
}

QCoro::Task<void> PlayerController::_applyDialogueOnly()
{
    co_await setQuietly(_player, QStringLiteral("sub-filter-sdh"), _tracks.dialogueOnly ? QStringLiteral("yes") : QStringLiteral("no"));
}

QCoro::Task<void> PlayerController::_applySubCodepage()
{
    co_await setQuietly(_player, QStringLiteral("sub-codepage"), subCodepageProperty(_tracks.subCodepage));
}

void PlayerController::_setSubStyle(const SubtitleStyle &style)
{
    // Read before the style is replaced, as the comparison needs the old lift. subsPadding adds
    // lift to the bottom margin, so a change moves the subtitles, and subsMarginMs goes from its
    // initial 200 to 100 for it.
    const bool lifted = style.lift != _tracks.subStyle.lift;
    _tracks.subStyle = style;
    if (lifted)
        _tracks.subsMarginMs = 100;
    rebuild();
}

void PlayerController::setBottomInset(double inset)
{
    if (inset == _tracks.bottomInset)
        return;
    _tracks.bottomInset = inset;
    rebuild();
}

// ---- the track list ----

void PlayerController::_onTrackList()
{
    if (!_player)
        return;
    QStringList codes;
    for (const AudioChoice &c : _audioChoices())
        codes.append(c.code);
    // The joined codes, such as eng,jpn, stand for the whole list of choices, other copies'
    // languages included; the view is rebuilt here only when they differ from the last ones.
    if (const QString signature = codes.join(QLatin1Char(',')); signature != _tracks.audioSignature) {
        _tracks.audioSignature = signature;
        rebuild();
    }
    // The steps below stay pending through an empty list and run with the first one that has
    // tracks.
    if (_player->tracks().isEmpty())
        return;
    // exchange clears the flag before the step runs, so a track list reported again, even because
    // of that step's own select, does not start it twice.
    if (std::exchange(_tracks.audioAfterOpen, false))
        _selectPreferredAudio();
    if (std::exchange(_tracks.subtitleAfterOpen, false))
        _reselectSubtitle();
    if (std::exchange(_tracks.firstPlaybackPending, false) && _tracks.subsWarmed)
        _firstPlayback();
}

// ---- the tracks panel ----

namespace {

QString signedSeconds(double seconds)
{
    // One decimal when that is exact, else two: 0.3 gives +0.3 s, while 0.25 rounds to 0.3,
    // differs, and gives +0.25 s. number brings its own minus sign, so only a positive value gets
    // a plus, and zero reads 0.0 s.
    const QString number = QString::number(seconds, 'f', seconds == std::round(seconds * 10) / 10 ? 1 : 2);
    return (seconds > 0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" s");
}

} // namespace

QString PlayerController::audioDelayText() const
{
    return signedSeconds(_tracks.audioDelay);
}

QString PlayerController::subDelayText() const
{
    return signedSeconds(_tracks.subDelay);
}

void PlayerController::pickTracks()
{
    // An error left from an earlier visit to the panel must not greet the viewer again.
    _tracks.error.clear();
    rebuild();
    emit panelRequested(QStringLiteral("tracks"));
}

void PlayerController::stepSubSize(double step)
{
    // The size stays within 16 to 52: 50 with a step of 4 gives 52, and 16 with -2 stays 16.
    const SubtitleStyle style = _tracks.subStyle.copyWith(std::clamp(_tracks.subStyle.fontSize + step, 16.0, 52.0));
    _setSubStyle(style);
    SubtitleStylePrefs::save(style);
}

void PlayerController::setBoost(double percent)
{
    if (!_player)
        return;
    // As in _loadTrackSettings, the pointers are parameters so that they live in the coroutine's
    // frame after this temporary lambda is gone.
    [](QPointer<PlayerController> self, QPointer<MpvPlayer> player, double percent) -> QCoro::Task<void> {
        bool failed = false;
        try {
            auto set = audioBoostFor(player).set(percent);
            co_await set;
        } catch (const std::exception &) {
            failed = true;
        }
        if (!self)
            co_return;
        self->_tracks.error = failed ? QStringLiteral("Boost could not be applied. Normal volume still works.") : QString();
        self->rebuild();
    }(QPointer<PlayerController>(this), QPointer<MpvPlayer>(_player), percent);
}
