/*
 * Opens profile pages from C++, from QML and from shared controls. All three ways end in
 * openUserProfile(), which cleans the handle, finds the navigator and pushes the screen with its
 * starting properties. installProfileEntryPoints() has to run before the shared controls' slot
 * leads here.
 */
#include "features/profile/user_profile_opener.h"

#include "core/navigation/navigator.h"
#include "core/widgets/opener_slots.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

const char *const kProfileScreen = "qrc:/Quintaro/Profile/UserProfileScreen.qml";

} // namespace

QString cleanProfileHandle(const QString &handle)
{
    // Trimming comes first so that " @ann " loses its "@" too and gives "ann". A lone "@" becomes
    // empty, which openUserProfile() ignores.
    QString clean = handle.trimmed();
    // Only a leading "@": one inside a handle is part of it ("a@b" is not "ab").
    if (clean.startsWith(QLatin1Char('@')))
        clean.remove(0, 1);
    return clean;
}

void openUserProfile(QQuickItem *context, const std::optional<QString> &name, const QString &handle,
                     const std::optional<QString> &avatarUrl)
{
    const QString clean = cleanProfileHandle(handle);
    if (clean.isEmpty())
        return;
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        return;
    // Absent values go out as empty text; the handle goes without its "@", which listsTitle() of
    // the page's controller adds itself.
    navigator->push(QUrl(QString::fromLatin1(kProfileScreen)),
                    {{QStringLiteral("handle"), clean},
                     {QStringLiteral("name"), name.value_or(QString())},
                     {QStringLiteral("avatarUrl"), avatarUrl.value_or(QString())}});
}

void installProfileEntryPoints()
{
    // Only the address is used, as a token for who filled the slot; being static, it is the same
    // on every call.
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
    // Without this the QML engine could delete an object that the static pointer still hands out.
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
