#pragma once

#include "features/player/data/audio_choices.h"
#include "features/player/data/catalogue_subs.h"
#include "features/player/data/playback_report.h"
#include "features/player/data/subtitle_file.h"
#include "features/player/data/subtitle_style.h"
#include "features/player/data/track_choice.h"

#include <QColor>
#include <QCoroTask>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class MpvPlayer;
class PlayerController;
class QQuickItem;
class QQmlComponent;

// What the tracks panel closes with: the audio track or the subtitle track to switch to.
struct TracksPanelResult {
    std::optional<PlayerTrack> audio;
    std::optional<PlayerTrack> subtitle;
};
Q_DECLARE_METATYPE(TracksPanelResult)

// "+0.5s", "-1.2s", "0.0s": tenths rounded half away from zero.
QString timingDelayLabel(double seconds);
// One press of a delay button: to the tenth, one tenth further, within -10 .. 10 seconds.
double stepTimingDelay(double seconds, int step);
constexpr double kTimingDelayLimit = 10.0;

// One row of the tracks panel.
struct TracksPanelRow {
    enum class Action { none, audio, subtitle, language };
    QString label;
    bool selected = false;
    bool enabled = true;
    Action action = Action::none;
    PlayerTrack track;
    std::optional<AudioChoice> choice;
};

// The audio rows: tracks are the list's audio tracks without "auto" and "no".
QList<TracksPanelRow> tracksPanelAudioRows(const QList<PlayerTrack> &tracks, const PlayerTrack &current,
                                           const QList<AudioChoice> &choices,
                                           const std::optional<QString> &audioLanguage);
// The subtitle rows: tracks are the list's subtitle tracks without "auto" ("Off" first).
QList<TracksPanelRow> tracksPanelSubtitleRows(const QList<PlayerTrack> &tracks, const PlayerTrack &current,
                                              const QStringList &subtitleLanguages);

// What the player screen hands the panel when it opens it.
struct TracksPanelArgs {
    QPointer<MpvPlayer> player;
    // The subtitle track in force as the viewer sees it ("no" while none is shown).
    std::function<PlayerTrack()> currentSubtitle;
    std::function<QCoro::Task<std::optional<QString>>(PlayerTrack)> onAdd;
    QList<CatalogueSubTrack> libraryTracks;
    std::function<QCoro::Task<std::optional<QString>>(CatalogueSubTrack)> onLibraryPick;
    QStringList subtitleLanguages;
    bool dialogueOnly = false;
    std::function<void(bool)> onDialogueOnly;
    SubtitleStyle style;
    std::function<void(SubtitleStyle)> onStyle;
    double subDelay = 0;
    std::function<void(double)> onSubDelay;
    double audioDelay = 0;
    std::function<void(double)> onAudioDelay;
    QList<AudioChoice> audioChoices;
    std::optional<QString> audioLanguage;
    std::function<void(AudioChoice)> onAudioLanguage;
    std::function<void(PlaybackProblem)> onReport;
};

// The system's file chooser for one subtitle file: none when the viewer cancels or another
// chooser is open; throws when the chooser or the reading of the file fails.
QCoro::Task<std::optional<PickedFile>> pickSubtitleFile();

