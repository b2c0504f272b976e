/*
 * Turns a room's messages into a flat list of day headings, system lines and bubbles, and keeps
 * the model in step by inserting, removing and changing rows, so a view can hold its place. A
 * whole list goes through rowsWithDays and is then matched by key against the rows shown; an
 * earlier page is put in front and only the seam is mended. The fields of a message are built when
 * first read and kept by message id, so code that changes a record or the time zone must drop
 * them. The zone is brought up to date before rows are built, so days and time labels agree.
 */
#include "features/circle/room/chat_rows_model.h"

#include "features/circle/data/activity_records.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

namespace {

// Missing and blank text come out alike, so callers need only test for empty.
QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

QVariant pollFields(const MessagePoll &poll, bool bare)
{
    QVariantList options;
    for (qsizetype i = 0; i < poll.options.size(); ++i) {
        const PollOption &option = poll.options.at(i);
        // No votes gives 0 rather than a division by zero, and 3 of 4 gives 0.75. The clamp below
        // keeps the bar within its width even if an option's count exceeds the total.
        const double share = poll.totalVotes > 0 ? double(option.votes) / double(poll.totalVotes) : 0.0;
        options << QVariantMap{{QStringLiteral("index"), qint64(i)},
                               {QStringLiteral("label"), option.label},
                               {QStringLiteral("votes"), option.votes},
                               {QStringLiteral("share"), std::clamp(share, 0.0, 1.0)},
                               {QStringLiteral("chosen"), poll.myVote == qint64(i)}};
    }
    const QString total = poll.totalVotes == 1 ? QStringLiteral("1 vote")
                                               : QStringLiteral("%1 votes").arg(poll.totalVotes);
    // A missing vote goes out as an invalid QVariant, which QML sees as undefined and can tell
    // from a vote for option 0.
    return QVariantMap{{QStringLiteral("question"), poll.question},
                       {QStringLiteral("options"), options},
                       {QStringLiteral("totalLine"), total},
                       {QStringLiteral("myVote"), poll.myVote ? QVariant(*poll.myVote) : QVariant()},
                       {QStringLiteral("bare"), bare}};
}

QVariant refFields(const MessageRef &ref)
{
    const QString image = trimmedOrEmpty(ref.image);
    const QString meta = trimmedOrEmpty(ref.meta);
    // The meta text wins; the subtitle is used only when meta is missing or blank.
    const QString line = !meta.isEmpty() ? meta : trimmedOrEmpty(ref.subtitle);
    const QString title = trimmedOrEmpty(ref.title);
    return QVariantMap{{QStringLiteral("openable"), ref.openable()},
                       {QStringLiteral("id"), ref.id},
                       {QStringLiteral("title"), title.isEmpty() ? QStringLiteral("Shared") : title},
                       // Only web addresses are loaded; anything else shows no poster.
                       {QStringLiteral("poster"), image.startsWith(QLatin1String("http")) ? image : QString()},
                       {QStringLiteral("line"), line},
                       {QStringLiteral("description"), trimmedOrEmpty(ref.description)}};
}

} // namespace

// The identity follow matches rows by. It leaves the content out, so an edited message keeps its
// key and is changed in place. The letter keeps headings and messages apart: message 42 is "m42".
QString ChatRow::key() const
{
    return kind == Kind::Day ? QLatin1Char('d') + day.toString(Qt::ISODate)
                             : QLatin1Char('m') + QString::number(message.id);
}

