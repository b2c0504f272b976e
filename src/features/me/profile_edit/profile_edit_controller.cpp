/*
 * Keeps the edits of the profile sheet apart from the signed-in user until save sends the
 * differences. Typed handles go through a delayed availability check, and a picked picture goes
 * through a type check, a background read and an upload whose address waits in m_image for the
 * save. The coroutines are started without being awaited, so after a suspension they look at a
 * weak pointer to the controller, and at m_open before showing a result. Setters and coroutines
 * alike report through the one changed signal.
 */
#include "features/me/profile_edit/profile_edit_controller.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "core/session/auth_service.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/app_snack_bar.h"
#include "features/me/data/profile_edit_api.h"
#include "features/me/profile_edit/avatar_file.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QCoro::Task<std::optional<QString>> chooseImage()
{
    auto pick = FilePick::instance().once([]() -> QCoro::Task<std::optional<QString>> {
        auto file = QuickFilePicker::instance().pickFile(
            PickRequest{QStringLiteral("Choose a picture"),
                        {QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif)"), QStringLiteral("All files (*)")},
                        {}});
        co_return co_await std::move(file);
    });
    co_return co_await std::move(pick);
}

// Rethrows the stored exception to sort it by type: an ApiException gives its message, anything
// else an empty detail line. The pointer must not be null, as rethrowing a null one is undefined.
QString apiMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.message();
    } catch (...) {
    }
    return {};
}

} // namespace

ProfileEditController::ProfileEditController(QObject *parent)
    : ProfileEditController(Deps{&api(), &AuthService::instance(), &Scheduler::system(), chooseImage}, parent)
{
}

ProfileEditController::ProfileEditController(Deps deps, QObject *parent)
    : QObject(parent)
    , m_client(*deps.client)
    , m_auth(*deps.auth)
    , m_picker(deps.picker ? std::move(deps.picker) : Picker(chooseImage))
    , m_debounce(*deps.scheduler, kCheckDelayMs, this)
{
    // The fields are copied once, so a user that changes later does not reach an open sheet. Save
    // compares name, image and gender with the user of that moment, but the handle with
    // m_loadedUsername.
    if (const std::optional<AuthUser> &user = m_auth.user()) {
        m_name = user->name;
        m_loadedUsername = user->username.value_or(QString());
        m_image = user->image;
        m_gender = user->gender;
        m_initial = user->initial();
    } else {
        m_initial = QStringLiteral("?");
    }
    m_username = m_loadedUsername;
}

ProfileEditController::~ProfileEditController() = default;

void ProfileEditController::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void ProfileEditController::setUsername(const QString &username)
{
    // An edit after close() must not start the wait again that close() cancelled.
    if (!m_open)
        return;
    m_username = username;
    // Comes before the early return below, so a check waiting for the earlier text is dropped also
    // when the new text needs none.
    m_debounce.cancel();
    // Spaces around the handle and letter case do not count: with "anna" loaded, " Anna " asks
    // nothing and clears the status line.
    const QString value = username.trimmed().toLower();
    if (value == m_loadedUsername.toLower() || value.size() < 3) {
        m_available.reset();
        m_checking = false;
        emit changed();
        return;
    }
    // Set before the wait, so the status reads as checking through both the 400 ms delay and the
    // request, and the answer for the previous text is gone at once.
    m_checking = true;
    m_available.reset();
    emit changed();
    m_debounce.trigger([this, value] { runCheck(value); });
}

void ProfileEditController::runCheck(QString value)
{
    QPointer<ProfileEditController> self(this);
    ApiClient &client = m_client;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary lambda and be gone when the answer
    // arrives.
    [](QPointer<ProfileEditController> self, QString value, ApiClient &client) -> QCoro::Task<void> {
        auto asking = ProfileEditApi::isUsernameAvailable(value, client);
        const std::optional<bool> answer = co_await std::move(asking);
        // Cancelling the debounce cannot recall a request already sent. If "ann" was asked and
        // "anna" is typed by now, the answer for "ann" is dropped and the newer check keeps its
        // checking state.
        if (!self || !self->m_open || self->m_username.trimmed().toLower() != value)
            co_return;
        self->m_available = answer;
        self->m_checking = false;
        emit self->changed();
    }(self, value, client);
}

QString ProfileEditController::statusText() const
{
    if (m_checking)
        return QStringLiteral("Checking…");
    if (!m_available)
        return {};
    // Shows the handle with the capitals as typed, although the check went out in lower case.
    return QStringLiteral("@") + m_username.trimmed() + (*m_available ? QStringLiteral(" is free") : QStringLiteral(" is taken"));
}

QString ProfileEditController::statusKind() const
{
    if (m_checking)
        return QStringLiteral("checking");
    if (!m_available)
        return {};
    return *m_available ? QStringLiteral("free") : QStringLiteral("taken");
}

void ProfileEditController::tapGender(const QString &label)
{
    if (m_gender == label)
        m_gender.reset();
    else
        m_gender = label;
    emit changed();
}

void ProfileEditController::close()
{
    if (!m_open)
        return;
    // Nothing sets this back to true, so a sheet opened again needs a new controller.
    m_open = false;
    m_debounce.cancel();
}

void ProfileEditController::snack(const QString &title, const QString &detail, bool error)
{
    emit message(title, detail, error);
    showAppSnackBar(m_view, {title, detail, error ? AppSnackKind::Error : AppSnackKind::Info, {}});
}

