/*
 * Turns the player's tracks into rows of audio and subtitle choices, keeps the panel's state while
 * it is open, and carries taps back to the player screen. openTracksPanel fills TracksPanelArgs
 * with starting values and callbacks, through which TracksPanelState reaches the screen. Rows are
 * rebuilt at construction and on signals from the player and the screen. A track pick closes the
 * route with a TracksPanelResult, which the coroutine at the end applies after the close; delays,
 * style and added files go through the callbacks instead. QPointers guard the waits, which can
 * outlast the panel or the screen.
 */
#include "features/player/widgets/tracks_panel.h"

#include "core/navigation/navigator.h"
#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "features/player/data/language_codes.h"
#include "features/player/data/subtitle_style_prefs.h"
#include "features/player/data/track_labels.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_sheets.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

const QString kPickerFailed = QStringLiteral("Could not open the file picker.");

struct PaletteColor {
    const char *name;
    quint32 argb;
};
constexpr PaletteColor kPalette[] = {
    {"White", 0xFFFFFFFF}, {"Cream", 0xFFF4E4A6}, {"Yellow", 0xFFFFD54A}, {"Mint", 0xFF7EE8B2}, {"Blue", 0xFF5AB8FF},
    {"Purple", 0xFFC792EA}, {"Pink", 0xFFFF6B8A}, {"Grey", 0xFFB0B0B0}, {"Red", 0xFFFF5252},
};

// The labels keep the order of tracks, and callers use labels[i] for tracks[i]. The titles go
// along in the same order for the step that separates equal labels.
QStringList labelsOf(const QList<PlayerTrack> &tracks)
{
    QStringList labels, titles;
    for (const PlayerTrack &t : tracks) {
        labels.append(trackLabel(t));
        titles.append(t.title);
    }
    return disambiguateTrackLabels(labels, titles);
}

// Holds just what the view draws. rebuildRows compares these maps to decide whether to signal, so
// a new visible field of a row must be added here too, or its change would go unnoticed.
QVariantMap rowModel(const TracksPanelRow &row)
{
    return {{QStringLiteral("label"), row.label},
            {QStringLiteral("selected"), row.selected},
            {QStringLiteral("enabled"), row.enabled}};
}

} // namespace

QString timingDelayLabel(double seconds)
{
    // std::round takes halves away from zero.
    const qint64 tenths = qint64(std::round(seconds * 10));
    // The sign comes from the rounded tenths and not from seconds: -0.04 gives 0 tenths and reads
    // "0.0s" without a minus, while 1.25 gives 13 tenths and reads "+1.3s".
    const QString sign = tenths >= 1 ? QStringLiteral("+") : tenths < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(double(std::llabs(tenths)) / 10, 'f', 1) + QLatin1Char('s');
}

double stepTimingDelay(double seconds, int step)
{
    // Rounding first puts a delay that is off the grid back on whole tenths: 0.26 with step 1
    // becomes (3 + 1) / 10 = 0.4. It also keeps repeated presses from piling up the binary error
    // of 0.1. A step up from 10.0 gives 10.1, which the clamp returns to 10.0.
    const double next = (std::round(seconds * 10) + step) / 10;
    return std::clamp(next, -kTimingDelayLimit, kTimingDelayLimit);
}

