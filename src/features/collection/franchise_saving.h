#pragma once

#include "core/widgets/snack_queue.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <optional>

class ApiClient;

// What the franchises index and the franchise page share of saving a franchise: the optimistic
// set, the request, and the words the viewer reads afterwards.
namespace FranchiseSaving {

// The saved ids with id put in (saved) or taken out; an unloaded set counts as empty.
QSet<qint64> with(const std::optional<QSet<qint64>> &ids, qint64 id, bool saved);
// Saves (or unsaves) the franchise; true when the service took it.
QCoro::Task<bool> send(qint64 id, bool save, ApiClient &client);
// "Sign in first", and what follows an answer: saved or removed with the name, or refused.
AppSnackMessage signInFirst();
AppSnackMessage outcome(bool save, bool took, const QString &name);

} // namespace FranchiseSaving
