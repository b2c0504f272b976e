#include "features/home/continue_section.h"

#include "core/session/continue_watching.h"

ContinueSection::ContinueSection(const HomeSectionPlan &plan, QObject *parent) : HomeSection(plan, parent)
{
    connect(&ContinueWatching::instance(), &ContinueWatching::changed, this, &ContinueSection::refreshTitles);
    refreshTitles();
}

void ContinueSection::refreshTitles()
{
    QList<ApiContent> titles;
    for (const ContinueEntry &e : ContinueWatching::instance().entries()) {
        ApiContent c;
        c.contentId = e.contentId;
        c.title = e.title;
        c.posterUrl = e.poster.value_or(QString());
        c.backdropUrl = e.backdrop;
        titles.push_back(c);
    }
    m_titles.setTitles(titles);
}