// Has two layouts. With at most one choice, each track is a row in list order. With more, the rows
// follow the order of the choices, mixing tracks of this file with language rows, and the tracks
// that no choice covered come last.
QList<TracksPanelRow> tracksPanelAudioRows(const QList<PlayerTrack> &tracks, const PlayerTrack &current,
                                           const QList<AudioChoice> &choices,
                                           const std::optional<QString> &audioLanguage)
{
    const QStringList labels = labelsOf(tracks);
    const bool listed = std::any_of(tracks.cbegin(), tracks.cend(), [&](const PlayerTrack &t) { return t.id == current.id; });
    // q is the language taken to be in force. audioLanguage stands in only when the current track
    // has no known language and is not in the list either; a listed track without a language
    // leaves q empty.
    std::optional<QString> q = canonicalLanguage(current.language);
    if (!q && !listed)
        q = audioLanguage;
    // When the current track is not in the list, the first track in language q gets the mark in
    // its place. If q matches the second and third of three tracks, fallback is 1.
    int fallback = -1;
    if (!listed && q)
        for (qsizetype i = 0; i < tracks.size(); ++i)
            if (canonicalLanguage(tracks[i].language) == *q) {
                fallback = int(i);
                break;
            }
    const auto trackRow = [&](qsizetype i, const QString &label, bool allowFallback) {
        TracksPanelRow row;
        row.label = label;
        row.selected = tracks[i].id == current.id || (allowFallback && i == fallback);
        row.action = TracksPanelRow::Action::audio;
        row.track = tracks[i];
        return row;
    };
    QList<TracksPanelRow> rows;
    if (choices.size() <= 1) {
        for (qsizetype i = 0; i < tracks.size(); ++i)
            rows.append(trackRow(i, labels[i], true));
        return rows;
    }
    // Remembers which tracks already have a row, so that the last loop adds just the rest.
    QList<bool> drawn(tracks.size(), false);
    for (const AudioChoice &choice : choices) {
        if (choice.inCurrentFile) {
            QList<qsizetype> indices;
            for (qsizetype i = 0; i < tracks.size(); ++i)
                if (canonicalLanguage(tracks[i].language) == choice.code)
                    indices.append(i);
            for (const qsizetype i : indices) {
                // A language's only track takes the label of the choice; two or more keep their
                // own, since one shared label would not tell them apart.
                rows.append(trackRow(i, indices.size() == 1 ? choice.label : labels[i], true));
                drawn[i] = true;
            }
        } else if (choice.option) {
            // If the same language is also in the file, its track rows carry the mark, and this
            // row stays unmarked so that the language is not shown as selected twice.
            const bool inFile = std::any_of(choices.cbegin(), choices.cend(), [&](const AudioChoice &c) {
                return c.inCurrentFile && c.code == choice.code;
            });
            TracksPanelRow row;
            row.label = choice.label;
            row.selected = q == choice.code && !inFile;
            row.action = TracksPanelRow::Action::language;
            row.choice = choice;
            rows.append(row);
        }
    }
    // Tracks whose language no in-file choice named still need a row to be reachable. They are
    // marked only when their id is the current one: a fallback mark could double that of a
    // language row, as when q is offered as an option while the file's own track in q has no
    // in-file choice.
    for (qsizetype i = 0; i < tracks.size(); ++i)
        if (!drawn[i])
            rows.append(trackRow(i, labels[i], false));
    return rows;
}

QList<TracksPanelRow> tracksPanelSubtitleRows(const QList<PlayerTrack> &tracks, const PlayerTrack &current,
                                              const QStringList &subtitleLanguages)
{
    const QStringList labels = labelsOf(tracks);
    // "auto" has no row of its own, so the mark goes to the track it resolves to, or to none if it
    // resolves to nothing.
    std::optional<PlayerTrack> automatic;
    if (current.id == QLatin1String("auto"))
        automatic = resolveAutoSubtitle(tracks, subtitleLanguages);
    QList<TracksPanelRow> rows;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        TracksPanelRow row;
        row.track = tracks[i];
        // Picture subtitles are listed but cannot be picked: the row is disabled and keeps the
        // action none, so tapSubtitle ignores it. It is not marked as selected either.
        if (isPictureSubtitle(tracks[i])) {
            row.label = labels[i] + QStringLiteral(" · Picture");
            row.enabled = false;
        } else {
            row.label = labels[i];
            row.selected = current.id == QLatin1String("auto") ? automatic && automatic->id == tracks[i].id
                                                               : subtitleRowSelected(tracks[i], current);
            row.action = TracksPanelRow::Action::subtitle;
        }
        rows.append(row);
    }
    return rows;
}

QCoro::Task<std::optional<PickedFile>> pickSubtitleFile()
{
    auto pick = FilePick::instance().once([]() -> QCoro::Task<std::optional<QString>> {
        auto file = QuickFilePicker::instance().pickFile(PickRequest{QStringLiteral("Add subtitle"), {}, {}});
        co_return co_await file;
    });
    const std::optional<QString> path = co_await pick;
    // No path means nothing was chosen. Exceptions are not caught here; they pass to the awaiting
    // _addSubtitle, which turns them into a message.
    if (!path)
        co_return std::nullopt;
    co_return readPickedSubtitle(*path);
}

