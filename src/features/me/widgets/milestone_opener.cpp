/*
 * Opens the page of one milestone through the navigator, from C++ with a Milestone or from QML
 * with a ready map. Both routes push the same screen with its data under the property name
 * "milestone".
 */
#include "features/me/widgets/milestone_opener.h"

#include "core/navigation/navigator.h"

#include <QJSEngine>
#include <QQuickItem>
#include <QUrl>

namespace {

const char *const kMilestoneScreen = "qrc:/Quintaro/Me/Widgets/MilestoneScreen.qml";

} // namespace

QVariantMap milestoneFields(const Milestone &m)
{
    // A missing subtitle goes out as a null value, which QML can tell from an empty text. The
    // numbers are cast to double, the number type of JavaScript.
    return {{QStringLiteral("key"), m.key},
            {QStringLiteral("title"), m.title},
            {QStringLiteral("subtitle"), m.subtitle ? QVariant(*m.subtitle) : QVariant::fromValue(nullptr)},
            {QStringLiteral("total"), double(m.total)},
            {QStringLiteral("watched"), double(m.watched)},
            {QStringLiteral("pct"), double(m.pct)}};
}

QCoro::Task<ApiPage> MilestoneSource::collectionPage()
{
    return fetchMilestoneItems(m_key);
}

void openMilestone(QQuickItem *context, const Milestone &milestone)
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kMilestoneScreen)), {{QStringLiteral("milestone"), milestoneFields(milestone)}});
}

MilestoneOpener *MilestoneOpener::create(QQmlEngine *, QJSEngine *)
{
    // The single instance outlives any engine, so ownership stays with C++; otherwise the engine
    // could delete it.
    static auto *opener = new MilestoneOpener();
    QJSEngine::setObjectOwnership(opener, QJSEngine::CppOwnership);
    return opener;
}

void MilestoneOpener::open(QQuickItem *context, const QVariantMap &milestone)
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(QUrl(QString::fromLatin1(kMilestoneScreen)), {{QStringLiteral("milestone"), milestone}});
}

#include "moc_milestone_opener.cpp"