// The state of one open tracks panel ("Audio & Subtitles", and its "Subtitle style" page). The
// rows follow the player's track list; everything but a track pick goes to the screen at once.
class TracksPanelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player screen opens the tracks panel.")
    Q_PROPERTY(bool showAppearance READ showAppearance WRITE setShowAppearance NOTIFY changed)
    Q_PROPERTY(bool audioTab READ audioTab WRITE setAudioTab NOTIFY changed)
    Q_PROPERTY(QVariantList audioRows READ audioRowsModel NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRowsModel NOTIFY rowsChanged)
    Q_PROPERTY(bool hasSubtitleTracks READ hasSubtitleTracks NOTIFY rowsChanged)
    Q_PROPERTY(bool anyPictureSubtitle READ anyPictureSubtitle NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList libraryRows READ libraryRows NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    Q_PROPERTY(bool reported READ reported NOTIFY changed)
    Q_PROPERTY(bool dialogueOnly READ dialogueOnly NOTIFY changed)
    Q_PROPERTY(QString delayText READ delayText NOTIFY changed)
    Q_PROPERTY(QString audioDelayText READ audioDelayText NOTIFY changed)
    Q_PROPERTY(double delay READ delay NOTIFY changed)
    Q_PROPERTY(double audioDelay READ audioDelay NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(double backgroundOpacity READ backgroundOpacity NOTIFY changed)
    Q_PROPERTY(double lift READ lift NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QVariantList palette READ palette CONSTANT)
    Q_PROPERTY(QObject *player READ playerObject CONSTANT)

public:
    explicit TracksPanelState(TracksPanelArgs args, QObject *parent = nullptr);
    ~TracksPanelState() override;

    // The panel's route (its layer): a track pick finishes it, an added file dismisses it.
    void setRoute(QObject *route) { _route = route; }
    // Tests hand their own chooser.
    void setFilePicker(std::function<QCoro::Task<std::optional<PickedFile>>()> picker) { _picker = std::move(picker); }

    bool showAppearance() const { return _showAppearance; }
    void setShowAppearance(bool on);
    bool audioTab() const { return _audioTab; }
    void setAudioTab(bool on);
    const QList<TracksPanelRow> &audioRows() const { return _audioRows; }
    const QList<TracksPanelRow> &subtitleRows() const { return _subtitleRows; }
    QVariantList audioRowsModel() const;
    QVariantList subtitleRowsModel() const;
    bool hasSubtitleTracks() const { return _hasSubtitleTracks; }
    bool anyPictureSubtitle() const { return _anyPicture; }
    QVariantList libraryRows() const;
    QString message() const { return _message.value_or(QString()); }
    bool adding() const { return _adding; }
    bool reported() const { return _reported; }
    bool dialogueOnly() const { return _dialogueOnly; }
    double delay() const { return _delay; }
    double audioDelay() const { return _audioDelay; }
    QString delayText() const { return timingDelayLabel(_delay); }
    QString audioDelayText() const { return timingDelayLabel(_audioDelay); }
    const SubtitleStyle &style() const { return _style; }
    double fontSize() const { return _style.fontSize; }
    double backgroundOpacity() const { return _style.backgroundOpacity; }
    double lift() const { return _style.lift; }
    QColor color() const { return QColor::fromRgba(_style.color); }
    QVariantList palette() const;
    QObject *playerObject() const;

    Q_INVOKABLE void tapAudio(int index);
    Q_INVOKABLE void tapSubtitle(int index);
    Q_INVOKABLE void pickLibrary(int index);
    Q_INVOKABLE void addSubtitle();
    Q_INVOKABLE void stepDelay(int step);
    Q_INVOKABLE void stepAudioDelay(int step);
    Q_INVOKABLE void toggleDialogueOnly();
    Q_INVOKABLE void report();
    // The style page: a slider's change, its drag's end, a swatch, "Reset".
    Q_INVOKABLE void setFontSize(double value);
    Q_INVOKABLE void setBackgroundOpacity(double value);
    Q_INVOKABLE void setLift(double value);
    Q_INVOKABLE void saveStyle();
    Q_INVOKABLE void pickColor(const QColor &color);
    Q_INVOKABLE void resetStyle();

    // Reads the player's tracks and the ones in force afresh; the rows change (and say so) only
    // when what they show changed.
    void refreshRows() { rebuildRows(); }

    QCoro::Task<void> _addSubtitle();
    QCoro::Task<void> _pickLibrary(CatalogueSubTrack entry);
    void _setDelay(double seconds);
    void _setAudioDelay(double seconds);
    void _setStyle(const SubtitleStyle &style);

signals:
    void changed();
    void rowsChanged();

private:
    void rebuildRows();
    void finish(const TracksPanelResult &result);
    void dismiss();

    TracksPanelArgs _args;
    QPointer<QObject> _route;
    std::function<QCoro::Task<std::optional<PickedFile>>()> _picker;
    QList<TracksPanelRow> _audioRows;
    QList<TracksPanelRow> _subtitleRows;
    bool _builtRows = false;
    bool _hasSubtitleTracks = false;
    bool _anyPicture = false;
    bool _showAppearance = false;
    bool _audioTab = false;
    SubtitleStyle _style;
    double _delay = 0;
    double _audioDelay = 0;
    bool _dialogueOnly = false;
    std::optional<QString> _loadingKey;
    std::optional<QString> _message;
    bool _reported = false;
    bool _adding = false;
};

// Opens the tracks panel of the controller's player (component is a TracksPanel, given the
// state as "panelState"), applies the track it closes with, and returns the panel's layer.
QObject *openTracksPanel(QQuickItem *context, QQmlComponent *component, PlayerController *controller);
