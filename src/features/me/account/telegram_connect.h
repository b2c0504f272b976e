#pragma once

#include <QCoroTask>

#include <optional>

class QQuickItem;

// What the download sheet needs of the Telegram link: whether linking is offered to the signed-in
// account (learnt once per account: the answer belongs to the account that was asked, so a
// change of account forgets it and drops a read still under way), and the connect sheet.
class TelegramConnect
{
public:
    TelegramConnect() = delete;

    // None until primed for the signed-in account, then whether linking is offered.
    static std::optional<bool> available();
    // As if primed for the signed-in account (tests).
    static void setAvailable(std::optional<bool> available);

    // Learns the availability once; completes at once when it is known, and shares a read under
    // way. Never fails: a failed read counts as not offered.
    static QCoro::Task<void> prime();
    // Shows the connect sheet over the window and completes when it closes; a call while one is
    // open completes at once.
    static QCoro::Task<void> open(QQuickItem *context);
    // Whether the connect sheet is on screen.
    static bool isOpen();
};
