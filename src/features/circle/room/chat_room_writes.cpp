// The room's writes: sends and posts, confirmed by reloading the first page; edits, reactions and
// votes, which change the shown list directly (reactions and votes before the service answers);
// deletes, only once the service confirmed them. Every wait is followed by a check that the room
// is still open.

#include "features/circle/room/chat_room_controller.h"

#include "core/api/api_client.h"
#include "core/utils/background.h"
#include "core/utils/clock.h"
#include "core/utils/log.h"
#include "core/widgets/app_dialog.h"
#include "features/circle/data/circle_cache.h"

namespace {
// Shared by posts, reactions, votes and deletes; sends and edits have wording of their own, since
// there the typed text stays in the box.
const QString kAgain = QStringLiteral("Check your connection and try again.");
} // namespace

void ChatRoomController::setInput(const QString &text)
{
    // Equal text stops here without a signal, so a field that writes back the value it was just
    // given does not start another round.
    if (text == m_input)
        return;
    m_input = text;
    emit inputChanged();
}

void ChatRoomController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit changed();
}

void ChatRoomController::snack(const QString &title, const QString &detail, AppSnackKind::Value kind)
{
    // Without a view there is nothing to show the bar on, and the message is dropped.
    if (m_view)
        showAppSnackBar(m_view, AppSnackMessage{title, detail, kind, {}});
}