// _args is declared first in the class and so is initialised first, which lets the style, the
// delays and the dialogue switch be copied from it after the move. From then on the members hold
// the live values, and those in _args are not read again.
TracksPanelState::TracksPanelState(TracksPanelArgs args, QObject *parent)
    : QObject(parent), _args(std::move(args)), _picker(pickSubtitleFile), _style(_args.style), _delay(_args.subDelay),
      _audioDelay(_args.audioDelay), _dialogueOnly(_args.dialogueOnly)
{
    if (_args.player) {
        connect(_args.player, &MpvPlayer::trackListChanged, this, &TracksPanelState::rebuildRows);
        // A track picked from the library or a file is in force only once the engine has taken
        // it, which may be after the list already showed it: the mark follows that too.
        connect(_args.player, &MpvPlayer::currentTracksChanged, this, &TracksPanelState::rebuildRows);
    }
    rebuildRows();
}

TracksPanelState::~TracksPanelState() = default;

void TracksPanelState::rebuildRows()
{
    QList<PlayerTrack> audio, subtitles;
    PlayerTrack currentAudio = PlayerTrack::autoTrack();
    PlayerTrack currentSubtitle = PlayerTrack::autoTrack();
    if (MpvPlayer *player = _args.player) {
        for (const PlayerTrack &t : player->audioTracks())
            if (!t.isPseudo())
                audio.append(t);
        // Only "auto" is dropped here. "no" stays, as it is the row that turns subtitles off.
        for (const PlayerTrack &t : player->subtitleTracks())
            if (t.id != QLatin1String("auto"))
                subtitles.append(t);
        currentAudio = player->currentAudio();
        // The screen's answer comes first, since it also takes into account whether subtitles are
        // shown; the player's own track is used only without that callback.
        currentSubtitle = _args.currentSubtitle ? _args.currentSubtitle() : player->currentSubtitle();
    }
    // What the view shows now must be taken before the assignments below replace it, or there
    // would be nothing to compare with.
    const QVariantList audioBefore = audioRowsModel();
    const QVariantList subtitlesBefore = subtitleRowsModel();
    const bool hadSubtitleTracks = _hasSubtitleTracks;
    const bool hadPicture = _anyPicture;
    _audioRows = tracksPanelAudioRows(audio, currentAudio, _args.audioChoices, _args.audioLanguage);
    _hasSubtitleTracks = std::any_of(subtitles.cbegin(), subtitles.cend(),
                                     [](const PlayerTrack &t) { return t.id != QLatin1String("no"); });
    _anyPicture = std::any_of(subtitles.cbegin(), subtitles.cend(), [](const PlayerTrack &t) { return isPictureSubtitle(t); });
    // "no" alone makes no list: without a real subtitle track the rows stay empty.
    _subtitleRows = _hasSubtitleTracks ? tracksPanelSubtitleRows(subtitles, currentSubtitle, _args.subtitleLanguages)
                                       : QList<TracksPanelRow>{};
    // The rows hold the tracks their taps pick, which are always the new ones; the view is
    // redrawn only when what it shows changed.
    if (_builtRows && audioRowsModel() == audioBefore && subtitleRowsModel() == subtitlesBefore
        && hadSubtitleTracks == _hasSubtitleTracks && hadPicture == _anyPicture)
        return;
    // The first build signals even if its rows equal the empty lists the object started with.
    _builtRows = true;
    emit rowsChanged();
}

void TracksPanelState::setShowAppearance(bool on)
{
    if (_showAppearance == on)
        return;
    _showAppearance = on;
    emit changed();
}

void TracksPanelState::setAudioTab(bool on)
{
    if (_audioTab == on)
        return;
    _audioTab = on;
    emit changed();
}

QVariantList TracksPanelState::audioRowsModel() const
{
    QVariantList out;
    for (const TracksPanelRow &row : _audioRows)
        out.append(rowModel(row));
    return out;
}

QVariantList TracksPanelState::subtitleRowsModel() const
{
    QVariantList out;
    for (const TracksPanelRow &row : _subtitleRows)
        out.append(rowModel(row));
    return out;
}

// The rows keep the order of libraryTracks, because pickLibrary uses the row's index in that list.
// A row shows as loading while its key equals _loadingKey.
QVariantList TracksPanelState::libraryRows() const
{
    QVariantList out;
    for (const CatalogueSubTrack &t : _args.libraryTracks)
        out.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("From library · ") + catalogueSubName(t.language)},
                               {QStringLiteral("loading"), _loadingKey == t.key}});
    return out;
}

