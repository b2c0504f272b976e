/*
 * Keeps the state of the Stats tab and computes each card anew when its property is read. setStats
 * stores the record and signals the bindings to read again; the getters go through record(), which
 * stands in a zero record until there is a real one. start() sends the milestone request, and its
 * answer or failure is told through milestonesChanged. How many milestones show and which people
 * lists are open are kept beside the record, not in it.
 */
#include "features/me/stats/me_stats_tab_controller.h"

#include "core/api/api_client.h"
#include "core/utils/clock.h"
#include "features/content/sections/credit_openers.h"
#include "features/me/stats/me_stats_cards.h"
#include "features/me/widgets/milestone_opener.h"

#include <QQuickItem>

namespace {

constexpr int kPeopleFolded = 10;

// Ten people or fewer are shown whole and get no button; the eleventh brings it.
QString peopleButtonLabel(const QList<StatPerson> &people, bool expanded)
{
    if (people.size() <= kPeopleFolded)
        return {};
    return expanded ? QStringLiteral("Show less") : QStringLiteral("Show more");
}

} // namespace

MeStatsTabController::MeStatsTabController(QObject *parent)
    : MeStatsTabController(api(), Clock::system(), parent)
{
}

MeStatsTabController::MeStatsTabController(ApiClient &client, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
{
}

void MeStatsTabController::setStats(std::optional<MeStats> stats)
{
    // An equal record emits nothing, so the cards aren't computed again for the same numbers.
    if (m_stats == stats)
        return;
    m_stats = std::move(stats);
    emit statsChanged();
    // The people cards come from the record too but notify through their own signal, so both have
    // to be emitted.
    emit peopleChanged();
}

QVariant MeStatsTabController::statsVariant() const
{
    return m_stats ? QVariant::fromValue(*m_stats) : QVariant();
}

void MeStatsTabController::setStatsVariant(const QVariant &stats)
{
    // canConvert alone would also accept a type that merely converts, so the exact type is asked
    // for as well. Anything else, null included, clears the record.
    if (stats.canConvert<MeStats>() && stats.metaType() == QMetaType::fromType<MeStats>())
        setStats(stats.value<MeStats>());
    else
        setStats(std::nullopt);
}

void MeStatsTabController::start()
{
    if (m_started)
        return;
    // Set before the request, so a second call returns above instead of asking again. It isn't
    // reset, so a failed load stays failed for this controller.
    m_started = true;
    // Milestones kept from an earlier visit arrive within this call, before anyone hears of it.
    loadMilestones();
    emit startedChanged();
}

QCoro::Task<void> MeStatsTabController::loadMilestones()
{
    // start() drops the task, which may finish after the controller is deleted. Both the answer
    // and the catch path therefore test self before writing a member.
    QPointer<MeStatsTabController> self(this);
    try {
        QList<Milestone> list = co_await fetchMilestones(m_client);
        if (!self)
            co_return;
        m_milestones = std::move(list);
    } catch (...) {
        if (!self)
            co_return;
        m_milestonesFailed = true;
    }
    emit milestonesChanged();
}

QVariantList MeStatsTabController::shownMilestones() const
{
    QVariantList out;
    if (!m_milestones)
        return out;
    // m_shown is a limit, not a count: with 8 milestones one tap raises it to 12, and the smaller
    // number, 8, is used.
    const qsizetype n = std::min<qsizetype>(m_shown, m_milestones->size());
    for (qsizetype i = 0; i < n; ++i)
        out.append(milestoneFields(m_milestones->at(i)));
    return out;
}

QString MeStatsTabController::milestonesButton() const
{
    return m_milestones ? milestonesButtonLabel(m_milestones->size(), m_shown) : QString();
}

void MeStatsTabController::milestonesButtonTapped()
{
    if (!m_milestones)
        return;
    // With 14 milestones the taps move the limit from 6 to 12, to 18, then back to 6. With 6 or
    // fewer neither branch applies and nothing is signalled.
    if (m_milestones->size() > m_shown)
        m_shown += kRingsStep;
    else if (m_shown > kRingsStep)
        m_shown = kRingsStep;
    else
        return;
    emit milestonesChanged();
}

QVariantList MeStatsTabController::cast() const { return peopleToVariant(record().topActors, m_castExpanded); }
QVariantList MeStatsTabController::directors() const { return peopleToVariant(record().topDirectors, m_directorsExpanded); }
QString MeStatsTabController::castButton() const { return peopleButtonLabel(record().topActors, m_castExpanded); }
QString MeStatsTabController::directorsButton() const
{
    return peopleButtonLabel(record().topDirectors, m_directorsExpanded);
}

void MeStatsTabController::toggleCast()
{
    m_castExpanded = !m_castExpanded;
    // Cast and directors share this signal, so toggling one list makes the bindings of both read
    // again.
    emit peopleChanged();
}

void MeStatsTabController::toggleDirectors()
{
    m_directorsExpanded = !m_directorsExpanded;
    emit peopleChanged();
}

QString MeStatsTabController::ratingAverage() const { return ratingAverageText(record().avgStars); }
QString MeStatsTabController::ratingCount() const { return ratingCountText(record().ratingsCount); }
QVariantList MeStatsTabController::ratingColumnsList() const { return columnsToVariant(ratingColumns(record().distribution)); }

QVariantList MeStatsTabController::rhythm() const
{
    // The clock's time is made local before the date is taken, so near midnight the last month is
    // the viewer's own. The date matters only when the record has no months.
    return columnsToVariant(statsMonths(record().overTime, m_clock.now().toLocalTime().date()));
}

QVariantList MeStatsTabController::genres() const { return barsToVariant(statsBars(record().topGenres)); }
QVariantList MeStatsTabController::countries() const { return barsToVariant(statsBars(record().topCountries)); }
QVariantList MeStatsTabController::languages() const { return barsToVariant(statsBars(record().topLanguages)); }
QVariantList MeStatsTabController::whatYouWatch() const { return barsToVariant(whatYouWatchBars(record().byType)); }

QVariantList MeStatsTabController::decades() const
{
    QList<StatColumn> columns;
    // Decades are shown as received: no filler columns when there are none, and no highlight.
    for (const StatPair &p : record().byDecade)
        columns.append({p.label, p.count, false});
    return columnsToVariant(columns);
}

QVariantList MeStatsTabController::week() const { return columnsToVariant(weekColumns(record().byWeekday)); }

QVariantList MeStatsTabController::watchlistGrowth() const
{
    return columnsToVariant(statsMonths(record().watchlistGrowth, m_clock.now().toLocalTime().date()));
}

QVariantList MeStatsTabController::tasteTags() const { return barsToVariant(statsBars(record().tasteTags)); }
QVariantList MeStatsTabController::topTags() const { return barsToVariant(statsBars(record().topTags)); }

void MeStatsTabController::openMilestoneAt(QQuickItem *context, int index) const
{
    // The index comes from the view, so it is checked against both the list and the limit; a
    // milestone not yet shown can't be opened. The test for loaded milestones has to come first,
    // as the later ones read the list.
    if (m_milestones && index >= 0 && index < m_milestones->size() && index < m_shown)
        openMilestone(context, m_milestones->at(index));
}

void MeStatsTabController::openPersonOf(QQuickItem *context, double id, const QString &name, const QString &photo) const
{
    // QML passes the id as a double and a missing photo as an empty string; both are turned back
    // here.
    openPerson(context, photo.isEmpty() ? std::nullopt : std::optional<QString>(photo), name, qint64(id));
}

#include "moc_me_stats_tab_controller.cpp"
