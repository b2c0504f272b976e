/*
 * Serves the current answer's rows to the view and tracks which of them have a stream starting.
 * setRows() swaps the whole list in a model reset, while setStreaming() changes one row and
 * reports just that role. Both data() and setStreaming() go through at(), which turns an
 * out-of-range row into null.
 */
#include "features/search/search_results_model.h"

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The pointer leads into m_rows, so it must not be kept across setRows().
const SearchResult *SearchResultsModel::at(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    const SearchResult *r = at(index.row());
    if (!r)
        return {};
    switch (role) {
    case TitleRole: return r->title;
    case TypeLabelRole: return r->typeLabel;
    case YearRole: return r->year;
    case RatingRole: return r->rating;
    case PlotRole: return r->plot;
    case PosterUrlRole: return r->posterUrl;
    case ContentIdRole: return r->contentId;
    case IsFranchiseRole: return r->isFranchise();
    case StreamingRole: return m_streaming.contains(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{TitleRole, "title"},         {TypeLabelRole, "typeLabel"},   {YearRole, "year"},
            {RatingRole, "rating"},       {PlotRole, "plot"},             {PosterUrlRole, "posterUrl"},
            {ContentIdRole, "contentId"}, {IsFranchiseRole, "isFranchise"}, {StreamingRole, "streaming"}};
}

void SearchResultsModel::setRows(const QList<SearchResult> &rows)
{
    // Compared before the assignment overwrites the old size.
    const bool countChange = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    // Flags are keyed by row number: one left on row 3 would mark whatever title lands there next.
    m_streaming.clear();
    endResetModel();
    if (countChange)
        emit countChanged();
}

void SearchResultsModel::setStreaming(int row, bool streaming)
{
    if (!at(row) || m_streaming.contains(row) == streaming)
        return;
    if (streaming)
        m_streaming.insert(row);
    else
        m_streaming.remove(row);
    const QModelIndex i = index(row);
    emit dataChanged(i, i, {StreamingRole});
}

#include "moc_search_results_model.cpp"
