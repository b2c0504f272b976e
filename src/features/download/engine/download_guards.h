#pragma once

#include <QCoroTask>
#include <QString>

class DownloadPrefs;
class QObject;

// Asked before one or more downloads start; true means go ahead. On this desktop build the
// network is never reported metered, so nothing is asked and the answer is yes.
QCoro::Task<bool> confirmMeteredStart(QObject *context, qint64 bytes, int files = 1,
                                      DownloadPrefs *prefs = nullptr);

// The refusal text of the free-space check, given the free and needed bytes and the number of
// files already queued.
QString spaceComplaint(qint64 freeBytes, qint64 neededBytes, int queuedFiles);
