#pragma once

#include "features/circle/data/circle_records.h"

#include <QAbstractListModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;

// One entry of the chat's list: a day heading or a message, with how the message joins its run
// (the name above the first of another member's run, the face beside its last).
struct ChatRow
{
    enum class Kind { Day, System, Bubble };

    Kind kind = Kind::Bubble;
    QDate day;             // a day heading's date
    CircleMessage message; // a message's record
    bool mine = false;
    bool showName = false;
    bool showAvatar = false;

    QString key() const;
    bool operator==(const ChatRow &) const = default;
};

// The rows of messages oldest first: each message, after a day heading when its local day is
// known and differs from the last heading written. myId: the signed-in user's id, none when
// signed out. A message id met a second time is left out: a row is named by its id. Days are
// calendar dates in zone.
QList<ChatRow> rowsWithDays(const QList<CircleMessage> &messages, const std::optional<QString> &myId,
                            const QTimeZone &zone = QTimeZone::systemTimeZone());

// The chat's rows for the list view. A new list of messages becomes row inserts, removes and
// changes keyed by message id and day, never a reset, so a list that grows at either end keeps
// the rows in view where they are.
class ChatRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the rows of a chat room")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    // Longer bodies are drawn cut, with an ellipsis: laying out megabytes of text stalls the room.
    // Copy and edit work on the record, which keeps the whole body.
    static constexpr qsizetype kMaxDrawnBody = 20000;

    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        MessageIdRole,
        MineRole,
        ShowNameRole,
        ShowAvatarRole,
        DayTextRole,
        MessageRole,
    };

    explicit ChatRowsModel(Clock &clock, QObject *parent = nullptr);

    void setMessages(const QList<CircleMessage> &messages, const std::optional<QString> &myId);
    // Earlier messages in front of the shown ones, without going over the whole list again: their
    // rows go in at the top and only the seam changes (the shown first heading goes when the
    // earlier messages end on its day; a run may now go on across). Ids already shown are left
    // out. The rows are those setMessages makes of the earlier messages followed by the shown.
    void prependMessages(const QList<CircleMessage> &earlier, const std::optional<QString> &myId);
    const QList<ChatRow> &rows() const { return m_rows; }
    // The row of a message, or -1.
    Q_INVOKABLE int rowOfMessage(qint64 messageId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What a bubble draws of a message (exposed for tests); times are read in zone.
    static QVariantMap messageFields(const CircleMessage &message,
                                     const QTimeZone &zone = QTimeZone::systemTimeZone());
    static QString drawnBody(const QString &body);

signals:
    void countChanged();

private:
    void follow(QList<ChatRow> wanted);
    // The zone days and times are read in, taken when a list comes; a change drops the fields.
    void takeZone();

    Clock &m_clock;
    QList<ChatRow> m_rows;
    std::optional<QString> m_myId;
    QTimeZone m_zone;
    // A message's fields, made when a row is first drawn and kept while its record stays the
    // same: a flick makes and reuses rows many times over (keyed by message id).
    mutable QHash<qint64, QVariantMap> m_fields;
};
