#pragma once

#include "core/stream/stream_catalogue.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;

// The episode the viewer picked in the browser: its index in the season shown, and that season.
struct EpisodeBrowserPick
{
    int index = 0;
    QString seasonKey;
};

// Loads a season's episodes; the player screen passes its own cached loader.
using EpisodeSeasonLoader = std::function<QCoro::Task<QList<StreamEpisode>>(QString seasonKey)>;

// The series' seasons and episodes over the playing picture. None when it closes without a pick.
QCoro::Task<std::optional<EpisodeBrowserPick>> showEpisodeBrowser(QQuickItem *context, SeriesCatalogue catalogue,
                                                                  qint64 contentId, EpisodeSeasonLoader loadSeason,
                                                                  int playingIndex, QString playingSeasonKey,
                                                                  QString seasonKey, QString title);
