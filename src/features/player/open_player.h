#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

// The named arguments of openPlayer for a downloaded file.
struct LocalPlayback {
    QString path;
    bool isSeries = false;
    std::optional<qint64> expectedBytes;
};

// Opens the player screen over the whole window (on the root navigator of context) and completes
// when it has closed. Until the player lands, the screen is a page that names the title.
QCoro::Task<void> openPlayer(QQuickItem *context, qint64 contentId, std::optional<QString> imageUrl, QString title,
                             std::optional<LocalPlayback> local = std::nullopt);
