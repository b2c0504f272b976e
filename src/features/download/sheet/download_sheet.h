#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

// Opens the download sheet of a title as a modal bottom sheet on the root navigator and completes
// when it closes. posterUrl goes with every download started from it.
QCoro::Task<void> showDownloadSheet(QQuickItem *context, qint64 contentId, bool isSeries, std::optional<QString> posterUrl,
                                    std::optional<int> runtimeMinutes, QString title);

// Hands the download sheet to the layers below that open it (the poster actions' download
// button, the title page). Start-up calls it once; a second call changes nothing.
void installDownloadEntryPoints();
