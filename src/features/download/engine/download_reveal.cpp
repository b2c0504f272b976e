/*
 * Shows a downloaded file on the desktop: Windows starts Explorer, while other systems make a
 * D-Bus call and open the containing folder when that call is not possible or fails. The branch is
 * chosen at compile time.
 */
#include "features/download/engine/download_reveal.h"

#include "core/platform/process_launcher.h"
#include "features/download/engine/download_log.h"

#include <QCoroDBusPendingCall>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kObject[] = "/org/freedesktop/FileManager1";
constexpr char kInterface[] = "org.freedesktop.FileManager1";

} // namespace

QCoro::Task<void> revealDownload(QString path, RevealDeps deps)
{
#ifdef Q_OS_WIN
    try {
        ProcessLauncher &launcher = deps.launcher ? *deps.launcher : SystemProcessLauncher::instance();
        launcher.startDetached(QStringLiteral("explorer.exe"),
                               {QStringLiteral("/select,") + QDir::toNativeSeparators(path)});
    } catch (const std::exception &) {
        // A missing Explorer shows nothing and reports nothing.
    }
    // With no co_await on this branch, this co_return is what makes the function a coroutine on
    // Windows.
    co_return;
#else
    const QFileInfo file(path);
    const QDBusConnection bus = deps.busName.isEmpty() ? QDBusConnection::sessionBus()
                                                       : QDBusConnection(deps.busName);
    bool shown = false;
    // A relative path skips the call and goes straight to the folder, which absolutePath resolves
    // against the current directory.
    if (bus.isConnected() && file.isAbsolute()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kObject),
                                                           QLatin1String(kInterface), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
        // No answer within 5000 ms ends the call with an error, so the wait is bounded and the
        // folder opens instead.
        const QDBusPendingCall pending = bus.asyncCall(call, 5000);
        co_await pending;
        shown = !pending.isError();
    }
    if (!shown) {
        const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
        const bool opened = deps.openFolder ? deps.openFolder(folder) : QDesktopServices::openUrl(folder);
        if (!opened)
            qCDebug(lcDownload) << "no file manager showed the download";
    }
#endif
}
