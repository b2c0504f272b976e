/*
 * Connects callers elsewhere in the app to the player's stream launcher: one function fills the
 * poster actions' start slot, the other passes a prefetch on.
 */
#include "features/player/player_entry_points.h"

#include "core/widgets/poster_action_slots.h"
#include "features/player/stream_launcher.h"

namespace {
// The owner token of the slots the player fills.
constexpr char kOwner = 0;
} // namespace

void installPlayerEntryPoints()
{
    PosterActionSlots::startStream().set(
        [](QQuickItem *view, qint64 contentId, QString posterUrl, QString title, std::function<void()> onSettled) {
            // An empty poster URL is passed on as no image at all, so startStream() does not get
            // an empty string as a picture.
            std::optional<QString> image;
            if (!posterUrl.isEmpty())
                image = std::move(posterUrl);
            return startStream(view, contentId, std::move(image), std::move(title), {{}, {}, std::move(onSettled)});
        },
        &kOwner);
}

void warmStreamCatalogue(qint64 contentId, bool isSeries)
{
    prefetchStreamCatalogue(contentId, isSeries);
}
