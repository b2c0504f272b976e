#include "features/collection/franchise_page_controller.h"

#include "core/api/api_client.h"
#include "core/catalogue/franchise_api.h"
#include "core/catalogue/saved_api.h"
#include "core/session/auth_service.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/app_snack_bar.h"

FranchisePageController::FranchisePageController(QObject *parent) : CollectionSource(parent) {}

ApiClient &FranchisePageController::client() const
{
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
    runInBackground(loadSaved(), lcList, "saved franchises not read");
}

QCoro::Task<ApiPage> FranchisePageController::collectionPage()
{
    const QPointer<FranchisePageController> self(this);
    auto fetch = fetchFranchiseDetail(m_slug, client());
    const ApiFranchiseDetail detail = co_await std::move(fetch);
    if (self) {
        m_detailId = detail.id;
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
        message(QStringLiteral("Sign in first"), QStringLiteral("Saved franchises live with your account."),
                AppSnackKind::Info);
        co_return;
    }
    const std::optional<qint64> franchise = id();
    if (!franchise)
        co_return;
    const bool next = !(m_saved && m_saved->contains(*franchise));
    QSet<qint64> changedIds = m_saved.value_or(QSet<qint64>{});
    next ? void(changedIds.insert(*franchise)) : void(changedIds.remove(*franchise));
    m_saved = std::move(changedIds);
    m_busy = true;
    emit changed();

    const QPointer<FranchisePageController> self(this);
    bool refused = false;
    try {
        auto request = next ? SavedApi::saveFranchise(*franchise, client())
                            : SavedApi::unsaveFranchise(*franchise, client());
        co_await std::move(request);
    } catch (...) {
        refused = true;
    }
    if (!self)
        co_return;
    if (refused) {
        QSet<qint64> undone = m_saved.value_or(QSet<qint64>{});
        next ? void(undone.remove(*franchise)) : void(undone.insert(*franchise));
        m_saved = std::move(undone);
        emit changed();
        message(QStringLiteral("That didn't save"), QStringLiteral("Check your connection and try again."),
                AppSnackKind::Error);
    } else {
        message(next ? QStringLiteral("Franchise saved") : QStringLiteral("Franchise removed"), m_name,
                AppSnackKind::Success);
    }
    m_busy = false;
    emit changed();
}

void FranchisePageController::message(const QString &title, const QString &detail, int kind)
{
    emit messaged(title, detail);
    if (m_view)
        showAppSnackBar(m_view, {title, detail, AppSnackKind::Value(kind), {}});
}

#include "moc_franchise_page_controller.cpp"
