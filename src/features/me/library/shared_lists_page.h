#pragma once

#include "core/catalogue/own_lists_api.h"

#include <QMetaType>

#include <memory>

// One page of own lists as the Me screen hands it on: a new object for every load, so the
// preview can tell a fresh page from the one it already adopted.
using SharedListsPage = std::shared_ptr<const MyListsPage>;
Q_DECLARE_METATYPE(SharedListsPage)
