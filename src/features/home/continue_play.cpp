/*
 * Resumes an entry from its finished download if there is one, else by streaming. The lookup takes
 * the episode and season along, so a series resumes with the right file.
 */
#include "features/home/continue_play.h"

#include "features/download/local_copy.h"
#include "features/player/open_player.h"
#include "features/player/stream_launcher.h"

#include <QPointer>
#include <QQuickItem>

QCoro::Task<void> resumeContinueEntry(QQuickItem *card, ContinueEntry entry)
{
    const QPointer<QQuickItem> shown(card);
    LocalCopyQuery query;
    query.episodeIndex = entry.episodeIndex;
    query.episodeLabel = entry.episodeLabel;
    query.seasonKey = entry.seasonKey;
    const std::optional<LocalCopy> copy = co_await finishedLocalCopy(entry.contentId, query);
    // The card may have been destroyed, hidden or taken off its window during the lookup; then no
    // player opens.
    if (!shown || !shown->window() || !shown->isVisible())
        co_return;
    if (!copy) {
        const std::optional<QString> image = entry.poster ? entry.poster : entry.backdrop;
        co_await startStream(shown, entry.contentId, image, entry.title);
        co_return;
    }
    // The copy's own poster comes first, then the entry's poster, then its backdrop.
    const std::optional<QString> image = copy->poster ? copy->poster : entry.poster ? entry.poster : entry.backdrop;
    PlayerRequest request;
    request.local = LocalPlayback{copy->path, copy->isSeries, copy->expectedBytes, copy->run};
    const std::optional<qint64> contentId = copy->contentId;
    co_await openPlayer(shown, contentId, image, copy->title, request);
}
