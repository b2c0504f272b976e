/*
 * Loads the sign-in methods for the account cards and holds the e-mail addresses they show. Each
 * reload takes a new generation number, and only the newest one may store its result. Setters stay
 * silent when the value is unchanged.
 */
#include "features/me/widgets/me_settings/me_settings_tab_controller.h"

#include "features/me/data/settings_api.h"

MeSettingsTabController::MeSettingsTabController(QObject *parent) : QObject(parent) {}

QVariantMap MeSettingsTabController::toVariant(const SignInMethods &methods)
{
    return {{QStringLiteral("hasGoogle"), methods.hasGoogle()},
            {QStringLiteral("hasPassword"), methods.hasPassword()},
            {QStringLiteral("googleEmail"), methods.googleEmail.value_or(QString())}};
}

void MeSettingsTabController::setUserEmail(const QString &email)
{
    if (email == m_userEmail)
        return;
    m_userEmail = email;
    emit changed();
}

void MeSettingsTabController::setChangedEmail(const QString &email)
{
    // An unset optional equals no string, so the first call is stored even when the address is
    // empty, and email() uses it from then on.
    if (m_changedEmail == email)
        return;
    m_changedEmail = email;
    emit changed();
}

void MeSettingsTabController::loadMethods()
{
    loadNow();
}

QCoro::Task<void> MeSettingsTabController::loadNow()
{
    const QPointer<MeSettingsTabController> self(this);
    const int generation = ++m_generation;
    // An earlier failure is cleared before the request, so the view stops showing it during the
    // retry.
    if (m_failed) {
        m_failed = false;
        emit changed();
    }
    std::optional<SignInMethods> loaded;
    try {
        auto fetched = fetchSignInMethods(client());
        loaded = co_await std::move(fetched);
    } catch (...) {
    }
    // self is tested first, because m_generation cannot be read once the object is gone.
    if (!self || generation != m_generation)
        co_return;
    if (loaded)
        m_methods = toVariant(*loaded);
    else
        m_failed = true;
    emit changed();
}

#include "moc_me_settings_tab_controller.cpp"