// argb goes out as a double because a value such as 0xFFFFFFFF (4294967295) does not fit a signed
// 32-bit int, while a double holds every 32-bit value exactly. fromRgba keeps the alpha byte,
// which the plain QColor constructor would ignore.
QVariantList TracksPanelState::palette() const
{
    QVariantList out;
    for (const PaletteColor &c : kPalette)
        out.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(c.name)},
                               {QStringLiteral("color"), QColor::fromRgba(c.argb)},
                               {QStringLiteral("argb"), double(c.argb)}});
    return out;
}

QObject *TracksPanelState::playerObject() const
{
    return _args.player.data();
}

// The route is called by method name, so the compiler does not check the call: the route needs an
// invokable finish that takes one QVariant. Once the route is gone the pick is dropped.
void TracksPanelState::finish(const TracksPanelResult &result)
{
    if (_route)
        QMetaObject::invokeMethod(_route, "finish", Q_ARG(QVariant, QVariant::fromValue(result)));
}

void TracksPanelState::dismiss()
{
    if (_route)
        QMetaObject::invokeMethod(_route, "dismiss");
}

// An index outside the current rows is ignored. The row is copied, so it stays valid even if
// closing the route rebuilds the rows or deletes this object.
void TracksPanelState::tapAudio(int index)
{
    if (index < 0 || index >= _audioRows.size())
        return;
    const TracksPanelRow row = _audioRows[index];
    if (row.action == TracksPanelRow::Action::audio) {
        finish({row.track, std::nullopt});
    } else if (row.action == TracksPanelRow::Action::language && row.choice) {
        // The callback is copied out before dismiss() because _args lives in this object, which
        // closing may delete. No member may be used after that call.
        const auto onLanguage = _args.onAudioLanguage;
        dismiss();
        if (onLanguage)
            onLanguage(*row.choice);
    }
}

void TracksPanelState::tapSubtitle(int index)
{
    if (index < 0 || index >= _subtitleRows.size())
        return;
    const TracksPanelRow row = _subtitleRows[index];
    if (row.enabled && row.action == TracksPanelRow::Action::subtitle)
        finish({std::nullopt, row.track});
}

void TracksPanelState::pickLibrary(int index)
{
    if (index >= 0 && index < _args.libraryTracks.size())
        _pickLibrary(_args.libraryTracks[index]);
}

// Loads one library subtitle at a time: while _loadingKey is set, further picks are dropped. The
// entry is taken by value, so it lives in the coroutine frame and does not depend on the caller's
// list.
QCoro::Task<void> TracksPanelState::_pickLibrary(CatalogueSubTrack entry)
{
    if (_loadingKey || !_args.onLibraryPick)
        co_return;
    QPointer<TracksPanelState> self(this);
    _loadingKey = entry.key;
    _message.reset();
    emit changed();
    auto pick = _args.onLibraryPick(entry);
    const std::optional<QString> error = co_await pick;
    // The panel can be deleted during the wait, so no member may be touched before this check.
    if (!self)
        co_return;
    _loadingKey.reset();
    // The callback gives an error text, or none on success, which leaves the message empty. The
    // panel stays open in both cases, unlike after an added file.
    _message = error;
    emit changed();
}

void TracksPanelState::addSubtitle()
{
    _addSubtitle();
}

// Waits twice, first for the chooser and then for onAdd. _adding covers only the second wait;
// while the chooser is open, another call gets no file from pickSubtitleFile and ends without
// adding one.
QCoro::Task<void> TracksPanelState::_addSubtitle()
{
    if (_adding)
        co_return;
    QPointer<TracksPanelState> self(this);
    _message.reset();
    emit changed();
    std::optional<PickedFile> picked;
    // addSubtitle does not await this task, so a failure has to be caught here to reach the
    // viewer. The panel may be gone by then, hence the check of self in the handler too.
    try {
        auto pick = _picker();
        picked = co_await pick;
    } catch (const std::exception &) {
        if (self) {
            _message = kPickerFailed;
            emit changed();
        }
        co_return;
    }
    if (!self || !picked)
        co_return;
    // The file is checked before onAdd, so one with a problem shows its message and is not handed
    // to the screen.
    if (const auto problem = subtitleFileProblem(picked->name, picked->bytes, picked->size)) {
        _message = problem;
        emit changed();
        co_return;
    }
    if (!_args.onAdd)
        co_return;
    _adding = true;
    emit changed();
    auto add = _args.onAdd(subtitleTrackFor(*picked));
    const std::optional<QString> error = co_await add;
    if (!self)
        co_return;
    _adding = false;
    _message = error;
    emit changed();
    if (!error)
        dismiss(); // the screen has switched to the new track already
}

