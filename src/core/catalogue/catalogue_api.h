#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/api_content.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// "/api/search" with "q" (as typed, untrimmed), "limit" = 20 and "content_type" only when a
// type is given. A text that is blank after trimming gives an empty list without a request.
// Malformed rows are skipped and logged.
QCoro::Task<QList<ApiContent>> fetchSearch(QString text, std::optional<QString> type = std::nullopt,
                                           ApiClient &client = api());

// "/api/content/browse" with the caller's query: "items" (malformed rows skipped), "total",
// "capped".
QCoro::Task<ApiPage> fetchBrowse(QueryItems query, ApiClient &client = api());
