#pragma once

#include <QCoroTask>

#include <optional>

class QQuickItem;

// The Telegram linking of the account settings (Me), as far as the download sheet needs it. The
// account settings have not landed: nothing asks the service yet, so the availability stays
// unknown (and the download sheet's nudge never shows) unless something sets it, and the connect
// sheet is a page that names it.
class TelegramConnect
{
public:
    TelegramConnect() = delete;

    // None until primed, then whether linking is offered.
    static std::optional<bool> available();
    static void setAvailable(std::optional<bool> available);

    // Learns the availability once; completes at once when it is known. Never fails.
    static QCoro::Task<void> prime();
    // Shows the connect sheet over the window and completes when it closes; a call while one is
    // open completes at once.
    static QCoro::Task<void> open(QQuickItem *context);
    // Whether the connect sheet is on screen.
    static bool isOpen();
};