QList<ChatRow> rowsWithDays(const QList<CircleMessage> &messages, const std::optional<QString> &myId,
                            const QTimeZone &zone)
{
    QList<CircleMessage> unique;
    unique.reserve(messages.size());
    QSet<qint64> seen;
    // The first of several records with one id is kept. Each id must appear once, as row keys and
    // the cached fields depend on it.
    for (const CircleMessage &m : messages) {
        if (seen.contains(m.id))
            continue;
        seen.insert(m.id);
        unique << m;
    }
    QList<std::optional<QDate>> days;
    days.reserve(unique.size());
    // Worked out once per message and kept at the same index as unique, for both the headings and
    // the runs.
    for (const CircleMessage &m : unique)
        days << m.day(zone);

    // A run breaks at a missing or system neighbour, another author or another day.
    const auto joins = [&](qsizetype a, qsizetype b) {
        // Called with neighbours only, so a can fall off just the front and b just the end.
        if (a < 0 || b >= unique.size())
            return false;
        const CircleMessage &x = unique.at(a);
        const CircleMessage &y = unique.at(b);
        return !x.isSystem() && !y.isSystem() && x.userId == y.userId && days.at(a) == days.at(b);
    };

    QList<ChatRow> rows;
    // Room for about one heading per eight messages, 46 rows for 40; a wrong guess costs only an
    // allocation.
    rows.reserve(unique.size() + unique.size() / 8 + 1);
    std::optional<QDate> lastDay;
    for (qsizetype i = 0; i < unique.size(); ++i) {
        const CircleMessage &m = unique.at(i);
        // A message without a date gets no heading and leaves lastDay alone, so dated, undated and
        // dated again on one day make a single heading.
        if (days.at(i) && days.at(i) != lastDay) {
            ChatRow day;
            day.kind = ChatRow::Kind::Day;
            day.day = *days.at(i);
            rows << day;
            lastDay = days.at(i);
        }
        ChatRow row;
        row.message = m;
        if (m.isSystem()) {
            row.kind = ChatRow::Kind::System;
        } else {
            row.kind = ChatRow::Kind::Bubble;
            row.mine = myId.has_value() && m.userId == *myId;
            // The name goes on the first bubble of a run and the avatar on the last: of three in a
            // row from another member, the first has the name and the third the avatar. While the
            // viewer's id is unknown no bubble counts as mine.
            row.showName = !row.mine && !joins(i - 1, i);
            row.showAvatar = !row.mine && !joins(i, i + 1);
        }
        rows << row;
    }
    return rows;
}

ChatRowsModel::ChatRowsModel(Clock &clock, QObject *parent)
    : QAbstractListModel(parent), m_clock(clock), m_zone(QTimeZone::systemTimeZone())
{
}

// The kept fields hold time labels written for the old zone, so a change of zone empties them all.
void ChatRowsModel::takeZone()
{
    QTimeZone zone = QTimeZone::systemTimeZone();
    if (zone == m_zone)
        return;
    m_zone = std::move(zone);
    m_fields.clear();
}

void ChatRowsModel::setMessages(const QList<CircleMessage> &messages, const std::optional<QString> &myId)
{
    m_myId = myId;
    takeZone();
    follow(rowsWithDays(messages, myId, m_zone));
}

