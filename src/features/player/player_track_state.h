#pragma once

#include "features/player/data/catalogue_subs.h"
#include "features/player/data/subtitle_style.h"
#include "features/player/data/track_choice.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// The audio and subtitle choices of one player screen: the audio language and whether the viewer
// pinned it, the delays, the subtitle the viewer added and the subtitle settings, the service's
// library subtitles listed, and the steps that wait for a new open's track list. The screen's
// tracks part (player_tracks.cpp, player_subtitles.cpp) moves it; the view reads it.
struct TrackState
{
    QString audioLanguage = QStringLiteral("eng");
    bool audioPinned = false;
    // The audio tracks of the last track list, to tell a new list from the same one again.
    QString audioSignature;
    double audioDelay = 0.0;
    // The sync check's correction, applied with the viewer's own audio delay.
    double syncCorrection = 0.0;
    bool subsVisible = false;
    // The subtitle file the viewer added (or the library subtitle picked), added again after a reopen.
    std::optional<PlayerTrack> subtitle;
    QStringList subtitleLanguages;
    double subDelay = 0.0;
    bool dialogueOnly = false;
    QString subCodepage = QStringLiteral("auto");
    SubtitleStyle subStyle = SubtitleStyle::defaults();
    QList<CatalogueSubTrack> catalogueSubs;
    int catalogueSubRun = 0;
    int subsMarginMs = 200;
    // The height the on-screen controls take from the bottom of the view.
    double bottomInset = 0;
    bool settingsLoaded = false;
    // The tracks panel's error line.
    QString error;
    // Steps that wait for the track list of a new open.
    bool audioAfterOpen = false;
    bool subtitleAfterOpen = false;
    bool firstPlaybackPending = false;
    bool subsWarmed = false;

    QColor subColor() const { return QColor::fromRgba(subStyle.color); }
    // The subtitle view's margins (left, top, right, bottom as x, y, width, height), above the
    // controls while they show.
    QRectF subsPadding(bool chromeVisible) const
    {
        const double bottom = bottomInset + (chromeVisible ? 116.0 : 18.0) + subStyle.lift;
        return QRectF(24, 0, 24, bottom);
    }
    // The audio delay in force: the viewer's and the sync check's.
    double audioDelayInForce() const { return audioDelay + syncCorrection; }
};
