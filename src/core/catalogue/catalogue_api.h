#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// "/api/search" with "q" (as typed, untrimmed), "limit" = 20 and "content_type" only when a
// type is given. A text that is blank after trimming gives an empty list without a request.
// Malformed rows are skipped and logged.
QCoro::Task<QList<ApiContent>> fetchSearch(QString text, std::optional<QString> type = std::nullopt,
                                           ApiClient &client = api());

// "/api/search/popular" with "limit" = 8: the terms everyone searches for, in the service's order.
// The list is the answer itself, or its "terms", "items", "popular" or "results" (the first one
// present); an element is a text or an object's "term", "query", "q" or "title". Empty texts are
// dropped, nothing else is changed. Any other shape fails the call: never a partial list.
QCoro::Task<QStringList> fetchPopularSearches(ApiClient &client = api());

// "/api/content/browse" with the caller's query: "items" (malformed rows skipped), "total",
// "capped".
QCoro::Task<ApiPage> fetchBrowse(QueryItems query, ApiClient &client = api());
