/*
 * Drives the card that links an account to Telegram. load() reads the status, and face() turns it
 * into the view to show. bind(), recheck() and unlink() wrap their requests in a lambda and hand
 * it to runStep(), which holds m_busy meanwhile and reports a failure in a snack bar. The card can
 * be destroyed while a request runs, so the coroutines keep a QPointer to it and test that before
 * they touch its members again.
 */
#include "features/me/account/telegram_card_controller.h"

#include "core/api/api_client.h"
#include "core/platform/url_opener.h"
#include "core/site/external_hosts.h"
#include "core/stream/premium_status.h"
#include "core/utils/json.h"
#include "core/utils/url.h"
#include "core/widgets/app_snack_bar.h"

#include <QUrl>

namespace {

// Returns a reference to the pointer itself, so setLauncher() can assign through it. The slot is
// shared by all cards, and null means the system opener.
UrlOpener *&launcherSlot()
{
    static UrlOpener *opener = nullptr;
    return opener;
}

UrlOpener &launcher()
{
    return launcherSlot() ? *launcherSlot() : SystemUrlOpener::instance();
}

} // namespace

TelegramCardController::TelegramCardController(QObject *parent) : TelegramCardController(api(), parent) {}

TelegramCardController::TelegramCardController(ApiClient &client, QObject *parent) : QObject(parent), m_client(client)
{
}

void TelegramCardController::setLauncher(UrlOpener *opener)
{
    launcherSlot() = opener;
}

bool TelegramCardController::isTelegramDeepLink(const std::optional<QString> &link)
{
    // This check has to come first: the lines below dereference the link.
    if (!isLaunchableUrl(link))
        return false;
    const QUrl url(*link);
    if (url.scheme().compare(QLatin1String("tg"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host().toLower();
    return host == telegramShortHost() || host == telegramSecondHost();
}

QString TelegramCardController::face() const
{
    // The order decides: a linked account shows "linked" even if a claim is also pending, and a
    // pending claim without a deep link falls through to "entry".
    if (m_loading || !m_status || !m_status->available)
        return QStringLiteral("hidden");
    if (m_status->linked)
        return QStringLiteral("linked");
    if (m_status->pending && m_status->deepLink)
        return QStringLiteral("claimed");
    return QStringLiteral("entry");
}

QString TelegramCardController::claimNote() const
{
    const QString name = m_status && m_status->claimedUsername ? *m_status->claimedUsername : QStringLiteral("your handle");
    return QStringLiteral("Claimed as ") + name + QStringLiteral(". Open Telegram and start the bot, then check again.");
}

QString TelegramCardController::linkedName() const
{
    if (m_status && m_status->telegramUsername)
        return QStringLiteral("@") + *m_status->telegramUsername;
    return QStringLiteral("Linked");
}

bool TelegramCardController::canOpenTelegram() const
{
    return m_status && isTelegramDeepLink(m_status->deepLink);
}

void TelegramCardController::takeLinked(const TelegramStatus &status)
{
    // Where linking is not offered, the status leaves the account's linked flag as it was.
    if (status.available)
        PremiumStatus::instance().setTelegramLinked(status.linked);
}

void TelegramCardController::load()
{
    loadStatus(); // not awaited
}

QCoro::Task<void> TelegramCardController::loadStatus()
{
    QPointer<TelegramCardController> self(this);
    std::optional<TelegramStatus> read;
    try {
        auto reading = Telegram::status(m_client);
        read = co_await std::move(reading);
    } catch (...) {
    }
    // The linked flag is the account's, so it is taken even when the card went meanwhile; the
    // card's own state only while it is there.
    if (read)
        takeLinked(*read);
    if (!self)
        co_return;
    // A failed read stores an empty status, so with loading over face() still says "hidden".
    m_status = read;
    m_loading = false;
    emit changed();
}

QCoro::Task<void> TelegramCardController::runStep(QString failureTitle, std::function<QCoro::Task<void>()> step)
{
    QPointer<TelegramCardController> self(this);
    // Set before the step starts, so that a second bind, recheck or unlink returns at its busy
    // check while this one runs.
    m_busy = true;
    emit changed();
    QString detail;
    bool failed = false;
    try {
        // The step is a coroutine lambda whose captures live in the closure, not in its own frame.
        // Taking it by value keeps the closure alive in this frame until the wait below is over.
        auto running = step();
        co_await std::move(running);
    } catch (const FormatError &e) {
        // Only a FormatError brings its own text into the snack bar; other failures show the title
        // alone.
        failed = true;
        detail = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        showAppSnackBar(m_view, {failureTitle, detail, AppSnackKind::Error, {}});
    m_busy = false;
    emit changed();
}

void TelegramCardController::bind(const QString &text)
{
    // Trimming comes before the empty test, so "  ada " is sent as "ada" and a text of blanks
    // stops here.
    const QString handle = text.trimmed();
    if (handle.isEmpty() || m_busy)
        return;
    QPointer<TelegramCardController> self(this);
    // Captured apart from the card, so the step reaches the client without going through self,
    // which may be null by then. The client must outlive the request.
    ApiClient *client = &m_client;
    auto step = [self, client, handle]() -> QCoro::Task<void> {
        auto binding = Telegram::bind(handle, *client);
        co_await std::move(binding);
        if (self) {
            // loadStatus() swallows its own errors, so a failed reload after a successful bind is
            // not reported as a failed link.
            auto loading = self->loadStatus();
            co_await std::move(loading);
        }
    };
    runStep(QStringLiteral("Couldn't start linking"), step); // not awaited
}

void TelegramCardController::recheck()
{
    if (m_busy)
        return;
    QPointer<TelegramCardController> self(this);
    ApiClient *client = &m_client;
    auto step = [self, client]() -> QCoro::Task<void> {
        auto claiming = Telegram::claim(*client);
        const TelegramStatus status = co_await std::move(claiming);
        // Done before the card is tested, because the flag belongs to the account and holds even
        // if the card has gone.
        if (status.available)
            PremiumStatus::instance().setTelegramLinked(status.linked);
        if (self) {
            // The claim's answer is itself a status, so it is stored directly and no second read
            // is made.
            self->m_status = status;
            emit self->changed();
        }
    };
    runStep(QStringLiteral("Couldn't check yet"), step); // not awaited
}

void TelegramCardController::unlink()
{
    if (m_busy)
        return;
    QPointer<TelegramCardController> self(this);
    ApiClient *client = &m_client;
    auto step = [self, client]() -> QCoro::Task<void> {
        auto unlinking = Telegram::unlink(*client);
        co_await std::move(unlinking);
        if (self) {
            emit self->fieldCleared();
            auto loading = self->loadStatus();
            co_await std::move(loading);
        }
    };
    runStep(QStringLiteral("Couldn't unlink"), step); // not awaited
}

void TelegramCardController::openTelegram()
{
    // Passing this check also means that m_status and its deep link are present, which the
    // dereference below relies on.
    if (!canOpenTelegram())
        return;
    launcher().openExternal(QUrl(*m_status->deepLink));
}

#include "moc_telegram_card_controller.cpp"
