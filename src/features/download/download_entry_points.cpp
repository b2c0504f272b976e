/*
 * Fills the poster actions' slot with a handler that opens the download sheet, translating the
 * slot's plain values into optional ones on the way.
 */
#include "features/download/download_entry_points.h"

#include "core/widgets/poster_action_slots.h"
#include "features/download/download_sheet.h"

namespace {
// The owner token of the slots the download part fills.
constexpr char kOwner = 0;
} // namespace

void installDownloadEntryPoints()
{
    PosterActionSlots::showDownloadSheet().set(
        [](QQuickItem *view, qint64 contentId, bool isSeries, QString posterUrl, int runtime, QString title) {
            std::optional<QString> poster;
            if (!posterUrl.isEmpty())
                poster = std::move(posterUrl);
            // A runtime of 0 or less means unknown and goes on as no value.
            std::optional<int> minutes;
            if (runtime > 0)
                minutes = runtime;
            return showDownloadSheet(view, contentId, isSeries, std::move(poster), minutes, std::move(title));
        },
        &kOwner);
}