// The value is stored and signalled first, so the panel already shows it when the screen's
// callback runs. It is taken as given: the limit is applied in stepTimingDelay, before this call.
void TracksPanelState::_setDelay(double seconds)
{
    _delay = seconds;
    emit changed();
    if (_args.onSubDelay)
        _args.onSubDelay(seconds);
}

void TracksPanelState::_setAudioDelay(double seconds)
{
    _audioDelay = seconds;
    emit changed();
    if (_args.onAudioDelay)
        _args.onAudioDelay(seconds);
}

void TracksPanelState::stepDelay(int step)
{
    _setDelay(stepTimingDelay(_delay, step));
}

void TracksPanelState::stepAudioDelay(int step)
{
    _setAudioDelay(stepTimingDelay(_audioDelay, step));
}

void TracksPanelState::toggleDialogueOnly()
{
    _dialogueOnly = !_dialogueOnly;
    emit changed();
    if (_args.onDialogueOnly)
        _args.onDialogueOnly(_dialogueOnly);
}

// Works once per panel: nothing sets _reported back, so repeated taps send no second report.
void TracksPanelState::report()
{
    if (_reported)
        return;
    _reported = true;
    emit changed();
    if (_args.onReport)
        _args.onReport(PlaybackProblem::SubtitleDrift);
}

void TracksPanelState::_setStyle(const SubtitleStyle &style)
{
    _style = style;
    emit changed();
    if (_args.onStyle)
        _args.onStyle(style);
}

// An unchanged value is dropped, so a slider that merely repeats its value does not call the
// screen. The change applies at once but is not written to the preferences; saveStyle does that
// separately, which spares a write for each movement of a drag.
void TracksPanelState::setFontSize(double value)
{
    if (value != _style.fontSize)
        _setStyle(_style.copyWith(value));
}

void TracksPanelState::setBackgroundOpacity(double value)
{
    if (value != _style.backgroundOpacity)
        _setStyle(_style.copyWith(std::nullopt, value));
}

void TracksPanelState::setLift(double value)
{
    if (value != _style.lift)
        _setStyle(_style.copyWith(std::nullopt, std::nullopt, value));
}

void TracksPanelState::saveStyle()
{
    SubtitleStylePrefs::save(_style); // not awaited: a failed write is ignored
}

// A swatch is a single tap with no drag end to wait for, so the colour is applied and saved
// together. rgba() gives the same alpha-first layout as the palette's argb.
void TracksPanelState::pickColor(const QColor &color)
{
    _setStyle(_style.copyWith(std::nullopt, std::nullopt, std::nullopt, quint32(color.rgba())));
    saveStyle();
}

// Puts back the style and the subtitle delay; the audio delay is left alone. The default style is
// saved too, and the delay callback runs only if there was a delay to clear.
void TracksPanelState::resetStyle()
{
    _setStyle(SubtitleStyle::defaults());
    SubtitleStylePrefs::save(SubtitleStyle::defaults());
    if (_delay != 0)
        _setDelay(0);
}

// ---- opening it from the player screen ----

