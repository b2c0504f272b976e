/*
 * Shares by putting the text on the clipboard and reporting that outcome; the subject and title
 * are not used.
 */
#include "core/platform/system_share.h"

#include <QClipboard>
#include <QGuiApplication>

void SystemShare::copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

ShareOutcome SystemShare::share(const ShareRequest &request)
{
    copyText(request.text);
    return ShareOutcome::copiedToClipboard;
}
