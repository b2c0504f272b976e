/*
 * Fetches the sign-in methods and publishes them to QML as one map. Overlapping loads are told
 * apart by a generation number, and only the latest may change the state.
 */
#include "features/me/widgets/sign_in_methods_loader.h"

#include "features/me/data/settings_api.h"

SignInMethodsLoader::SignInMethodsLoader(QObject *parent) : QObject(parent) {}

QVariantMap SignInMethodsLoader::toVariant(const SignInMethods &methods)
{
    return {{QStringLiteral("hasGoogle"), methods.hasGoogle()},
            {QStringLiteral("hasPassword"), methods.hasPassword()},
            {QStringLiteral("googleEmail"), methods.googleEmail.value_or(QString())}};
}

void SignInMethodsLoader::load()
{
    loadNow();
}

QCoro::Task<void> SignInMethodsLoader::loadNow()
{
    const QPointer<SignInMethodsLoader> self(this);
    const int generation = ++m_generation;
    // An earlier failure is withdrawn as soon as a new load starts, while the older methods stay
    // readable.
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
    // With loads 1 and 2 under way, the answer to 1 is dropped whichever arrives first.
    if (!self || generation != m_generation)
        co_return;
    if (loaded)
        m_methods = toVariant(*loaded);
    else
        m_failed = true;
    emit changed();
}

#include "moc_sign_in_methods_loader.cpp"
