/*
 * Holds the inbox's lines as a flat list for QML. A caller hands over a whole list through
 * setRows, which compares it with the one shown and announces nothing, the runs of rows that
 * differ, or a full reset. Views then read single fields back through data, which finds the row
 * with at. The badge text is worked out from the unread count at each read, so it is stored
 * nowhere.
 */
#include "features/circle/inbox/inbox_rows_model.h"

#include <algorithm>

namespace {

QString inboxKindName(InboxRow::Kind kind)
{
    switch (kind) {
    case InboxRow::Kind::Activity:
        return QStringLiteral("activity");
    case InboxRow::Kind::Circle:
        return QStringLiteral("circle");
    case InboxRow::Kind::Person:
        return QStringLiteral("person");
    case InboxRow::Kind::Heading:
        return QStringLiteral("heading");
    }
    return {};
}

// Compares all ten fields of a row. A field added to InboxRow must be added here too, or setRows
// will not announce a row in which it alone changed.
bool sameRow(const InboxRow &a, const InboxRow &b)
{
    return a.kind == b.kind && a.title == b.title && a.brandTitle == b.brandTitle && a.subtitle == b.subtitle
           && a.trailing == b.trailing && a.unread == b.unread && a.image == b.image && a.letter == b.letter
           && a.circleId == b.circleId && a.userId == b.userId;
}

} // namespace

QString InboxRow::badgeFor(qint64 unread)
{
    if (unread <= 0)
        return {};
    // 99 gives "99" and 100 gives "99+".
    return unread > 99 ? QStringLiteral("99+") : QString::number(unread);
}

InboxRowsModel::InboxRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int InboxRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant InboxRowsModel::data(const QModelIndex &index, int role) const
{
    const InboxRow *row = at(index.row());
    if (!row || !index.isValid())
        return {};
    switch (role) {
    case KindRole:
        return inboxKindName(row->kind);
    case TitleRole:
        return row->title;
    case BrandTitleRole:
        return row->brandTitle;
    case SubtitleRole:
        return row->subtitle;
    case TrailingRole:
        return row->trailing;
    case UnreadRole:
        return row->unread;
    case BadgeRole:
        return InboxRow::badgeFor(row->unread);
    case ImageRole:
        return row->image;
    case LetterRole:
        return row->letter;
    case CircleIdRole:
        return row->circleId;
    // userId has no role and so ends here; C++ code can read it through at or rows.
    default:
        return {};
    }
}

QHash<int, QByteArray> InboxRowsModel::roleNames() const
{
    return {{KindRole, "kind"},         {TitleRole, "title"},   {BrandTitleRole, "brandTitle"},
            {SubtitleRole, "subtitle"}, {TrailingRole, "trailing"}, {UnreadRole, "unread"},
            {BadgeRole, "badge"},       {ImageRole, "image"},   {LetterRole, "letter"},
            {CircleIdRole, "circleId"}};
}

const InboxRow *InboxRowsModel::at(int index) const
{
    // The pointer leads into m_rows, so it holds good until the next setRows.
    return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

void InboxRowsModel::setRows(QList<InboxRow> rows)
{
    // The sizes are compared first because std::equal reads as many rows from m_rows as the new
    // list has.
    if (rows.size() == m_rows.size()
        && std::equal(rows.begin(), rows.end(), m_rows.begin(), [](const auto &a, const auto &b) { return sameRow(a, b); }))
        return;
    // Rows keep their places where they can, so the list does not jump while it is rebuilt; only
    // the runs of rows that differ are announced (a reload mostly changes a few).
    if (rows.size() == m_rows.size()) {
        // Pairs of first and last row, both included. If rows 2, 3 and 6 differ, this becomes {2,
        // 3} and {6, 6}, and two signals follow.
        QList<std::pair<int, int>> changed;
        for (int i = 0; i < int(rows.size()); ++i) {
            if (sameRow(rows[i], m_rows[i]))
                continue;
            if (!changed.isEmpty() && changed.last().second == i - 1)
                changed.last().second = i;
            else
                changed.append({i, i});
        }
        // Stored before the signals go out, since a view may call data while it handles them.
        m_rows = std::move(rows);
        for (const auto &[first, last] : std::as_const(changed))
            emit dataChanged(index(first), index(last));
        return;
    }
    // A list of another length resets the view. Just this path changes the count, so countChanged
    // belongs here.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

#include "moc_inbox_rows_model.cpp"