// Rows already shown are not rebuilt. Messages not yet shown become rows of their own, then the
// three things that depend on the neighbour across the seam are corrected: the last new avatar,
// the first shown name and a repeated day heading.
void ChatRowsModel::prependMessages(const QList<CircleMessage> &earlier, const std::optional<QString> &myId)
{
    if (myId != m_myId) {
        // Whose messages are mine changed: every row may.
        QList<CircleMessage> all = earlier;
        for (const ChatRow &row : std::as_const(m_rows))
            if (row.kind != ChatRow::Kind::Day)
                all << row.message;
        setMessages(all, myId);
        return;
    }
    QSet<qint64> shown;
    shown.reserve(m_rows.size());
    qsizetype firstMessage = -1;
    qsizetype firstDay = -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const ChatRow &row = m_rows.at(i);
        if (row.kind == ChatRow::Kind::Day) {
            if (firstDay < 0)
                firstDay = i;
            continue;
        }
        if (firstMessage < 0)
            firstMessage = i;
        shown.insert(row.message.id);
    }
    QList<CircleMessage> fresh;
    // Drops both the overlap with what is shown and repeats within the page itself.
    for (const CircleMessage &m : earlier)
        if (!shown.contains(m.id)) {
            shown.insert(m.id);
            fresh << m;
        }
    if (fresh.isEmpty())
        return;

    takeZone();
    const QTimeZone &zone = m_zone;
    QList<ChatRow> front = rowsWithDays(fresh, myId, zone);
    bool dropDay = false;
    std::optional<bool> nextShowName;
    if (firstMessage >= 0) {
        // Always a message row, since a heading is only written right before its message. It was
        // built with nothing after it, so its avatar is decided again here.
        ChatRow &last = front.last();
        const ChatRow &next = m_rows.at(firstMessage);
        const CircleMessage &a = last.message;
        const CircleMessage &b = next.message;
        const bool joined = !a.isSystem() && !b.isSystem() && a.userId == b.userId && a.day(zone) == b.day(zone);
        if (last.kind == ChatRow::Kind::Bubble)
            last.showAvatar = !last.mine && !joined;
        // Kept as a value and applied after the insertions, because next refers into m_rows, which
        // is about to change. It stays empty when the name is already right.
        if (next.kind == ChatRow::Kind::Bubble && next.showName != (!next.mine && !joined))
            nextShowName = !next.mine && !joined;
        // The heading before the first dated shown message was written against no day before it.
        if (firstDay >= 0) {
            std::optional<QDate> lastDay;
            // Undated messages at the end are passed over, as rowsWithDays does, to find the day
            // that was in force when the shown rows begin.
            for (qsizetype i = fresh.size() - 1; i >= 0 && !lastDay; --i)
                lastDay = fresh.at(i).day(zone);
            dropDay = lastDay && *lastDay == m_rows.at(firstDay).day;
        }
    }

    // Inserts a run of the earlier rows at a place of the model.
    const auto insertRun = [this, &front](qsizetype at, qsizetype from, qsizetype to) {
        // An empty run must not reach beginInsertRows, whose last row is inclusive: five rows at 0
        // are announced as 0 to 4.
        if (from >= to)
            return;
        beginInsertRows({}, int(at), int(at + to - from - 1));
        m_rows.insert(at, to - from, ChatRow{});
        // The rows are moved out of front, so each may be inserted only once.
        for (qsizetype i = from; i < to; ++i)
            m_rows[at + i - from] = std::move(front[i]);
        endInsertRows();
    };
    qsizetype seamRow = firstMessage;
    if (dropDay && firstDay == 0) {
        // The shown heading stays where it is (a row in view keeps its place): the earlier rows go
        // in around it, their own heading of that day left out.
        qsizetype heading = front.size() - 1;
        // Ends at a heading for certain: dropDay needs a dated message among the new ones, and the
        // last heading in front is that message's day.
        while (front.at(heading).kind != ChatRow::Kind::Day)
            --heading;
        // With front as Monday, m1, Tuesday, m2, m3 and shown as Tuesday, m4, heading is 2. Monday
        // and m1 go in at 0, which moves the shown Tuesday to 2; m2 and m3 go in at 3, and m4 ends
        // at 5, its old row 1 plus the four rows added.
        insertRun(0, 0, heading);
        insertRun(heading + 1, heading + 1, front.size());
        seamRow += front.size() - 1;
    } else {
        // Here undated messages stand above the shown heading, so the earlier rows cannot be put
        // around it. It is removed, and the heading in front covers the day.
        if (dropDay) {
            beginRemoveRows({}, int(firstDay), int(firstDay));
            m_rows.remove(firstDay);
            endRemoveRows();
            if (seamRow > firstDay)
                --seamRow;
        }
        insertRun(0, 0, front.size());
        seamRow += front.size();
    }
    if (nextShowName) {
        const qsizetype at = seamRow;
        // The name flag has its own role outside the cached fields, so nothing in m_fields has to
        // be dropped.
        m_rows[at].showName = *nextShowName;
        const QModelIndex changed = index(int(at));
        emit dataChanged(changed, changed, {ShowNameRole});
    }
    emit countChanged();
}

