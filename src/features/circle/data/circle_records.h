#pragma once

#include "core/utils/json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// The records the circles exchange with the service. Their readers are strict: a missing or null
// key gives the field's default, but a present value of another JSON kind (a number written as
// text included) throws FormatError, which fails the whole answer or cached document. The
// encoders write the service's own keys, so one decoder reads both an answer and the cache.

// A person as the social answers show one (author, member, search hit, actor).
struct SocialUser
{
    QString id;
    QString name; // trimmed
    std::optional<QString> handle;
    std::optional<QString> image;
    bool premium = false;

    static SocialUser fromJson(const Json &object);
    // Only a name and a picture: the faces of an inbox row.
    static SocialUser avatarFromJson(const Json &object);
    Json toJson() const;

    // The trimmed handle, else the name, else "Someone".
    QString label() const;
    QString initial() const;

    bool operator==(const SocialUser &) const = default;
};

struct MessageReaction
{
    QString emoji;
    qint64 count = 0;
    bool mine = false;

    static MessageReaction fromJson(const Json &object);
    Json toJson() const;
    bool operator==(const MessageReaction &) const = default;
};

// The message a reply quotes.
struct MessageQuote
{
    qint64 id = 0;
    QString author;  // trimmed
    QString excerpt; // trimmed

    static MessageQuote fromJson(const Json &object);
    Json toJson() const;
    bool operator==(const MessageQuote &) const = default;
};

struct PollOption
{
    QString label;
    qint64 votes = 0;
    bool operator==(const PollOption &) const = default;
};

struct MessagePoll
{
    QString question;
    QList<PollOption> options;
    std::optional<qint64> myVote; // index of the viewer's option
    qint64 totalVotes = 0;

    static MessagePoll fromJson(const Json &object);
    Json toJson() const;
    // The poll after the viewer votes for optionIdx, or withdraws with none; the same poll when
    // that is already the viewer's vote.
    MessagePoll withVote(std::optional<qint64> optionIdx) const;
    bool operator==(const MessagePoll &) const = default;
};

// The title card of a shared-title or watch-together message.
struct MessageRef
{
    QString type;
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> image;
    std::optional<QString> subtitle;
    std::optional<QString> meta;
    std::optional<QString> description;

    static MessageRef fromJson(const Json &object);
    Json toJson() const;
    // A catalogue title the card can open.
    bool openable() const { return type == QLatin1String("content") && id > 0; }
    bool operator==(const MessageRef &) const = default;
};

struct CircleMessage
{
    static constexpr int kExcerptLength = 80;

    qint64 id = 0;
    QString userId;
    SocialUser author;
    QString kind = QStringLiteral("text");
    std::optional<QString> body; // not trimmed
    std::optional<QString> systemLine;
    std::optional<MessageRef> ref;
    std::optional<MessagePoll> poll;
    std::optional<MessageQuote> replyTo;
    std::optional<QString> editedAt;
    QList<MessageReaction> reactions;
    QString createdAt;

    static CircleMessage fromJson(const Json &object);
    Json toJson() const;

    bool isSystem() const { return kind == QLatin1String("system"); }
    bool isWatch() const { return kind == QLatin1String("watch"); }
    bool hasBody() const;
    // The text of the composer's reply or edit banner: at most 80 characters.
    QString excerpt() const;
    // The local calendar day of createdAt; none when it does not parse.
    std::optional<QDate> day(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // The local time on the 12-hour clock ("9:05 AM"); empty when createdAt does not parse.
    QString timeLabel(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // The sentence of a "system" object; none for an event the client does not know.
    static std::optional<QString> systemSentence(const Json &system);

    bool operator==(const CircleMessage &) const = default;
};

struct CircleMember
{
    SocialUser user;
    QString role = QStringLiteral("member");

    static CircleMember fromJson(const Json &object);
    bool isOwner() const { return role == QLatin1String("owner"); }

    bool operator==(const CircleMember &) const = default;
};

// A circle as its own page loads it; never cached.
struct CircleDetail
{
    qint64 id = 0;
    QString kind = QStringLiteral("circle");
    QString name; // trimmed
    std::optional<QString> image;
    std::optional<QString> inviteCode;
    bool isOwner = false;
    QList<CircleMember> members;

    static CircleDetail fromJson(const Json &object);
    bool isDm() const { return kind == QLatin1String("dm"); }
    // The site origin + "/circles/join/" + the code as one encoded segment; none without a code.
    std::optional<QString> inviteUrl(const QString &origin) const;
    std::optional<QString> inviteUrl() const;

    bool operator==(const CircleDetail &) const = default;
};

// One inbox row: a circle or a direct chat.
struct CircleListItem
{
    qint64 id = 0;
    QString kind = QStringLiteral("circle");
    QString name; // trimmed
    std::optional<QString> image;
    qint64 memberCount = 0;
    QList<SocialUser> memberAvatars;
    qint64 unread = 0;
    bool isOwner = false;
    std::optional<QString> lastAuthor;
    std::optional<QString> lastPreview;
    std::optional<QString> lastAt;

    static CircleListItem fromJson(const Json &object);
    Json toJson() const;

    bool isDm() const { return kind == QLatin1String("dm"); }
    QString initial() const;
    // The row's second line.
    QString subtitle() const;

    bool operator==(const CircleListItem &) const = default;
};

// An ISO-8601 time of the service; none when it does not parse.
std::optional<QDateTime> parseServiceTime(const QString &text);
