#pragma once

#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// The reads behind the home page and its sections, as seams: the page and its tests use the real
// fetchers against a service; a test may swap one for its own.
struct HomeLoaders
{
    std::function<QCoro::Task<HomeData>()> home;
    // The viewer's next-watch shelves; the see-all part plugs the real one in.
    std::function<QCoro::Task<QList<ApiShelf>>()> recommendations;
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
    // Replaces the process-wide recommendations loader (nullptr: none).
    static void setRecommendations(std::function<QCoro::Task<QList<ApiShelf>>()> loader);
};
