// The composer's side of the room: reply and edit modes, the message action sheet and what its
// choice leads to, the attach menu with its sheets, and emoji put in at the caret.

#include "features/circle/room/chat_room_controller.h"

#include "core/platform/system_share.h"
#include "core/api/api_client.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/sheet_popups.h"
#include "features/circle/room/pick_title_sheet.h"
#include "features/circle/room/poll_composer.h"

#include <algorithm>

namespace {
constexpr char kActionsSheet[] = "qrc:/Quintaro/Circle/ChatMessageActions.qml";
constexpr char kAttachMenu[] = "qrc:/Quintaro/Circle/ChatAttachMenu.qml";
constexpr char kEmojiSheet[] = "qrc:/Quintaro/Circle/ChatEmojiSheet.qml";
} // namespace

QString ChatRoomController::composerMode() const
{
    // Editing wins when both are set, and modeExcerpt follows the same order.
    return m_editing ? QStringLiteral("edit") : m_replyTarget ? QStringLiteral("reply") : QStringLiteral("none");
}

QString ChatRoomController::modeAuthor() const
{
    return !m_editing && m_replyTarget ? m_replyTarget->author.label() : QString();
}

QString ChatRoomController::modeExcerpt() const
{
    return m_editing ? m_editing->excerpt() : m_replyTarget ? m_replyTarget->excerpt() : QString();
}

// Works out what the action sheet may offer for this message. With nobody signed in, own is false,
// which rules out editing and leaves deletion to what m_detail says.
ChatRoomController::ActionInputs ChatRoomController::actionInputs(const CircleMessage &message) const
{
    ActionInputs inputs;
    for (const MessageReaction &r : message.reactions)
        if (r.mine)
            inputs.myReactions << r.emoji;
    const std::optional<QString> me = myId();
    const bool own = me && message.userId == *me;
    // A poll cannot be edited, even when it has a body and is the viewer's own.
    inputs.canEdit = own && message.hasBody() && !message.poll;
    inputs.canCopy = message.hasBody();
    // The owner of the circle may delete anyone's message, but that is known only once m_detail
    // has loaded.
    inputs.canDelete = own || (m_detail && m_detail->isOwner);
    return inputs;
}

// Puts emoji in place of the selection and returns the new text with the caret just behind it.
// Positions count UTF-16 units; a negative one means the end of the text, one past the end is
// pulled back, and a reversed pair is swapped. For "hello" with 3 and 1 and an emoji of two units,
// "el" is replaced and the caret is 1 + 2 = 3.
std::pair<QString, int> ChatRoomController::withEmoji(const QString &text, int start, int end, const QString &emoji)
{
    const int length = int(text.size());
    int from = start < 0 ? length : std::min(start, length);
    int to = end < 0 ? length : std::min(end, length);
    if (from > to)
        std::swap(from, to);
    QString out = text;
    out.replace(from, to - from, emoji);
    return {out, from + int(emoji.size())};
}

// Sets both modes in one step, so that entering one leaves the other: callers pass nullopt for the
// mode they do not want.
void ChatRoomController::composeAgainst(std::optional<CircleMessage> reply, std::optional<CircleMessage> edit)
{
    m_replyTarget = std::move(reply);
    m_editing = std::move(edit);
    emit composerChanged();
    emit focusComposer(-1);
}

void ChatRoomController::cancelComposerMode()
{
    // While editing, the input holds the message's text, which actionsTask put there, so it is
    // cleared. A reply's draft is the writer's own and stays. The test has to come before
    // m_editing is reset.
    if (m_editing)
        setInput(QString());
    m_replyTarget.reset();
    m_editing.reset();
    emit composerChanged();
}

void ChatRoomController::actions(qint64 messageId)
{
    runInBackground(actionsTask(messageId), lcCircle, "message actions not shown");
}

QCoro::Task<void> ChatRoomController::actionsTask(qint64 messageId)
{
    const CircleMessage *found = messageById(messageId);
    if (!found || found->isSystem() || !m_view)
        co_return;
    // A copy, because found points into the message list, which may be replaced while the sheet is
    // open.
    const CircleMessage message = *found;
    const ActionInputs inputs = actionInputs(message);
    // The room can be destroyed while the sheet is open, so self is tested after the wait, before
    // any member is used.
    QPointer<ChatRoomController> self(this);
    QVariantMap properties{{QStringLiteral("myReactions"), inputs.myReactions},
                           {QStringLiteral("canEdit"), inputs.canEdit},
                           {QStringLiteral("canCopy"), inputs.canCopy},
                           {QStringLiteral("canDelete"), inputs.canDelete}};
    auto sheet = showSheetPopup(m_view, QString::fromLatin1(kActionsSheet), std::move(properties));
    const QVariant result = co_await std::move(sheet);
    // Anything but a string, such as the empty result of a sheet that was closed, means no choice.
    if (!self || result.typeId() != QMetaType::QString)
        co_return;
    const QString choice = result.toString();
    if (choice == QLatin1String("reply")) {
        composeAgainst(message, std::nullopt);
    } else if (choice == QLatin1String("edit")) {
        // The text goes in first, so that it is already there when composeAgainst asks for the
        // focus.
        setInput(message.body.value_or(QString()));
        composeAgainst(std::nullopt, message);
    } else if (choice == QLatin1String("copy")) {
        SystemShare::copyText(message.body.value_or(QString()));
        snack(QStringLiteral("Copied"), QString(), AppSnackKind::Success);
    } else if (choice == QLatin1String("delete")) {
        auto deleting = deleteTask(message.id);
        co_await std::move(deleting);
    } else if (!choice.isEmpty()) {
        // A quick reaction adds, unless it is already the viewer's own.
        const CircleMessage *now = messageById(message.id);
        // Looked up again after the wait, as reactions may have changed while the sheet was open.
        // The copy serves if the message has left the list. Choosing an emoji the viewer already
        // has passes false to reactTask.
        const QList<MessageReaction> &reactions = now ? now->reactions : message.reactions;
        const bool mine = std::any_of(reactions.begin(), reactions.end(),
                                      [&](const MessageReaction &r) { return r.emoji == choice && r.mine; });
        auto reacting = reactTask(message.id, choice, !mine);
        co_await std::move(reacting);
    }
}

