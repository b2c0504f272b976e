#include "features/profile/user_profile_opener.h"

#include "core/navigation/navigator.h"
#include "core/widgets/opener_slots.h"
#include "core/widgets/placeholder_page.h"

#include <QJSEngine>
#include <QQuickItem>

QString cleanProfileHandle(const QString &handle)
{
    QString clean = handle.trimmed();
    if (const qsizetype at = clean.indexOf(QLatin1Char('@')); at >= 0)
        clean.remove(at, 1);
    return clean;
}

void openUserProfile(QQuickItem *context, const std::optional<QString> &name, const QString &handle,
                     const std::optional<QString> &avatarUrl)
{
    Q_UNUSED(avatarUrl);
    const QString clean = cleanProfileHandle(handle);
    if (clean.isEmpty())
        return;
    const QString shown = name && !name->trimmed().isEmpty() ? name->trimmed() : QStringLiteral("Profile");
    pushPlaceholderPage(Navigator::of(context), shown, QLatin1Char('@') + clean);
}

void installProfileEntryPoints()
{
    static const char owner = 0;
    OpenerSlots::openUserProfile().set(
        [](QQuickItem *context, std::optional<QString> name, QString handle, std::optional<QString> avatarUrl) {
            openUserProfile(context, name, handle, avatarUrl);
        },
        &owner);
}

UserProfileOpener *UserProfileOpener::create(QQmlEngine *, QJSEngine *)
{
    static auto *opener = new UserProfileOpener();
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void UserProfileOpener::open(QQuickItem *context, const QString &name, const QString &handle, const QVariantMap &options)
{
    const QVariant avatar = options.value(QStringLiteral("avatarUrl"));
    ::openUserProfile(context, name.isEmpty() ? std::nullopt : std::optional<QString>(name), handle,
                      avatar.isValid() && !avatar.isNull() ? std::optional<QString>(avatar.toString()) : std::nullopt);
}

#include "moc_user_profile_opener.cpp"
