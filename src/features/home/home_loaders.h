#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"
#include "features/home/next_watch_api.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// The reads behind the home page and its sections, as seams: the page and its tests use the real
// fetchers against a service; a test may swap one for its own.
struct HomeLoaders
{
    std::function<QCoro::Task<HomeData>()> home;
    // The viewer's recommendations: shelves and the progress towards them.
    std::function<QCoro::Task<NextWatchData>()> recommendations;
    std::function<QCoro::Task<ContentSlices>(int limit, QString window)> trending;
    std::function<QCoro::Task<ContentSlices>(int limit)> latest;
    // Top Rated, already cut into slices.
    std::function<QCoro::Task<ContentSlices>(int limit)> topRated;
    std::function<QCoro::Task<QList<ApiContent>>(QString slug, int limit)> watchType;
    std::function<QCoro::Task<ApiPage>(QString slug, int limit)> watchTypePage;
    // Empties the client's caches so the next reads go to the service (pull-to-refresh).
    std::function<void()> clearCache;

    // The fetchers over the one API client.
    static HomeLoaders production();
    // Replaces the process-wide recommendations loader (nullptr: the service's own).
    static void setRecommendations(std::function<QCoro::Task<NextWatchData>()> loader);
    // Asks the service for the home answer before the page exists, while the root view is made,
    // unless the catalogue cache holds it: the page's own request joins it in the client's shared
    // flight or finds it in the client's memory cache, under the same rules as any GET. A failure
    // is left to the page's request.
    static void warmHome();
};
