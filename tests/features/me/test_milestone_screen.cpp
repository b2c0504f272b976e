// A milestone's page opened on the program's root view: the collection page with the
// milestone's settings and key.

#include "../shell/shell_scene.h"

#include "core/navigation/navigator.h"
#include "core/theme/motion.h"
#include "features/me/widgets/milestone_opener.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QJSValue>
#include <QTest>

class TestMilestoneScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after the service, so it is destroyed before it.
    ShellScene scene;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Goes through the environment, so it must be set before loading creates anything that
        // reads it.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase() { scene.unload(); }

    void opensTheCollectionPageOfItsKey()
    {
        Milestone m;
        // The space and the slash must reach the fetch map unchanged.
        m.key = QStringLiteral("top films/1990s");
        m.title = QStringLiteral("Top films of the 1990s");
        m.total = 250;
        m.watched = 37;
        // 37 of 250 is 14.8 percent, rounded to 15.
        m.pct = 15;
        QQuickItem *home = scene.find(QStringLiteral("HomeScreen"));
        Navigator *pages = Navigator::of(home);
        const int depth = pages->depth();
        openMilestone(home, m);
        // Compared without waiting: the push has to be done when openMilestone returns.
        QCOMPARE(pages->depth(), depth + 1);
        auto *page = qobject_cast<QQuickItem *>(pages->topObject());
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("MilestoneScreen"));
        QCOMPARE(page->property("title").toString(), m.title);
        // A property the page lacks reads as false, so it fails here under its name.
        for (const char *on : {"showFilters", "showWatchStatus", "allowListView", "numbered"})
            QVERIFY2(page->property(on).toBool(), on);
        QVERIFY(!page->property("showCount").toBool());
        QCOMPARE(page->property("layout").toString(), QStringLiteral("standard"));
        QVERIFY(page->property("header").value<QObject *>());
        QVariant fetch = page->property("fetch");
        // A QML var can arrive wrapped in a QJSValue; unwrapped, both forms are read as a plain
        // map.
        if (fetch.metaType() == QMetaType::fromType<QJSValue>())
            fetch = fetch.value<QJSValue>().toVariant();
        QCOMPARE(fetch.toMap().value("kind").toString(), QStringLiteral("milestone"));
        QCOMPARE(fetch.toMap().value("key").toString(), m.key);
        QVariant given = page->property("milestone");
        if (given.metaType() == QMetaType::fromType<QJSValue>())
            given = given.value<QJSValue>().toVariant();
        QVERIFY(given.toMap().value("subtitle").isNull()); // none, not an empty text
        scene.frame(QStringLiteral("milestone_page"));
        pages->pop();
        QTRY_COMPARE(pages->depth(), depth);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestMilestoneScreen)
#include "test_milestone_screen.moc"
