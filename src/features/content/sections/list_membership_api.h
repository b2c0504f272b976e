#pragma once

#include "core/api/api_client.h"

#include <QCoroTask>
#include <QSet>

// GET "/api/lists/content/<id>": the viewer's lists holding the title, from "listIds" of an
// object answer (any other answer: none). A number is truncated, a text parsed as a whole
// number; anything else is skipped; duplicates collapse. A "listIds" that is not a list fails.
QCoro::Task<QSet<qint64>> fetchListsContaining(qint64 contentId, ApiClient &client = api());
QSet<qint64> listIdsFrom(const Json &answer);
