#pragma once

#include "core/catalogue/api_content.h"
#include "features/collection/collection_filter_state.h"

#include <QList>
#include <QString>

// The titles of a set that pass every filter of the state, in their order, then sorted by its
// sort. The input stays as it was.
QList<ApiContent> applyCollectionFilters(const QList<ApiContent> &items, const CollectionFilterState &state);

// The key titles sort by: lower-cased, Latin accents folded to their base letters (æ, œ, ß and
// þ to two), ASCII punctuation and symbols dropped; other scripts and symbols are kept as they are.
QString collectionSortKey(const QString &title);
