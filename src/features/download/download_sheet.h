#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

// Opens the download sheet of a title over the whole window and completes when it closes. Until
// the download sheet lands, it is a page that names the title.
QCoro::Task<void> showDownloadSheet(QQuickItem *context, qint64 contentId, bool isSeries, std::optional<QString> posterUrl,
                                    std::optional<int> runtimeMinutes, QString title);