// The pointer leads into m_messages and lasts only until the list is next replaced. Callers copy
// what they need from it before they call replaceMessage or wait.
const CircleMessage *ChatRoomController::messageById(qint64 id) const
{
    if (!m_messages)
        return nullptr;
    for (const CircleMessage &m : *m_messages)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Changes a copy of the list and hands it to setMessages, so the rows follow by the same path as a
// load. An id that is no longer in the list changes nothing and signals nothing, which lets
// callers use it after a wait without checking for the message first.
void ChatRoomController::replaceMessage(qint64 id, const std::function<void(CircleMessage &)> &change)
{
    if (!m_messages)
        return;
    QList<CircleMessage> next = *m_messages;
    bool found = false;
    for (CircleMessage &m : next)
        if (m.id == id) {
            change(m);
            found = true;
        }
    if (!found)
        return;
    setMessages(std::move(next));
    emit changed();
}

void ChatRoomController::send()
{
    runInBackground(sendTask(), lcCircle, "message not sent");
}

QCoro::Task<void> ChatRoomController::sendTask()
{
    // Text of nothing but spaces counts as empty, and the trimmed text is what gets sent or saved.
    // The busy check turns away a second press while a write is under way.
    const QString text = m_input.trimmed();
    if (text.isEmpty() || m_busy)
        co_return;
    // The same button saves an edit when one is open. The message is passed as a copy, because
    // saveEdit resets m_editing before it is done with the message's id.
    if (m_editing) {
        auto saving = saveEdit(*m_editing, text);
        co_await std::move(saving);
        co_return;
    }
    QPointer<ChatRoomController> self(this);
    setBusy(true);
    // Taken before the wait, since the reply target may be changed or dropped while the request
    // runs.
    const std::optional<qint64> replyToId = m_replyTarget ? std::optional<qint64>(m_replyTarget->id) : std::nullopt;
    try {
        auto sending = CircleApi::send(m_id, text, replyToId, *m_services.client);
        co_await std::move(sending);
    } catch (...) {
        // The input and the reply target are left as they were, so pressing send again repeats the
        // same message as the same reply.
        if (self) {
            setBusy(false);
            snack(QStringLiteral("That didn't send"), QStringLiteral("Your message is still in the box — try again."),
                  AppSnackKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    setInput(QString());
    if (m_replyTarget) {
        m_replyTarget.reset();
        emit composerChanged();
    }
    // Busy is still set when the reload begins: the new message is shown from the fetched page,
    // not added to the list here.
    auto reloading = reload();
    co_await std::move(reloading);
}

// The request comes as a function, not a running task, so busy is set before it starts and a throw
// while making it lands in the same catch. It is held by value in this coroutine's frame, which
// keeps a lambda's captures alive through the wait.
QCoro::Task<void> ChatRoomController::postTask(std::function<QCoro::Task<void>()> request)
{
    QPointer<ChatRoomController> self(this);
    setBusy(true);
    try {
        auto posting = request();
        co_await std::move(posting);
    } catch (...) {
        if (self) {
            setBusy(false);
            snack(QStringLiteral("That didn't send"), kAgain, AppSnackKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    auto reloading = reload();
    co_await std::move(reloading);
}

// The user is read before the wait and handed on with the page, as another may be signed in by the
// time it lands. A failure shows nothing, because the write itself went through: only busy is
// released and the list stays as it was.
QCoro::Task<void> ChatRoomController::reload()
{
    QPointer<ChatRoomController> self(this);
    const std::optional<QString> askedFor = m_services.cache->currentUser();
    try {
        auto loading = CircleApi::messages(m_id, std::nullopt, *m_services.client);
        const MessagePage page = co_await std::move(loading);
        // The two flags are toBottom and sent.
        if (self)
            apply(page, true, true, askedFor);
    } catch (...) {
        if (self)
            setBusy(false);
    }
}

QCoro::Task<void> ChatRoomController::saveEdit(CircleMessage message, QString text)
{
    QPointer<ChatRoomController> self(this);
    setBusy(true);
    std::optional<QString> editedAt;
    try {
        auto editing = CircleApi::editMessage(message.id, text, *m_services.client);
        editedAt = co_await std::move(editing);
    } catch (...) {
        // m_editing and the input are kept, so the edit is still open to be tried again.
        if (self) {
            setBusy(false);
            snack(QStringLiteral("That edit didn't save"), QStringLiteral("The message keeps what it said."),
                  AppSnackKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    setInput(QString());
    m_editing.reset();
    emit composerChanged();
    setBusy(false);
    // The service may answer without a time; the local clock then stands in, in UTC.
    const QString at = editedAt.value_or(m_services.clock->now().toUTC().toString(Qt::ISODateWithMs));
    replaceMessage(message.id, [&](CircleMessage &m) {
        m.body = text;
        m.editedAt = at;
    });
    persist();
}

// Pure, so the caller decides what to keep for undoing. With one emoji at 2, adding it gives 3,
// marked as the viewer's; taking back one at 1 gives 0 and drops the entry. A new emoji goes last
// with a count of 1, and taking back one that is not there changes nothing.
QList<MessageReaction> ChatRoomController::applied(const QList<MessageReaction> &reactions, const QString &emoji,
                                                    bool on)
{
    QList<MessageReaction> out;
    bool had = false;
    for (const MessageReaction &r : reactions) {
        if (r.emoji != emoji) {
            out << r;
            continue;
        }
        had = true;
        const qint64 count = r.count + (on ? 1 : -1);
        if (count > 0)
            out << MessageReaction{r.emoji, count, on};
    }
    if (!had && on)
        out << MessageReaction{emoji, 1, true};
    return out;
}

void ChatRoomController::react(qint64 messageId, const QString &emoji, bool on)
{
    runInBackground(reactTask(messageId, emoji, on), lcCircle, "reaction not sent");
}

QCoro::Task<void> ChatRoomController::reactTask(qint64 messageId, QString emoji, bool on)
{
    const CircleMessage *message = messageById(messageId);
    if (!message)
        co_return;
    // What goes back on a refusal is this message's reactions only: the rest of the list may
    // have changed meanwhile (a delete, a confirmed edit) and stays as it is then.
    const QList<MessageReaction> before = message->reactions;
    replaceMessage(messageId, [&](CircleMessage &m) { m.reactions = applied(m.reactions, emoji, on); });
    QPointer<ChatRoomController> self(this);
    try {
        auto reacting = CircleApi::react(messageId, emoji, on, *m_services.client);
        co_await std::move(reacting);
    } catch (...) {
        if (self) {
            // The message is looked up again by id, so if it left the list during the wait nothing
            // is put back.
            replaceMessage(messageId, [&](CircleMessage &m) { m.reactions = before; });
            snack(QStringLiteral("That reaction didn't stick"), kAgain, AppSnackKind::Error);
        }
        co_return;
    }
    if (self)
        persist();
}

void ChatRoomController::vote(qint64 messageId, int optionIdx)
{
    runInBackground(voteTask(messageId, optionIdx < 0 ? std::nullopt : std::optional<qint64>(optionIdx)), lcCircle,
                    "vote not sent");
}

// Same course as a reaction: keep the old poll, show the vote, ask, and restore on refusal. No
// option means the vote is withdrawn.
QCoro::Task<void> ChatRoomController::voteTask(qint64 messageId, std::optional<qint64> optionIdx)
{
    const CircleMessage *message = messageById(messageId);
    if (!message || !message->poll)
        co_return;
    const MessagePoll before = *message->poll;
    // The poll can be used unchecked here, since it was tested above with no wait in between.
    replaceMessage(messageId, [&](CircleMessage &m) { m.poll = m.poll->withVote(optionIdx); });
    QPointer<ChatRoomController> self(this);
    try {
        auto voting = CircleApi::votePoll(messageId, optionIdx, *m_services.client);
        co_await std::move(voting);
    } catch (...) {
        if (self) {
            replaceMessage(messageId, [&](CircleMessage &m) {
                // The record may have been replaced during the wait by one without a poll, which
                // is not given the old one.
                if (m.poll)
                    m.poll = before;
            });
            snack(QStringLiteral("That vote didn't stick"), kAgain, AppSnackKind::Error);
        }
        co_return;
    }
    if (self)
        persist();
}

QCoro::Task<void> ChatRoomController::deleteTask(qint64 messageId)
{
    QPointer<ChatRoomController> self(this);
    if (!m_view)
        co_return;
    AppDialogText question{QStringLiteral("Delete this message?"),
                           QStringLiteral("It disappears for everyone in the circle."), QStringLiteral("Cancel"),
                           QStringLiteral("Delete")};
    auto asking = askAppDialog(m_view, std::move(question), true);
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    try {
        auto deleting = CircleApi::deleteMessage(messageId, *m_services.client);
        co_await std::move(deleting);
    } catch (...) {
        if (self)
            snack(QStringLiteral("That didn't delete"), kAgain, AppSnackKind::Error);
        co_return;
    }
    if (!self || !m_messages)
        co_return;
    // Copied only now, after both waits, so changes made to the list meanwhile are kept.
    QList<CircleMessage> next = *m_messages;
    next.removeIf([messageId](const CircleMessage &m) { return m.id == messageId; });
    setMessages(std::move(next));
    bool modeChanged = false;
    // A reply to the deleted message ends but its typed text stays. An edit of it also empties the
    // box, since that text belonged to the message that is gone.
    if (m_replyTarget && m_replyTarget->id == messageId) {
        m_replyTarget.reset();
        modeChanged = true;
    }
    if (m_editing && m_editing->id == messageId) {
        m_editing.reset();
        setInput(QString());
        modeChanged = true;
    }
    if (modeChanged)
        emit composerChanged();
    emit changed();
    persist();
}
