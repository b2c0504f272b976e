#include "features/download/engine/download_guards.h"

#include "features/download/engine/download_device.h"
#include "features/download/engine/download_prefs.h"

namespace {

QString sizeText(qint64 bytes)
{
    static const char *units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(std::max<qint64>(bytes, 0));
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', unit == 0 ? 0 : 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

} // namespace

QCoro::Task<bool> confirmMeteredStart(QObject *context, qint64 bytes, int files, DownloadPrefs *prefs)
{
    Q_UNUSED(context);
    Q_UNUSED(bytes);
    Q_UNUSED(files);
    DownloadPrefs &p = prefs ? *prefs : DownloadPrefs::instance();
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
    QString text = QStringLiteral("Not enough free space: %1 needed, %2 free").arg(sizeText(neededBytes), sizeText(freeBytes));
    if (queuedFiles > 0)
        text += QStringLiteral(" (with %1 queued %2)").arg(queuedFiles).arg(queuedFiles == 1 ? "file" : "files");
    return text + QLatin1Char('.');
}
