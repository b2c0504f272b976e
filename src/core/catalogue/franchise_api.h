#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/franchise_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// "/api/franchise/cards" with "limit" = 200: "franchises", else "items", else a bare list;
// every entry must be a franchise object, else the call fails.
QCoro::Task<QList<ApiFranchise>> fetchFranchiseCards(ApiClient &client = api());

// "/api/franchise/<slug or id>". An answer that is not an object, and a key that cannot be one
// path segment (empty, "." or ".."), raise ApiException "Franchise not found" with status 404.
QCoro::Task<ApiFranchiseDetail> fetchFranchiseDetail(QString key, ApiClient &client = api());
