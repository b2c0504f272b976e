/*
 * Turns the state handed over by setState() into the texts, gates, posters and titles of one
 * section. The getters compute their answers from the stored view, data, teasers and chosen index
 * on each read, while the title list is a filled copy that refreshTitles() must renew before a
 * signal goes out. Shelf reads go through shelves() and shownIndex(), so missing data reads as no
 * shelves and a chosen index beyond the list is clamped.
 */
#include "features/home/next_watch_section.h"

#include <algorithm>

namespace {
constexpr int kTeaserPosters = 7;
// Gives shelves() something that outlives the call to refer to when there is no data.
const QList<ApiShelf> kNoShelves;
} // namespace

NextWatchSection::NextWatchSection(const HomeSectionPlan &plan, QObject *parent) : HomeSection(plan, parent)
{
}

void NextWatchSection::setState(NextWatchView view, const std::optional<NextWatchData> &data,
                                const QList<ApiContent> &teasers)
{
    m_view = view;
    m_data = data;
    m_teasers = teasers;
    refreshTitles();
    emit nextWatchChanged();
    emit changed();
}

QString NextWatchSection::view() const
{
    switch (m_view) {
    case NextWatchView::Loading: return QStringLiteral("loading");
    case NextWatchView::LockedOut: return QStringLiteral("lockedOut");
    case NextWatchView::LockedBelow: return QStringLiteral("lockedBelow");
    case NextWatchView::Ready: return QStringLiteral("ready");
    }
    return {};
}

const QList<ApiShelf> &NextWatchSection::shelves() const
{
    // Both branches are const lists, so the result refers to the stored list without a copy;
    // setState() can invalidate that reference.
    return m_data ? m_data->shelves : kNoShelves;
}

std::optional<NextWatchProgress> NextWatchSection::progress() const
{
    // A signed-out viewer gets no progress even if the data at hand carries some.
    if (m_view == NextWatchView::LockedOut || !m_data)
        return std::nullopt;
    return m_data->progress;
}

int NextWatchSection::shownIndex() const
{
    const int count = int(shelves().size());
    // The empty list is handled apart because std::clamp needs its upper bound not below the lower
    // one, and count - 1 would be -1. A chosen 4 with 3 shelves reads as 2, and as 4 again once
    // five shelves are back.
    return count == 0 ? 0 : std::clamp(m_selected, 0, count - 1);
}

QStringList NextWatchSection::shelfLabels() const
{
    QStringList labels;
    for (const ApiShelf &s : shelves())
        labels.push_back(s.label);
    return labels;
}

QString NextWatchSection::reason() const
{
    if (shelves().isEmpty())
        return {};
    return shelves()[shownIndex()].reason.value_or(QString()).trimmed();
}

QString NextWatchSection::shelfScope() const
{
    if (shelves().isEmpty())
        return {};
    return nextWatchScope(shownIndex(), shelves()[shownIndex()].key);
}

QString NextWatchSection::lockedTitle() const
{
    // below() is true for each view but LockedOut, loading and ready included, so these texts mean
    // something only while a locked face is shown.
    return below() ? QStringLiteral("You're almost there") : QStringLiteral("Recommendations made just for you");
}

QString NextWatchSection::lockedText() const
{
    return below() ? QStringLiteral("Log the films and shows you've already seen, then rate the ones you loved. "
                                    "That's what Quintaro learns your taste from. The more you mark and rate, the "
                                    "sharper your picks get.")
                   : QStringLiteral("Sign in, then watch and rate what you love. Quintaro learns the directors, "
                                    "genres and cast you gravitate to, then gives you a fresh set of picks every day.");
}

QString NextWatchSection::buttonLabel() const
{
    return below() ? nextWatchButtonLabel(progress()) : QStringLiteral("Sign in");
}

QVariantList NextWatchSection::gates() const
{
    const auto p = progress();
    if (!below() || !p)
        return {};
    QVariantList list;
    auto add = [&list](const QString &label, int have, int need) {
        const NextWatchGate g = nextWatchGate(have, need);
        list.push_back(QVariantMap{{QStringLiteral("label"), label},
                                   {QStringLiteral("countText"), g.countText},
                                   {QStringLiteral("met"), g.met},
                                   {QStringLiteral("fraction"), g.fraction}});
    };
    add(QStringLiteral("Watched"), p->watched, p->watchedNeeded);
    add(QStringLiteral("Rated"), p->rated, p->ratedNeeded);
    return list;
}

QStringList NextWatchSection::teaserPosters() const
{
    QStringList posters;
    for (const ApiContent &c : uniqueById(m_teasers)) {
        // Repeats are already gone, and a title without a poster takes none of the places, so
        // later titles can still fill the row.
        if (c.posterUrl.isEmpty())
            continue;
        posters.push_back(c.posterUrl);
        if (posters.size() == kTeaserPosters)
            break;
    }
    return posters;
}

std::optional<ApiShelf> NextWatchSection::shownShelf() const
{
    if (shelves().isEmpty())
        return std::nullopt;
    ApiShelf shelf = shelves()[shownIndex()];
    // The shelf is a copy, so dropping repeats leaves the stored data as it came.
    shelf.items = uniqueById(shelf.items);
    return shelf;
}

void NextWatchSection::select(int index)
{
    // Compares with the stored choice, not the clamped one: with 4 stored and shown as 2,
    // select(2) still stores 2. The index needs no range check here, since shownIndex() clamps it
    // on each read.
    if (index == m_selected)
        return;
    m_selected = index;
    refreshTitles();
    emit nextWatchChanged();
}

void NextWatchSection::refreshTitles()
{
    // In any other view the title list is emptied, so titles of an earlier ready state do not
    // linger behind a locked or loading face.
    const auto shelf = m_view == NextWatchView::Ready ? shownShelf() : std::nullopt;
    m_titles.setTitles(shelf ? shelf->items : QList<ApiContent>{});
}

#include "moc_next_watch_section.cpp"
