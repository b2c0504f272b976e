#pragma once

#include "core/api/api_client.h"
#include "features/content/data/detail_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// GET "/api/content/<id>": the answer must be an object, read strictly. A catalogue path:
// it may come from the persistent cache and be revalidated behind the caller.
QCoro::Task<ContentDetail> fetchDetail(qint64 contentId, ApiClient &client = api());

// GET "/api/content/<id>/similar" with "limit" = 12: an object whose "similar" entries must all
// be objects.
QCoro::Task<QList<SimilarItem>> fetchSimilar(qint64 contentId, ApiClient &client = api());

// GET "/api/content/<id>/buttons": "buttons", else "items" of an object, or a bare list; rows of
// buttons are flattened; stray elements are skipped; buttons with a blank label are dropped.
QCoro::Task<QList<SeasonButton>> fetchSeasonButtons(qint64 contentId, ApiClient &client = api());
// The season buttons of an answer as read above (exposed for tests).
QList<SeasonButton> seasonButtonsFrom(const Json &answer);

// Telegram links on either of its hosts ("http" or "https", an optional "www.") rewritten to its
// alternative web host; any other link unchanged.
QString toTelegramWebLink(const QString &url);
