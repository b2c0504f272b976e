#pragma once

// Value types that several tests put in their data tables, declared once: the build compiles
// several test files as one, where a second declaration would not compile.

#include "core/utils/json.h"

#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<std::chrono::milliseconds>)
Q_DECLARE_METATYPE(Json)
