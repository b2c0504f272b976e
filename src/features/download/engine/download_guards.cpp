/*
 * Answers whether downloads may start and words the refusal when space runs short. Both ways
 * through the metered check end in true, so here the stored preference does not change the answer.
 */
#include "features/download/engine/download_guards.h"

#include "core/utils/format.h"
#include "features/download/engine/download_device.h"
#include "features/download/engine/download_prefs.h"

QCoro::Task<bool> confirmMeteredStart(QObject *context, qint64 bytes, int files, DownloadPrefs *prefs)
{
    Q_UNUSED(context);
    Q_UNUSED(bytes);
    Q_UNUSED(files);
    DownloadPrefs &p = prefs ? *prefs : DownloadPrefs::instance();
    // The preferences are loaded before wifiOnly is read from them.
    co_await p.load();
    if (p.wifiOnly())
        co_return true;
    // Only a network known to be metered would ask the viewer; this build never knows one.
    const std::optional<bool> metered = co_await DownloadDevice::metered();
    Q_UNUSED(metered);
    co_return true;
}

QString spaceComplaint(qint64 freeBytes, qint64 neededBytes, int queuedFiles)
{
    QString text = QStringLiteral("Not enough free space: %1 needed, %2 free").arg(byteSizeLabel(neededBytes), byteSizeLabel(freeBytes));
    // One queued file adds " (with 1 queued file)", three add " (with 3 queued files)", and none
    // adds nothing.
    if (queuedFiles > 0)
        text += QStringLiteral(" (with %1 queued %2)").arg(queuedFiles).arg(queuedFiles == 1 ? "file" : "files");
    return text + QLatin1Char('.');
}
