#include "features/home/continue_section.h"

#include "core/session/continue_watching.h"
#include "core/utils/background.h"
#include "core/utils/log.h"
#include "core/widgets/poster_action_slots.h"

ContinueSection::ContinueSection(const HomeSectionPlan &plan, QObject *parent)
    : HomeSection(plan, parent), m_cards(ContinueWatching::instance())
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

void ContinueSection::play(int row, QQuickItem *card)
{
    if (const ContinueEntry *entry = m_cards.at(row))
        runInBackground(resume(*entry, card), lcStream, "title not resumed");
}

QCoro::Task<void> ContinueSection::resume(ContinueEntry entry, QPointer<QQuickItem> card)
{
    const auto start = PosterActionSlots::startStream().handler();
    if (!start || !card)
        co_return;
    QQuickItem *view = card;
    const qint64 contentId = entry.contentId;
    const QString image = entry.poster.value_or(entry.backdrop.value_or(QString()));
    const QString title = entry.title;
    const std::function<void()> onSettled = [] {};
    co_await start(view, contentId, image, title, onSettled);
}

void ContinueSection::remove(int row)
{
    if (const ContinueEntry *entry = m_cards.at(row))
        runInBackground(ContinueWatching::instance().remove(entry->contentId), lcSession, "title not removed");
}
