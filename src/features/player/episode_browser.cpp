#include "features/player/episode_browser.h"

#include <QQuickItem>

QCoro::Task<std::optional<EpisodeBrowserPick>> showEpisodeBrowser(QQuickItem *, SeriesCatalogue, qint64,
                                                                  EpisodeSeasonLoader, int, QString, QString,
                                                                  QString)
{
    // Until the browser's view exists nothing can be picked.
    co_return std::nullopt;
}
