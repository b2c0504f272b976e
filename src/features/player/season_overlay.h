#pragma once

#include "core/stream/stream_catalogue.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class QQuickItem;

// The seasons of a series over the whole window, the current one (by number; two missing
// numbers are equal) drawn large and scrolled to the middle. The picked season, or none when the
// viewer closes it.
QCoro::Task<std::optional<SeasonVariant>> showSeasonOverlay(QQuickItem *context, std::optional<qint64> current,
                                                            QList<SeasonVariant> seasons);
