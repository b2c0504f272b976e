/*
 * Feeds one rail's titles to its cards and tells views as little as possible when they change.
 * setTitles compares the new list with the held one and reports changed details, added tail rows
 * or a full reset, tried in that order. countChanged and idsChanged come last, when the model
 * already holds the new list.
 */
#include "features/home/title_list_model.h"

#include <algorithm>

int TitleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant TitleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_titles.size())
        return {};
    const ApiContent &c = m_titles[index.row()];
    switch (role) {
    case ContentIdRole: return c.contentId;
    case TitleRole: return c.title;
    case PosterUrlRole: return c.posterUrl;
    case BackdropUrlRole: return c.backdropUrl.value_or(QString());
    case ContentTypeRole: return c.contentType;
    case RatingLabelRole: return c.rating();
    case YearRole: return c.year();
    case NoteRole: return c.updateNote.value_or(QString());
    case TypeLabelRole: return c.typeLabel();
    case RuntimeRole: return qint64(c.runtimeMinutes.value_or(0));
    case PlotRole: return c.plotSummary.value_or(QString());
    case MeanRatingRole: return c.meanRating.value_or(0.0);
    case ImageRole: return imageAt(index.row());
    default: return {};
    }
}

QString TitleListModel::imageAt(int row) const
{
    if (row < 0 || row >= m_titles.size())
        return {};
    const ApiContent &c = m_titles[row];
    return c.backdropUrl.value_or(c.posterUrl);
}

QHash<int, QByteArray> TitleListModel::roleNames() const
{
    return {{ContentIdRole, "contentId"},     {TitleRole, "title"},         {PosterUrlRole, "posterUrl"},
            {BackdropUrlRole, "backdropUrl"}, {ContentTypeRole, "contentType"}, {RatingLabelRole, "ratingLabel"},
            {YearRole, "year"},               {NoteRole, "note"},           {TypeLabelRole, "typeLabel"},
            {RuntimeRole, "runtime"},         {PlotRole, "plot"},           {MeanRatingRole, "meanRating"},
            {ImageRole, "image"}};
}

void TitleListModel::setTitles(const QList<ApiContent> &titles)
{
    if (titles == m_titles)
        return;
    // This form of std::equal also compares lengths, so a list with a title added or removed does
    // not count as the same ids.
    const bool sameIds = std::equal(titles.begin(), titles.end(), m_titles.begin(), m_titles.end(),
                                    [](const ApiContent &a, const ApiContent &b) { return a.contentId == b.contentId; });
    // The size test must come first, since this std::equal reads as many items from titles as
    // m_titles has. The held titles must compare equal as whole titles, not by id alone; otherwise
    // the longer list causes a reset.
    const bool extends = titles.size() > m_titles.size() && std::equal(m_titles.begin(), m_titles.end(), titles.begin());
    if (sameIds && !m_titles.isEmpty()) {
        // The same titles with other details: rows stay, so views keep their place.
        m_titles = titles;
        emit dataChanged(index(0), index(int(m_titles.size()) - 1));
    } else if (extends) {
        // Row numbers are inclusive: 3 held and 5 new titles insert rows 3 to 4. An empty model
        // takes this path too, since an empty list is the start of any other.
        beginInsertRows({}, int(m_titles.size()), int(titles.size()) - 1);
        m_titles = titles;
        endInsertRows();
    } else {
        beginResetModel();
        m_titles = titles;
        endResetModel();
    }
    // Sent for each accepted change, even when the number of titles stays the same.
    emit countChanged();
    if (!sameIds)
        emit idsChanged();
}

#include "moc_title_list_model.cpp"
