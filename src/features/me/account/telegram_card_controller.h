#pragma once

#include "features/me/data/settings_api.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ApiClient;
class UrlOpener;

// The Telegram card's state and steps: the status read when the card is made (and after a bind
// or an unlink), binding a Telegram name, checking a claim, unlinking. A status that offers
// linking also tells PremiumStatus whether the account is linked. Answers that come after the
// card has gone change nothing and show nothing.
class TelegramCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "hidden", "entry", "claimed" or "linked".
    Q_PROPERTY(QString face READ face NOTIFY changed)
    Q_PROPERTY(QString claimNote READ claimNote NOTIFY changed)
    Q_PROPERTY(QString linkedName READ linkedName NOTIFY changed)
    // The claim's deep link can be handed to the desktop.
    Q_PROPERTY(bool canOpenTelegram READ canOpenTelegram NOTIFY changed)
    Q_PROPERTY(QQuickItem *view MEMBER m_view NOTIFY viewChanged)

public:
    explicit TelegramCardController(QObject *parent = nullptr);
    explicit TelegramCardController(ApiClient &client, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    QString face() const;
    QString claimNote() const;
    QString linkedName() const;
    bool canOpenTelegram() const;
    const std::optional<TelegramStatus> &status() const { return m_status; }

    Q_INVOKABLE void load();
    // Blanks only: nothing is sent.
    Q_INVOKABLE void bind(const QString &text);
    Q_INVOKABLE void recheck();
    Q_INVOKABLE void unlink();
    // Hands the claim's deep link to the desktop when it is one the desktop may open.
    Q_INVOKABLE void openTelegram();

    QCoro::Task<void> loadStatus();

    // A "tg:" link, or an https link on Telegram's own link hosts.
    static bool isTelegramDeepLink(const std::optional<QString> &link);
    // The desktop's URL opener unless a test puts another in its place (null restores it).
    static void setLauncher(UrlOpener *opener);

signals:
    void changed();
    void viewChanged();
    // Unlink empties the user-name field.
    void fieldCleared();

private:
    QCoro::Task<void> runStep(QString failureTitle, std::function<QCoro::Task<void>()> step);
    static void takeLinked(const TelegramStatus &status);

    ApiClient &m_client;
    std::optional<TelegramStatus> m_status;
    bool m_loading = true;
    bool m_busy = false;
    QPointer<QQuickItem> m_view;
};
