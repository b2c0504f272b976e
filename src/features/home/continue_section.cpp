/*
 * Mirrors the local resume store into the section's title list and starts the work behind its
 * cards. The store's change signal rebuilds the titles, while play and remove look up the entry by
 * row and run a coroutine whose failure is logged.
 */
#include "features/home/continue_section.h"

#include "core/session/continue_watching.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "features/home/continue_play.h"

ContinueSection::ContinueSection(const HomeSectionPlan &plan, QObject *parent)
    : HomeSection(plan, parent), m_cards(ContinueWatching::instance())
{
    connect(&ContinueWatching::instance(), &ContinueWatching::changed, this, &ContinueSection::refreshTitles);
    // The signal reports later changes only, so the first fill is made by hand.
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

void ContinueSection::play(int row, QQuickItem *card)
{
    // The entry is passed on by value, so the resume does not depend on this pointer once it
    // suspends.
    const ContinueEntry *entry = m_cards.at(row);
    if (!entry)
        return;
    // The player and the launcher tell the viewer what went wrong; what they throw past that is
    // logged, never dropped.
    runInBackground(resumeContinueEntry(card, *entry), lcPlayer, "title not resumed");
}

void ContinueSection::remove(int row)
{
    if (const ContinueEntry *entry = m_cards.at(row))
        runInBackground(ContinueWatching::instance().remove(entry->contentId), lcSession, "title not removed");
}

#include "moc_continue_section.cpp"
