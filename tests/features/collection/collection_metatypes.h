#pragma once

// The collection values the folder's tests put in QtTest tables, declared once: the folder's
// files compile in batches.

#include "features/collection/collection_filter_state.h"

#include <QMetaType>

Q_DECLARE_METATYPE(CollectionFilterState)
