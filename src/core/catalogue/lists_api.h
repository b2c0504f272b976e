#pragma once

#include "core/api/api_client.h"
#include "core/catalogue/list_records.h"

#include <QCoroTask>
#include <QString>

// "/api/lists/public" with "type", "sort", "limit" = 24 (the lists page chooses the values).
// Every entry of "items" must be a list object, else the call fails.
QCoro::Task<ApiListPage> fetchPublicLists(QString sort, QString type, ApiClient &client = api());

// "/api/lists/<id>" with "limit" = 60; an answer that is not an object raises ApiException
// "List not found" with status 404. `fresh` reads the service itself, once, past the memory and
// catalogue caches (which would answer with the titles from before the owner's own changes).
QCoro::Task<ApiListDetail> fetchListDetail(qint64 listId, ApiClient &client = api(), bool fresh = false);