QObject *openTracksPanel(QQuickItem *context, QQmlComponent *component, PlayerController *controller)
{
    if (!component || !controller || !controller->player())
        return nullptr;
    QPointer<PlayerController> screen(controller);
    MpvPlayer *player = controller->player();
    TracksPanelArgs args;
    args.player = player;
    // While subtitles are hidden the player can still have a track selected. Answering noTrack()
    // then puts the mark on the "no" row instead of on a track the viewer does not see.
    args.currentSubtitle = [screen, p = QPointer<MpvPlayer>(player)]() {
        if (!screen || !p || !screen->subsVisible())
            return PlayerTrack::noTrack();
        return p->currentSubtitle();
    };
    args.onAdd = [screen](PlayerTrack track) -> QCoro::Task<std::optional<QString>> {
        if (!screen)
            co_return std::nullopt;
        auto add = screen->_addSubtitle(std::move(track));
        co_return co_await add;
    };
    args.libraryTracks = controller->catalogueSubs();
    args.onLibraryPick = [screen](CatalogueSubTrack track) -> QCoro::Task<std::optional<QString>> {
        if (!screen)
            co_return std::nullopt;
        auto pick = screen->_pickCatalogueSub(std::move(track));
        co_return co_await pick;
    };
    args.subtitleLanguages = controller->subtitleLanguages();
    args.dialogueOnly = controller->dialogueOnly();
    args.onDialogueOnly = [screen](bool on) {
        if (screen)
            screen->_setDialogueOnly(on);
    };
    args.style = controller->subStyle();
    args.onStyle = [screen](SubtitleStyle style) {
        if (screen)
            screen->_setSubStyle(style);
    };
    args.subDelay = controller->subDelay();
    args.onSubDelay = [screen](double seconds) {
        if (screen)
            screen->_setSubDelay(seconds);
    };
    args.audioDelay = controller->audioDelay();
    args.onAudioDelay = [screen](double seconds) {
        if (screen)
            screen->_setAudioDelay(seconds);
    };
    args.audioChoices = controller->_audioChoices();
    args.audioLanguage = controller->_audioLanguageInForce();
    args.onAudioLanguage = [screen](AudioChoice choice) {
        if (screen)
            screen->_pickAudioLanguage(std::move(choice));
    };
    args.onReport = [screen](PlaybackProblem problem) {
        if (screen)
            screen->reportPlaybackProblem(problem);
    };

    int route = -1;
    PlayerPanelOutcome *heard = nullptr;
    // The builder captures this function's locals by reference and moves args away, so it has to
    // run before openPlayerPanel returns, and no more than once.
    QObject *layer = openPlayerPanel(
        context,
        [&](QQuickItem *slot, QObject *routeObject) -> QQuickItem * {
            auto *state = new TracksPanelState(std::move(args));
            state->setRoute(routeObject);
            // Whether subtitles show at all is the screen's: the "Off" mark follows it.
            if (screen)
                QObject::connect(screen, &PlayerController::viewChanged, state, &TracksPanelState::refreshRows);
            // A component without a creation context of its own falls back to the root context of
            // the slot's engine.
            QQmlContext *creation = component->creationContext() ? component->creationContext()
                                                                  : qmlEngine(slot)->rootContext();
            // Initial properties are set before the panel's bindings are first evaluated, so these
            // can rely on panelState from the start.
            QObject *panel = component->createWithInitialProperties(
                {{QStringLiteral("parent"), QVariant::fromValue(slot)},
                 {QStringLiteral("panelState"), QVariant::fromValue(static_cast<QObject *>(state))}},
                creation);
            auto *item = qobject_cast<QQuickItem *>(panel);
            // Reached when creation failed or the root object is not a QQuickItem. Nothing owns
            // the two objects yet, so both are deleted by hand, the panel first because it refers
            // to the state.
            if (!item) {
                delete panel;
                delete state;
                return nullptr;
            }
            item->setParent(slot);
            // The slot owns the item and the item owns the state, so the state goes away with the
            // panel, and coroutines still waiting find their QPointer empty.
            state->setParent(item);
            return item;
        },
        264, &route, &heard);
    if (!layer)
        return nullptr;
    // The screen applies the track the panel closes with.
    [](std::unique_ptr<PlayerPanelOutcome> heard, QPointer<PlayerController> screen, int route,
       QPointer<Navigator> navigator) -> QCoro::Task<void> {
        // The coroutine owns heard and must keep it until the route has closed, when its value is
        // read. As the lambda object does not outlive the statement, everything is passed as
        // parameters and nothing is captured.
        if (!navigator)
            co_return;
        auto closed = navigator->result(route);
        co_await closed;
        const std::optional<QVariant> outcome = heard->value();
        // Closing without a pick leaves no TracksPanelResult and ends here, as does a screen that
        // went away in the meantime.
        if (!screen || !outcome || !outcome->canConvert<TracksPanelResult>())
            co_return;
        const TracksPanelResult result = outcome->value<TracksPanelResult>();
        // The taps fill just one of the two tracks; the empty one stands for no pick of that kind.
        auto apply = screen->_applyTrackPick(result.audio, result.subtitle);
        co_await apply;
    }(std::unique_ptr<PlayerPanelOutcome>(heard), screen, route, QPointer<Navigator>(Navigator::rootOf(context)));
    return layer;
}

#include "moc_tracks_panel.cpp"
