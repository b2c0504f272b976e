#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"
#include "core/catalogue/home_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The reads of the home page, its rails and their "see all" pages. Each is one GET through the
// client's cached road; ApiException reaches the caller unchanged, and an answer of the wrong
// shape fails with FormatError. The client parameter is the seam for tests.

// "/api/home"; one malformed row fails the whole answer.
QCoro::Task<HomeData> fetchHome(ApiClient &client = api());

// "/api/watch-type/<slug>" with "limit"; strict rows under "content", "items" or "results", or
// a bare list. A slug that cannot be one path segment raises ApiException 404 unsent.
QCoro::Task<QList<ApiContent>> fetchWatchType(QString slug, int limit = 24,
                                              ApiClient &client = api());
// The same path read as a page: "content" (malformed rows skipped) and "total".
QCoro::Task<ApiPage> fetchWatchTypePage(QString slug, int limit, ApiClient &client = api());
// "/api/watch-type/<slug>/content" with the filters, then "limit" = 48 (a "limit" among the
// filters keeps its place with the value 48). Non-object rows are skipped but a refused title
// fails the call; an answer that is not an object gives the empty page.
QCoro::Task<ApiPage> fetchWatchTypeListing(QString slug, QueryItems filters,
                                           ApiClient &client = api());

// "/api/home/genres": "genres", else "items", else a bare list.
QCoro::Task<QList<ApiGenre>> fetchGenres(ApiClient &client = api());

// "/api/home/trending" with "window" ("day", "week", "month") then "limit"; slices in the
// answer's order, malformed rows skipped. "all" holds the whole rail.
QCoro::Task<ContentSlices> fetchTrending(int limit, QString window, ApiClient &client = api());
// "/api/home/latest" with "limit".
QCoro::Task<ContentSlices> fetchLatest(int limit, ApiClient &client = api());
// "/api/home/top-rated" with "limit".
QCoro::Task<ApiPage> fetchTopRated(int limit, ApiClient &client = api());
