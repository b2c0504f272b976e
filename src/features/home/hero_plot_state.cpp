/*
 * Holds the open or shut state of a plot text and the one delayed shut that may be pending. open()
 * expands and restarts the delay, toggle() flips and drops it; m_collapse is the pending id, with
 * 0 for none.
 */
#include "features/home/hero_plot_state.h"

namespace {
Scheduler *g_scheduler = nullptr;
}

HeroPlotState::HeroPlotState(QObject *parent) : QObject(parent) {}

HeroPlotState::~HeroPlotState()
{
    cancelCollapse();
}

void HeroPlotState::useScheduler(Scheduler *scheduler)
{
    g_scheduler = scheduler;
}

void HeroPlotState::componentComplete()
{
    m_complete = true;
    open();
}

void HeroPlotState::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    // Until QML has set all initial properties the text is only stored; componentComplete() then
    // opens once.
    if (m_complete)
        open();
}

void HeroPlotState::open()
{
    setExpanded(true);
    cancelCollapse();
    // The scheduler is the one in use when the delay starts; it is cancelled on it too.
    m_scheduler = g_scheduler ? g_scheduler : &Scheduler::system();
    m_collapse = m_scheduler->schedule(kCollapseMs, this, [this] {
        // Cleared first, so collapsePending() is already false when expandedChanged goes out.
        m_collapse = 0;
        setExpanded(false);
    });
}

void HeroPlotState::toggle()
{
    cancelCollapse();
    setExpanded(!m_expanded);
}

void HeroPlotState::cancelCollapse()
{
    if (m_collapse != 0 && m_scheduler)
        m_scheduler->cancel(m_collapse);
    m_collapse = 0;
}

void HeroPlotState::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

#include "moc_hero_plot_state.cpp"
