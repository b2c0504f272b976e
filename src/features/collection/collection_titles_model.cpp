/*
 * Serves the visible titles to a list view in one of two forms, chosen by the column count: one
 * title per row, or one grid line per row with its tiles as a list of maps. show is the entry
 * point and decides between a full reset and a mere refresh of the watched marks. The row count
 * and the data both derive from the same stored titles and columns, so these two change together
 * inside a reset.
 */
#include "features/collection/collection_titles_model.h"

#include <algorithm>

int CollectionTitlesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    if (parent.isValid())
        return 0;
    if (m_columns <= 0)
        return int(m_titles.size());
    // Rounds up so that a last, partly filled line gets its row: 7 titles in 3 columns give (7 +
    // 2) / 3 = 3.
    return int((m_titles.size() + m_columns - 1) / m_columns);
}

// The index counts titles, not rows, and must be in range. The key travels as text because a
// 64-bit number may not fit exactly in a JavaScript number.
QVariantMap CollectionTitlesModel::tileOf(qsizetype at) const
{
    const ApiContent &c = m_titles[at].title;
    return {{QStringLiteral("key"), QString::number(m_titles[at].key)},
            {QStringLiteral("contentId"), double(c.contentId)},
            {QStringLiteral("title"), c.title},
            {QStringLiteral("posterUrl"), c.posterUrl},
            {QStringLiteral("contentType"), c.contentType},
            {QStringLiteral("ratingLabel"), c.rating()},
            {QStringLiteral("year"), c.year()},
            {QStringLiteral("runtime"), int(c.runtimeMinutes.value_or(0))},
            {QStringLiteral("watched"), watched(c)}};
}

QVariant CollectionTitlesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // In grid form a row stands for several titles, so the roles of a single title have no answer.
    if (m_columns > 0) {
        if (role != TilesRole)
            return {};
        QVariantList tiles;
        // With 7 titles in 3 columns, row 2 starts at title 6 and the end is min(9, 7), so the
        // last line holds one tile.
        const qsizetype first = qsizetype(index.row()) * m_columns;
        for (qsizetype i = first; i < std::min(first + m_columns, m_titles.size()); ++i)
            tiles.push_back(tileOf(i));
        return tiles;
    }
    const CollectionEntry &entry = m_titles[index.row()];
    const ApiContent &c = entry.title;
    switch (role) {
    case KeyRole: return QString::number(entry.key);
    case ContentIdRole: return double(c.contentId);
    case TitleRole: return c.title;
    case PosterUrlRole: return c.posterUrl;
    case BackdropUrlRole: return c.backdropUrl.value_or(QString());
    case ContentTypeRole: return c.contentType;
    case RatingLabelRole: return c.rating();
    case YearRole: return c.year();
    case NoteRole: return c.updateNote.value_or(QString());
    case TypeLabelRole: return c.typeLabel();
    case RuntimeRole: return int(c.runtimeMinutes.value_or(0));
    case PlotRole: return c.plotSummary.value_or(QString());
    case VotesRole: return double(c.totalVotes.value_or(0));
    case WatchedRole: return watched(c);
    case PositionRole: return index.row() + 1;
    // Rows form answers this role too, with a list of one tile.
    case TilesRole: return QVariantList{tileOf(index.row())};
    default: return {};
    }
}

QHash<int, QByteArray> CollectionTitlesModel::roleNames() const
{
    return {{KeyRole, "key"},
            {ContentIdRole, "contentId"},
            {TitleRole, "title"},
            {PosterUrlRole, "posterUrl"},
            {BackdropUrlRole, "backdropUrl"},
            {ContentTypeRole, "contentType"},
            {RatingLabelRole, "ratingLabel"},
            {YearRole, "year"},
            {NoteRole, "note"},
            {TypeLabelRole, "typeLabel"},
            {RuntimeRole, "runtime"},
            {PlotRole, "plot"},
            {VotesRole, "votes"},
            {WatchedRole, "watched"},
            {PositionRole, "position"},
            {TilesRole, "tiles"}};
}

void CollectionTitlesModel::show(const QList<CollectionEntry> &titles, int columns)
{
    // Entries are matched by key and place alone. The sizes are compared before std::equal runs,
    // as it reads the stored list without knowing where that ends.
    const bool same = columns == m_columns && titles.size() == m_titles.size()
                      && std::equal(titles.begin(), titles.end(), m_titles.begin(),
                                    [](const CollectionEntry &a, const CollectionEntry &b) { return a.key == b.key; });
    if (same) {
        marksChanged();
        return;
    }
    // Worked out before the members are overwritten, since afterwards there would be nothing to
    // compare with.
    const bool countMoves = titles.size() != m_titles.size() || columns != m_columns;
    beginResetModel();
    m_titles = titles;
    m_columns = std::max(0, columns);
    endResetModel();
    // Sent after the reset has ended, so a listener that reads the model finds the new rows. A
    // reset that keeps both the number of titles and the columns stays silent.
    if (countMoves)
        emit countChanged();
}

void CollectionTitlesModel::marksChanged()
{
    const int rows = rowCount();
    // With no rows there is no last index to name. The tiles role is included because each tile
    // map carries its own watched value.
    if (rows > 0)
        emit dataChanged(index(0), index(rows - 1), {WatchedRole, TilesRole});
}

#include "moc_collection_titles_model.cpp"
