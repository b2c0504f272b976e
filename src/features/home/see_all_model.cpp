/*
 * Serves a list of titles to QML cells, mixing stored fields with two marks worked out on each
 * read: watched, from a callback, and seeded, from a set of ids. setTitles swaps the list, while
 * marksChanged tells views to read the watched mark again. Setting the callback or the seeds emits
 * nothing, so set both before the titles.
 */
#include "features/home/see_all_model.h"

#include "features/collection/content_row_text.h"

int SeeAllModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant SeeAllModel::data(const QModelIndex &index, int role) const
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
    case MetaRole: return seeAllMetaLine(c);
    // Without a test installed every title reads as unwatched; calling an empty std::function
    // would throw.
    case WatchedRole: return m_isWatched ? m_isWatched(c) : false;
    // Id 0 never counts as seeded, even if the set holds it.
    case SeededRole: return c.contentId != 0 && m_seeded.contains(c.contentId);
    default: return {};
    }
}

QHash<int, QByteArray> SeeAllModel::roleNames() const
{
    return {{ContentIdRole, "contentId"},     {TitleRole, "title"},          {PosterUrlRole, "posterUrl"},
            {BackdropUrlRole, "backdropUrl"}, {ContentTypeRole, "contentType"}, {RatingLabelRole, "ratingLabel"},
            {YearRole, "year"},               {NoteRole, "note"},            {TypeLabelRole, "typeLabel"},
            {RuntimeRole, "runtime"},         {PlotRole, "plot"},            {MetaRole, "meta"},
            {WatchedRole, "watched"},         {SeededRole, "seeded"}};
}

void SeeAllModel::setTitles(const QList<ApiContent> &titles)
{
    if (titles == m_titles) {
        marksChanged();
        return;
    }
    beginResetModel();
    m_titles = titles;
    endResetModel();
    emit countChanged();
}

void SeeAllModel::marksChanged()
{
    // An empty model has no valid first and last index to report. The seeded mark is not announced
    // here.
    if (!m_titles.isEmpty())
        emit dataChanged(index(0), index(int(m_titles.size()) - 1), {WatchedRole});
}

QString seeAllMetaLine(const ApiContent &title)
{
    return contentMetaLine(title);
}

#include "moc_see_all_model.cpp"