void ProfileEditController::pickImage()
{
    if (!m_uploading && m_open)
        pickAndUpload(); // not awaited
}

QCoro::Task<void> ProfileEditController::pickAndUpload()
{
    QPointer<ProfileEditController> self(this);
    // Taken before the first suspension, as members may be read afterwards only once self has been
    // checked.
    ApiClient &client = m_client;
    auto choosing = m_picker();
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || !self || !self->m_open)
        co_return;
    const QString fileName = QFileInfo(*path).fileName();
    const std::optional<QString> type = AvatarFile::contentType(fileName);
    if (!type) {
        snack(QStringLiteral("That kind of image is not supported"), QStringLiteral("Pick a JPEG, PNG, WebP or GIF."), true);
        co_return;
    }
    m_uploading = true;
    emit changed();
    // The read blocks, so it runs on a pool thread; the controller may be deleted meanwhile, hence
    // the check of self before any member is used.
    const AvatarFile::Read read = co_await QtConcurrent::run(AvatarFile::read, *path);
    if (!self)
        co_return;
    if (read.outcome != AvatarFile::Outcome::ok) {
        if (!m_open)
            co_return;
        m_uploading = false;
        emit changed();
        if (read.outcome == AvatarFile::Outcome::tooLarge)
            snack(QStringLiteral("That image is too large"), QStringLiteral("The limit is 5 MB."), true);
        else
            snack(QStringLiteral("That image could not be read"), {}, true);
        co_return;
    }
    // The failure is kept rather than handled in the catch block, so that the check for a closed
    // sheet comes first and a late error shows nothing.
    std::optional<QString> url;
    std::exception_ptr failure;
    try {
        auto uploading = ProfileEditApi::uploadAvatar(read.bytes, *type, fileName, client);
        url = co_await std::move(uploading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !self->m_open)
        co_return;
    m_uploading = false;
    // Only the sheet's copy changes here; saveChanges() later finds that it differs from the
    // user's image and sends it. A failed upload leaves the earlier picture.
    if (url)
        m_image = *url;
    emit changed();
    if (!url)
        snack(QStringLiteral("That image did not upload"), apiMessage(failure), true);
}

void ProfileEditController::save()
{
    saveChanges(); // not awaited
}

QCoro::Task<void> ProfileEditController::saveChanges()
{
    const std::optional<AuthUser> user = m_auth.user();
    if (!user || m_saving || !m_open)
        co_return;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        snack(QStringLiteral("A name is needed"), {}, true);
        co_return;
    }
    const QString handle = m_username.trimmed();
    // A change of capitals alone is no change: "anna" loaded and "Anna" typed sends neither handle
    // field.
    const bool handleChanged = handle.toLower() != m_loadedUsername.toLower();
    if (handleChanged && handle.size() < 3) {
        snack(QStringLiteral("A handle needs at least three characters"), {}, true);
        co_return;
    }
    // True only when the optional holds false. A check still running or without an answer is empty
    // and does not stop the save.
    if (handleChanged && m_available == false) {
        snack(QStringLiteral("@") + handle + QStringLiteral(" is taken"), {}, true);
        co_return;
    }
    ProfileEditApi::Changes changes;
    if (name != user->name)
        changes.emplace_back(QStringLiteral("name"), Json(name.toStdString()));
    const QString image = m_image.value_or(QString());
    if (image != user->image.value_or(QString()))
        changes.emplace_back(QStringLiteral("image"), Json(image.toStdString()));
    if (handleChanged) {
        // The lower-case form and the typed form go together: "Anna_B" sends "anna_b" as username
        // and "Anna_B" as displayUsername.
        changes.emplace_back(QStringLiteral("username"), Json(handle.toLower().toStdString()));
        changes.emplace_back(QStringLiteral("displayUsername"), Json(handle.toStdString()));
    }
    if (m_gender && m_gender != user->gender)
        changes.emplace_back(QStringLiteral("gender"), Json(m_gender->toStdString()));
    // With nothing to send, the sheet closes without a request and without a message.
    if (changes.empty()) {
        emit closeRequested();
        co_return;
    }

    QPointer<ProfileEditController> self(this);
    ApiClient &client = m_client;
    AuthService &auth = m_auth;
    // Copied so that the last snack can still show when the controller goes with the sheet.
    QPointer<QQuickItem> view = m_view;
    m_saving = true;
    emit changed();
    std::exception_ptr failure;
    try {
        auto updating = ProfileEditApi::update(std::move(changes), client);
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    // Uses the local reference and runs before the check of self, so the signed-in user is
    // reloaded after a successful update even when the sheet has closed.
    if (!failure) {
        auto refreshing = auth.refresh(true);
        co_await std::move(refreshing);
    }
    if (!self || !self->m_open)
        co_return;
    if (failure) {
        m_saving = false;
        emit changed();
        snack(QStringLiteral("That did not save"), apiMessage(failure), true);
        co_return;
    }
    // m_saving stays true on success, so another save() before the sheet goes does nothing. A
    // handler of this signal may delete the controller, hence the second check of self and the
    // local view below.
    emit closeRequested();
    if (self)
        emit self->message(QStringLiteral("Profile updated"), {}, false);
    showAppSnackBar(view, {QStringLiteral("Profile updated"), {}, AppSnackKind::Info, {}});
}

#include "moc_profile_edit_controller.cpp"
