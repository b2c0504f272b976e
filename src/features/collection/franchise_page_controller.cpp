/*
 * Serves one franchise's page. The slug and configure give what is known on opening,
 * collectionPage fetches the detail and fills in id, name and description, and start reads which
 * franchises the viewer has saved. Saving needs the detail's id, so a toggle before it arrives
 * sends nothing. The saved state changes before the request goes out and is turned back on
 * refusal. The coroutines hold a QPointer to the controller, since it can be destroyed while they
 * wait.
 */
#include "features/collection/franchise_page_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/franchise_api.h"
#include "core/catalogue/saved_api.h"
#include "features/collection/franchise_saving.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"

FranchisePageController::FranchisePageController(QObject *parent) : CollectionSource(parent) {}

ApiClient &FranchisePageController::client() const
{
    // A client that was set wins over the shared one; it is not owned and must outlive its use
    // here.
    return m_client ? *m_client : api();
}

AuthService &FranchisePageController::auth() const
{
    return m_auth ? *m_auth : AuthService::instance();
}

void FranchisePageController::setSlug(const QString &slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit changed();
}

std::optional<qint64> FranchisePageController::id() const
{
    return m_detailId && *m_detailId != 0 ? m_detailId : std::nullopt;
}

void FranchisePageController::configure(const QString &name, const QVariant &description)
{
    m_name = name;
    m_description = description.isValid() && !description.isNull() ? std::optional(description.toString())
                                                                     : std::nullopt;
    emit changed();
}

void FranchisePageController::start()
{
    // Reads only the saved ids; the titles come through collectionPage.
    runInBackground(loadSaved(), lcList, "saved franchises not read");
}

QCoro::Task<ApiPage> FranchisePageController::collectionPage()
{
    const QPointer<FranchisePageController> self(this);
    auto fetch = fetchFranchiseDetail(m_slug, client());
    // Nothing is caught here: a failed fetch reaches whoever awaits the page, and the members keep
    // their earlier values.
    const ApiFranchiseDetail detail = co_await std::move(fetch);
    // The detail lives in the coroutine, so the page can be returned even when the controller is
    // gone; only the member updates need it alive.
    if (self) {
        m_detailId = detail.id;
        // An empty name or a missing description does not overwrite what the page was opened with.
        if (!detail.name.isEmpty())
            m_name = detail.name;
        if (detail.description)
            m_description = detail.description;
        emit changed();
    }
    co_return ApiPage{detail.content, detail.content.size(), false};
}

QCoro::Task<void> FranchisePageController::loadSaved()
{
    if (!auth().isSignedIn())
        co_return;
    const QPointer<FranchisePageController> self(this);
    auto fetch = SavedApi::franchises(client());
    QSet<qint64> ids = co_await std::move(fetch);
    if (!self)
        co_return;
    m_saved = std::move(ids);
    emit changed();
}

void FranchisePageController::toggleSaved()
{
    runInBackground(toggleSavedTask(), lcList, "franchise not saved");
}

QCoro::Task<void> FranchisePageController::toggleSavedTask()
{
    // This page checks its one busy flag, then the sign-in, then the id.
    if (m_busy)
        co_return;
    if (!auth().isSignedIn()) {
        message(FranchiseSaving::signInFirst());
        co_return;
    }
    const std::optional<qint64> franchise = id();
    if (!franchise)
        co_return;
    // A saved set that has not been read counts as not saved, so the toggle then saves.
    const bool next = !(m_saved && m_saved->contains(*franchise));
    m_saved = FranchiseSaving::with(m_saved, *franchise, next);
    // Raised before the first wait, so a second press during the request stops at the check above.
    m_busy = true;
    emit changed();

    const QPointer<FranchisePageController> self(this);
    auto sending = FranchiseSaving::send(*franchise, next, client());
    const bool took = co_await std::move(sending);
    if (!self)
        co_return;
    if (!took) {
        // Takes back this one id instead of restoring a copy of the old set, so other changes made
        // during the wait survive.
        m_saved = FranchiseSaving::with(m_saved, *franchise, !next);
        emit changed();
    }
    message(FranchiseSaving::outcome(next, took, m_name));
    // send answers false instead of throwing, so a refused request gets here too and the button
    // does not stay busy.
    m_busy = false;
    emit changed();
}

void FranchisePageController::message(AppSnackMessage shown)
{
    // The signal reads the texts first, because showing the message moves them away.
    emit messaged(shown.title, shown.detail);
    if (m_view)
        showAppSnackBar(m_view, std::move(shown));
}

#include "moc_franchise_page_controller.cpp"
