#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

// Opens a franchise's page on the navigator nearest to context and completes when that page is
// popped; an empty slug opens nothing.
QCoro::Task<void> openFranchise(QQuickItem *context, QString name, QString slug,
                                std::optional<QString> description = std::nullopt);
