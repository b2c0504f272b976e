#include "features/home/continue_section.h"

#include "core/session/continue_watching.h"
#include "features/home/continue_play.h"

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

void ContinueSection::play(int index, QQuickItem *card)
{
    const QList<ContinueEntry> entries = ContinueWatching::instance().entries();
    if (index < 0 || index >= entries.size())
        return;
    [](QCoro::Task<void> task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const std::exception &) {
            // The player and the launcher tell the viewer what went wrong.
        }
    }(resumeContinueEntry(card, entries[index]));
}
