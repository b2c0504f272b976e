#pragma once

#include <QString>

// What is handed to the desktop's share sheet: the text, and the subject and title a share
// target may use.
struct ShareRequest
{
    QString text;
    QString subject;
    QString title;
};

// How the desktop took a share: its own sheet, or (where it has none, as on Linux) the text was
// put on the clipboard, which the caller tells the viewer.
enum class ShareOutcome { shared, copiedToClipboard };

// The desktop's share sheet. Linux desktops have no common one: the text goes on the clipboard
// as plain text.
class SystemShare
{
public:
    SystemShare() = delete;
    static ShareOutcome share(const ShareRequest &request);
    // Plain text on the clipboard.
    static void copyText(const QString &text);
};
