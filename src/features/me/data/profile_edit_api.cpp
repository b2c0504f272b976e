/*
 * Sends profile changes, checks whether a username is free and uploads an avatar, each with one
 * request. The functions differ in how they treat failure: the check turns it into an empty
 * answer, the writes let the client's exceptions through, and the upload adds an exception of its
 * own when no URL comes back.
 */
#include "features/me/data/profile_edit_api.h"

#include "core/api/api_exception.h"

namespace {

const QString kUpdateUserPath = QStringLiteral("/api/auth/update-user");

} // namespace

namespace ProfileEditApi {

QCoro::Task<std::optional<bool>> isUsernameAvailable(QString username, ApiClient &client)
{
    Json body{{"username", username.toStdString()}};
    Json reply;
    try {
        auto sent = client.postJson(QStringLiteral("/api/auth/is-username-available"), std::move(body));
        reply = co_await std::move(sent);
    } catch (...) {
        co_return std::nullopt;
    }
    if (!reply.is_object())
        co_return std::nullopt;
    const Json &data = jsonAt(reply, "data");
    const Json &answer = data.is_null() ? reply : data;
    if (!answer.is_object())
        co_return std::nullopt;
    const Json &available = jsonAt(answer, "available");
    if (!available.is_boolean())
        co_return std::nullopt;
    co_return available.get<bool>();
}

QCoro::Task<void> update(Changes changes, ApiClient &client)
{
    if (changes.empty())
        co_return;
    Json body = Json::object();
    // A key added twice is sent once, with its later value.
    for (auto &[key, value] : changes)
        body[key.toStdString()] = std::move(value);
    auto sent = client.postJson(kUpdateUserPath, std::move(body));
    co_await std::move(sent);
}

QCoro::Task<QString> uploadAvatar(QByteArray bytes, QString contentType, QString fileName, ApiClient &client)
{
    QList<UploadFile> files{UploadFile{QStringLiteral("file"), fileName, std::move(bytes), contentType}};
    auto sent = client.postMultipart(QStringLiteral("/api/profile/avatar"), {}, std::move(files));
    const Json reply = co_await std::move(sent);
    // For a reply that is not an object, url is the reply itself; the object test below is
    // therefore repeated, and a bare text is refused.
    const Json &url = reply.is_object() ? jsonAt(reply, "url") : reply;
    if (reply.is_object() && url.is_string() && !url.get<std::string>().empty())
        co_return QString::fromStdString(url.get<std::string>());
    throw ApiException(QStringLiteral("The image uploaded, but no url came back"));
}

} // namespace ProfileEditApi

// Unlike ProfileEditApi::update, this sends an empty object too.
QCoro::Task<Json> updateUser(Json changes, ApiClient &client)
{
    auto sent = client.postJson(kUpdateUserPath, std::move(changes));
    co_return co_await std::move(sent);
}
