/*
 * Connects the home page's reads to the fetchers of the shared API client and lets one of them be
 * replaced for the whole process. production() fills the set with lambdas, and its recommendations
 * lambda looks up the replacement on each call, so setRecommendations also reaches sets handed out
 * earlier. warmHome() runs apart from those sets, in the background, and uses the request only to
 * prime the client: the answer is dropped.
 */
#include "features/home/home_loaders.h"

#include "core/api/api_client.h"
#include "core/api/catalogue_cache.h"
#include "core/catalogue/home_api.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/home/home_page_order.h"

namespace {

std::function<QCoro::Task<NextWatchData>()> &recommendationsSlot()
{
    // Local to the function, so it is constructed on the first call, whatever the order of static
    // initialisation.
    static std::function<QCoro::Task<NextWatchData>()> slot;
    return slot;
}

QCoro::Task<ContentSlices> topRatedSliced(int limit)
{
    const ApiPage page = co_await fetchTopRated(limit);
    co_return sliceByType(page.items);
}

QCoro::Task<void> askForHome()
{
    const QString path = QStringLiteral("/api/home");
    try {
        // With the answer stored on disk the page is served from there at once, and revalidates
        // it itself: nothing to ask for ahead then.
        CatalogueCache &stored = CatalogueCache::instance();
        auto loading = stored.load();
        // Awaited before the check below, so that peek() runs on a cache that has finished
        // loading.
        co_await std::move(loading);
        if (stored.peek(api().uri(path).toString(QUrl::FullyEncoded)))
            co_return;
        auto reading = api().getJsonShared(path);
        co_await std::move(reading);
    } catch (...) {
        // The page asks again and shows its own failure.
    }
}

} // namespace

HomeLoaders HomeLoaders::production()
{
    HomeLoaders loaders;
    loaders.home = [] { return fetchHome(); };
    loaders.recommendations = [] {
        // An empty slot, the initial state and the one nullptr restores, falls through to
        // fetchNextWatch().
        const auto &slot = recommendationsSlot();
        return slot ? slot() : fetchNextWatch();
    };
    loaders.trending = [](int limit, QString window) { return fetchTrending(limit, std::move(window)); };
    loaders.latest = [](int limit) { return fetchLatest(limit); };
    loaders.topRated = [](int limit) { return topRatedSliced(limit); };
    loaders.watchType = [](QString slug, int limit) { return fetchWatchType(std::move(slug), limit); };
    loaders.watchTypePage = [](QString slug, int limit) { return fetchWatchTypePage(std::move(slug), limit); };
    loaders.clearCache = [] { api().clearCache(); };
    return loaders;
}

void HomeLoaders::setRecommendations(std::function<QCoro::Task<NextWatchData>()> loader)
{
    recommendationsSlot() = std::move(loader);
}

void HomeLoaders::warmHome()
{
    runInBackground(askForHome(), lcApi, "home answer not asked for ahead");
}