void ChatRoomController::attach()
{
    runInBackground(attachTask(), lcCircle, "attachment not sent");
}

QCoro::Task<void> ChatRoomController::attachTask()
{
    if (!m_view)
        co_return;
    QPointer<ChatRoomController> self(this);
    auto menu = showSheetPopup(m_view, QString::fromLatin1(kAttachMenu), {});
    const QVariant result = co_await std::move(menu);
    if (!self)
        co_return;
    // These keys have to match what the attach menu returns; any other result, an empty one
    // included, does nothing.
    const QString key = result.toString();
    if (key == QLatin1String("poll")) {
        auto composing = composePoll();
        co_await std::move(composing);
    } else if (key == QLatin1String("watch")) {
        auto composing = composeWatch();
        co_await std::move(composing);
    } else if (key == QLatin1String("share")) {
        auto composing = composeShare();
        co_await std::move(composing);
    }
}

// The shared path of composeShare and composeWatch: watch decides just which request is sent for
// the title picked.
QCoro::Task<void> ChatRoomController::composeTitle(QString heading, bool watch)
{
    if (!m_view)
        co_return;
    QPointer<ChatRoomController> self(this);
    auto picking = showPickTitleSheet(m_view, heading);
    const std::optional<ApiContent> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The request captures plain values and the client's pointer, not the controller, so it needs
    // nothing of the room when postTask runs it.
    const qint64 circle = m_id;
    const qint64 content = picked->contentId;
    ApiClient *client = m_services.client;
    std::function<QCoro::Task<void>()> request = [circle, content, client, watch]() {
        return watch ? CircleApi::sendWatch(circle, content, *client) : CircleApi::sendShare(circle, content, *client);
    };
    auto posting = postTask(std::move(request));
    co_await std::move(posting);
}

QCoro::Task<void> ChatRoomController::composeShare()
{
    auto composing = composeTitle(QStringLiteral("Share a title"), false);
    co_await std::move(composing);
}

QCoro::Task<void> ChatRoomController::composeWatch()
{
    auto composing = composeTitle(QStringLiteral("Watch together"), true);
    co_await std::move(composing);
}

QCoro::Task<void> ChatRoomController::composePoll()
{
    if (!m_view)
        co_return;
    QPointer<ChatRoomController> self(this);
    auto composing = showPollComposer(m_view);
    const std::optional<PollDraft> poll = co_await std::move(composing);
    if (!self || !poll)
        co_return;
    const qint64 circle = m_id;
    ApiClient *client = m_services.client;
    // The request carries its own copy of the draft, apart from this coroutine's locals.
    const PollDraft draft = *poll;
    std::function<QCoro::Task<void>()> request = [circle, client, draft]() {
        return CircleApi::sendPoll(circle, draft.question, draft.options, *client);
    };
    auto posting = postTask(std::move(request));
    co_await std::move(posting);
}

void ChatRoomController::pickEmoji(int selectionStart, int selectionEnd)
{
    runInBackground(pickEmojiTask(selectionStart, selectionEnd), lcCircle, "emoji not inserted");
}

QCoro::Task<void> ChatRoomController::pickEmojiTask(int selectionStart, int selectionEnd)
{
    if (!m_view)
        co_return;
    QPointer<ChatRoomController> self(this);
    auto sheet = showSheetPopup(m_view, QString::fromLatin1(kEmojiSheet), {});
    const QVariant result = co_await std::move(sheet);
    if (!self || result.typeId() != QMetaType::QString || result.toString().isEmpty())
        co_return;
    // The selection dates from before the sheet opened, but m_input is read now. If the text has
    // become shorter meanwhile, withEmoji pulls the positions back to its end.
    const auto [text, caret] = withEmoji(m_input, selectionStart, selectionEnd, result.toString());
    // The text is set before the focus is asked for, because caret is a position in the new text.
    setInput(text);
    emit focusComposer(caret);
}
