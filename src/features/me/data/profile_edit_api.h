#pragma once

#include "core/api/api_client.h"
#include "core/utils/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The account's own settings and public face over the one API client: the changes of the
// profile sheet and of the settings cards (one key at a time), the handle check and the avatar
// upload.
namespace ProfileEditApi {

// Keys in the order they were added; sent as one JSON object.
using Changes = std::vector<std::pair<QString, Json>>;

// None for any failure or a reply without a bool "available" (also under "data").
QCoro::Task<std::optional<bool>> isUsernameAvailable(QString username, ApiClient &client = api());
// An empty map sends nothing. Failures are the client's ApiException.
QCoro::Task<void> update(Changes changes, ApiClient &client = api());
// The new avatar's URL. A reply without a non-empty "url" throws ApiException.
QCoro::Task<QString> uploadAvatar(QByteArray bytes, QString contentType, QString fileName,
                                  ApiClient &client = api());

} // namespace ProfileEditApi

// POST "/api/auth/update-user" with the map as it is (the settings cards send one key); the
// reply is the caller's to read or ignore.
QCoro::Task<Json> updateUser(Json changes, ApiClient &client = api());