// Brings the rows to the wanted list in three passes: remove what is gone, check that the rest
// keeps its order, then insert and update from the top. From m1, m2 to m2, m3, the first pass
// removes m1 and the last inserts m3 at 1.
void ChatRowsModel::follow(QList<ChatRow> wanted)
{
    const int before = int(m_rows.size());
    QHash<QString, qsizetype> wantedAt;
    wantedAt.reserve(wanted.size());
    for (qsizetype i = 0; i < wanted.size(); ++i)
        wantedAt.insert(wanted.at(i).key(), i);

    // Rows that are gone leave first, in runs, from the bottom.
    for (int row = int(m_rows.size()) - 1; row >= 0;) {
        // Going up from the bottom, a removal does not shift the rows still to be looked at.
        if (wantedAt.contains(m_rows.at(row).key())) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && !wantedAt.contains(m_rows.at(first - 1).key()))
            --first;
        beginRemoveRows({}, first, row);
        // Done before the rows are removed, as the ids are read from them.
        for (int gone = first; gone <= row; ++gone)
            if (m_rows.at(gone).kind != ChatRow::Kind::Day)
                m_fields.remove(m_rows.at(gone).message.id);
        m_rows.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // What stays must keep its order; the room only ever adds at the ends, removes, or changes
    // rows in place, so a change of order means a list that cannot be followed: take it whole.
    qsizetype lastAt = -1;
    for (const ChatRow &row : std::as_const(m_rows)) {
        // Each remaining key is in the map after the first pass, so the lookup cannot miss. Shown
        // m1, m2 against wanted m2, m1 gives 1 and then 0, which is a change of order.
        const qsizetype at = wantedAt.value(row.key());
        if (at < lastAt) {
            beginResetModel();
            m_rows = std::move(wanted);
            m_fields.clear();
            endResetModel();
            emit countChanged();
            return;
        }
        lastAt = at;
    }

    // New rows come in runs at their places; kept rows take their new record.
    for (qsizetype at = 0; at < wanted.size();) {
        if (at < m_rows.size() && m_rows.at(at).key() == wanted.at(at).key()) {
            if (!(m_rows.at(at) == wanted.at(at))) {
                // Only a changed record spoils the kept fields; a row that differs just in its
                // name or avatar flag keeps them. They go before dataChanged, as a view may read
                // the row again at once.
                if (!(m_rows.at(at).message == wanted.at(at).message))
                    m_fields.remove(wanted.at(at).message.id);
                m_rows[at] = wanted.at(at);
                const QModelIndex changed = index(int(at));
                emit dataChanged(changed, changed);
            }
            ++at;
            continue;
        }
        // The next kept row marks where the run of new ones stops. Past the last row the key is
        // empty, which matches no row, so the run takes all that is left. The run holds at least
        // one row, since the keys at this place were just found to differ.
        const QString keptKey = at < m_rows.size() ? m_rows.at(at).key() : QString();
        qsizetype end = at;
        while (end < wanted.size() && wanted.at(end).key() != keptKey)
            ++end;
        beginInsertRows({}, int(at), int(end - 1));
        m_rows.insert(at, end - at, ChatRow{});
        for (qsizetype i = at; i < end; ++i)
            m_rows[i] = wanted.at(i);
        endInsertRows();
        at = end;
    }
    if (m_rows.size() != before)
        emit countChanged();
}

int ChatRowsModel::rowOfMessage(qint64 messageId) const
{
    // Headings are skipped because their message is only a default record whose id means nothing.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows.at(i).kind != ChatRow::Kind::Day && m_rows.at(i).message.id == messageId)
            return int(i);
    return -1;
}

int ChatRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children of its own.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString ChatRowsModel::drawnBody(const QString &body)
{
    if (body.size() <= kMaxDrawnBody)
        return body;
    qsizetype cut = kMaxDrawnBody;
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // whole pair is left out. If the limit were 10 and unit 9 opened a pair, 9 units would be kept
    // before the ellipsis.
    if (body.at(cut - 1).isHighSurrogate())
        --cut;
    return body.left(cut) + QChar(0x2026);
}

// Everything here depends on the record and the zone alone, which is what makes the result fit to
// keep. Mine, name and avatar depend on the viewer and the neighbours, so they are separate roles.
QVariantMap ChatRowsModel::messageFields(const CircleMessage &m, const QTimeZone &zone)
{
    QVariantMap fields{{QStringLiteral("id"), m.id},
                       {QStringLiteral("authorLabel"), m.author.label()},
                       {QStringLiteral("authorInitial"), m.author.initial()},
                       {QStringLiteral("authorImage"), trimmedOrEmpty(m.author.image)},
                       {QStringLiteral("hasBody"), m.hasBody()},
                       {QStringLiteral("body"), m.hasBody() ? drawnBody(*m.body) : QString()},
                       {QStringLiteral("systemLine"), m.systemLine.value_or(QString())},
                       {QStringLiteral("footer"), m.editedAt ? m.timeLabel(zone) + QStringLiteral(" · edited") : m.timeLabel(zone)}};
    fields.insert(QStringLiteral("replyTo"),
                  m.replyTo ? QVariant(QVariantMap{{QStringLiteral("author"), m.replyTo->author},
                                                   {QStringLiteral("excerpt"), m.replyTo->excerpt}})
                            : QVariant());
    fields.insert(QStringLiteral("ref"), m.ref ? refFields(*m.ref) : QVariant());
    // A poll is bare when the message shares nothing else beside it.
    fields.insert(QStringLiteral("poll"), m.poll ? pollFields(*m.poll, !m.ref) : QVariant());
    QVariantList reactions;
    for (const MessageReaction &r : m.reactions)
        reactions << QVariantMap{{QStringLiteral("emoji"), r.emoji},
                                 {QStringLiteral("count"), r.count},
                                 {QStringLiteral("mine"), r.mine}};
    fields.insert(QStringLiteral("reactions"), reactions);
    return fields;
}

QVariant ChatRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind == ChatRow::Kind::Day      ? QStringLiteral("day")
               : row.kind == ChatRow::Kind::System ? QStringLiteral("system")
                                                   : QStringLiteral("bubble");
    case KeyRole:
        return row.key();
    case MessageIdRole:
        return row.kind == ChatRow::Kind::Day ? QVariant() : QVariant(row.message.id);
    case MineRole:
        return row.mine;
    case ShowNameRole:
        return row.showName;
    case ShowAvatarRole:
        return row.showAvatar;
    case DayTextRole:
        // Worked out from the clock on each read and not kept with the message fields.
        return row.kind == ChatRow::Kind::Day ? dayLabel(row.day, m_clock, m_zone) : QString();
    case MessageRole: {
        if (row.kind == ChatRow::Kind::Day)
            return QVariantMap();
        // Built on the first read, so rows that are never drawn cost nothing. The entry stays
        // until follow finds the message changed or gone, or the whole cache is emptied.
        auto cached = m_fields.constFind(row.message.id);
        if (cached == m_fields.constEnd())
            cached = m_fields.insert(row.message.id, messageFields(row.message, m_zone));
        return *cached;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatRowsModel::roleNames() const
{
    // Delegates bind by these names, so a renamed one fails only when the QML runs.
    return {{KindRole, "kind"},         {KeyRole, "rowKey"},          {MessageIdRole, "messageId"},
            {MineRole, "mine"},         {ShowNameRole, "showName"},   {ShowAvatarRole, "showAvatar"},
            {DayTextRole, "dayText"},   {MessageRole, "message"}};
}

#include "moc_chat_rows_model.cpp"
