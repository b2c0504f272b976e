// Franchise cards: the shelf geometry and meta texts as tables, and the featured franchises rail
// in the real root view against a scripted home answer, opening a franchise from its card.

#include "core/catalogue/franchise_records.h"
#include "core/theme/app_fonts.h"
#include "features/collection/franchise_card_metrics.h"
#include "features/home/home_controller.h"
#include "features/shell/shell_scene.h"
#include "support/item_search.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QTest>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

// Builds one franchise as the service would send it. Posters are numbered from 101, so three
// entries use 101 to 103, and zero entries give an empty list with a title count of 0. Every
// result has the id 7, so the tests tell franchises apart by slug.
Json franchise(const std::string &slug, int entries, Json extra, const std::string &origin)
{
    Json list = Json::array();
    for (int i = 0; i < entries; ++i)
        list.push_back({{"title", "Part " + std::to_string(i + 1)}, {"poster", origin + "/poster/" + std::to_string(101 + i) + ".jpg"}});
    Json f{{"id", 7}, {"name", "Saga " + slug}, {"slug", slug}, {"description", "About " + slug},
           {"titleCount", entries}, {"entries", list}};
    // Merged last, so a key in extra replaces the default of the same name, and keys such as
    // startYear are present only for callers that pass them.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

} // namespace

// The first two tests check pure functions and load no scene. The last one drives a single loaded
// page through a long sequence, so each of its steps must leave the cards as the next one expects
// them.
class TestFranchiseCards : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Destroyed before the service, being declared after it, so the window never outlives the
    // origin it loads from.
    ShellScene scene;

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Must come before the first scene loads, because the service's address is taken from the
        // environment.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }
    void cleanup() { scene.unload(); }

    void shelfFitsThePosters_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("shelf");
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("step");
        // At most six posters are shown, so ten and six give the same plan. The posters spread
        // over the same 42 at this width: six have five steps of 8.4, two have one step of 42. A
        // single poster has no step, and a count of 0 still plans one place.
        QTest::newRow("home card, ten") << 318.0 << 10 << 132.0 << 6 << 8.4;
        QTest::newRow("home card, six") << 318.0 << 6 << 132.0 << 6 << 8.4;
        QTest::newRow("home card, two") << 318.0 << 2 << 132.0 << 2 << 42.0;
        QTest::newRow("home card, one") << 318.0 << 1 << 132.0 << 1 << 0.0;
        QTest::newRow("home card, none") << 318.0 << 0 << 132.0 << 1 << 0.0;
        QTest::newRow("wide card, two") << 498.0 << 2 << 190.0 << 2 << 70.0;
    }
    void shelfFitsThePosters()
    {
        QFETCH(double, width);
        QFETCH(int, count);
        QFETCH(double, shelf);
        QFETCH(int, shown);
        QFETCH(double, step);
        QCOMPARE(FranchiseCardMetrics::shelfColumnFor(width), shelf);
        // The functions are chained as a card would use them: the card's width gives the inner
        // width, and this with the count gives the plan.
        const auto plan = FranchiseCardMetrics::shelfPlan(count, FranchiseCardMetrics::shelfInnerFor(width));
        QCOMPARE(plan.shown, shown);
        QVERIFY2(qAbs(plan.step - step) < 1e-9, qPrintable(QString::number(plan.step)));
        // With no width known, the shelf takes the same 132 as the narrow card.
        QCOMPARE(FranchiseCardMetrics::shelfColumnFor(std::nullopt), 132.0);
    }

    void metaTexts()
    {
        using M = FranchiseCardMetrics;
        // An end year equal to the start, or missing, leaves the start alone. Without a start
        // there is no text, even when the end is known.
        QCOMPARE(M::years(2001, 2001), QStringLiteral("2001"));
        QCOMPARE(M::years(2001, std::nullopt), QStringLiteral("2001"));
        QCOMPARE(M::years(2001, 2003), QStringLiteral("2001\u20132003"));
        QCOMPARE(M::years(std::nullopt, 2003), QString());
        // 3 of 12 is 25; 15 of 12 would be 125 and is held at 100. A total of 0 or an unknown
        // watched count gives no value, which is different from 0 percent.
        QCOMPARE(M::percent(3, 12), std::optional<int>(25));
        QCOMPARE(M::percent(15, 12), std::optional<int>(100));
        QCOMPARE(M::percent(3, 0), std::optional<int>());
        QCOMPARE(M::percent(std::nullopt, 12), std::optional<int>());

        ApiFranchise f;
        f.name = QStringLiteral("One");
        f.titleCount = 1;
        f.avgRating = 7;
        const QVariantMap card = M::cardOf(f);
        // The word after the number does not change for a single title, and the average always has
        // one decimal, so 7 reads "7.0 avg". Fields the franchise leaves unset become empty texts.
        QCOMPARE(card.value("titleCount").toString(), QStringLiteral("1 titles"));
        QCOMPARE(card.value("average").toString(), QStringLiteral("7.0 avg"));
        QCOMPARE(card.value("votes").toString(), QString());
        QCOMPARE(card.value("years").toString(), QString());
    }

    void railOpensAFranchise()
    {
        const std::string origin = m_service->origin().toStdString();
        // The order matters: "none" comes first and "one" second, and the click at the end relies
        // on it. Each item also lacks different fields, so the rail has to draw cards with
        // incomplete data.
        Json franchises = Json::array({
            franchise("none", 0, Json::object(), origin),
            franchise("one", 1, Json{{"startYear", 2001}, {"endYear", 2001}, {"avgRating", 7}}, origin),
            franchise("two", 2, Json{{"startYear", 2001}, {"totalVotes", 12345}}, origin),
            franchise("six", 6, Json{{"startYear", 1999}, {"endYear", 2004}, {"avgRating", 6.44}}, origin),
            franchise("ten", 10, Json::object(), origin),
        });
        // Index 2 is "two" and entry 1 its second part, so one card holds a poster outside the
        // numbered ones.
        franchises[2]["entries"][1]["poster"] = origin + "/poster/missing-404.jpg";
        const Json home{{"rows", Json::array({Json{{"name", "Featured Franchises"}, {"key", "franchises"},
                                                   {"franchises", franchises}}})}};
        m_service->script(QStringLiteral("/svc/api/home"), {Answer{.json = home, .times = 50}});
        // Done after scripting and before the load, so the page fetches the scripted answer
        // instead of showing one kept from earlier.
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
        QQuickItem *homeScreen = scene.find(QStringLiteral("HomeScreen"));
        auto *controller = homeScreen->property("controller").value<HomeController *>();
        QTRY_COMPARE_WITH_TIMEOUT(controller->phase(), QStringLiteral("ready"), 10000);
        const int index = controller->sections()->indexOf(QStringLiteral("row-franchises"));
        QVERIFY(index >= 0);
        QQuickItem *page = scene.find(QStringLiteral("homePage"));
        QMetaObject::invokeMethod(page, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        QList<QQuickItem *> cards;
        // Each poll empties the list first, because the search adds to it and finds from several
        // polls would otherwise sum up to three. The extra parentheses keep the commas from
        // splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((cards.clear(), findAllVisible(scene.window->contentItem(), QStringLiteral("franchiseCard"), cards),
                                  cards.size() >= 3),
                                 10000);
        QTest::qWait(600);
        scene.frame(QStringLiteral("franchise_rail_wide"));
        QCOMPARE(cards[0]->width(), 320.0);
        QCOMPARE(cards[0]->height(), 132.0);

        QQuickItem *six = nullptr;
        // Found by slug, not by position, as the list is not yet sorted by place on screen.
        for (QQuickItem *c : cards)
            if (c->property("card").toMap().value("slug").toString() == QStringLiteral("six"))
                six = c;
        QVERIFY(six);
        QList<QQuickItem *> posters;
        findAllVisible(six, QStringLiteral("franchisePoster"), posters);
        QCOMPARE(posters.size(), 6);

        // The rail shows neither progress nor a save button; a caller that knows them gets both.
        QQuickItem *progress = six->findChild<QQuickItem *>(QStringLiteral("franchiseProgress"));
        QQuickItem *save = six->findChild<QQuickItem *>(QStringLiteral("franchiseSave"));
        QQuickItem *name = six->findChild<QQuickItem *>(QStringLiteral("franchiseName"));
        QVERIFY(progress && save && name);
        QVERIFY(!progress->isVisible());
        QVERIFY(!save->isVisible());
        // With six titles, 9 watched keeps its raw count in the line, while the share and the bar
        // stop at 100%. A count of 0 still shows the line with an empty bar; only an unset count
        // hides it.
        const struct {
            int watched;
            const char *line;
            const char *share;
            double fill;
        } shares[] = {{3, "3/6 watched", "50%", 0.5}, {9, "9/6 watched", "100%", 1.0}, {0, "0/6 watched", "0%", 0}};
        for (const auto &row : shares) {
            six->setProperty("watched", row.watched);
            QVERIFY(progress->isVisible());
            QStringList texts;
            // Child items without a text property, such as a bar, are skipped. The comparison is
            // of the whole list, so the count must come before the share.
            for (QQuickItem *child : progress->childItems())
                if (child->property("text").isValid())
                    texts << child->property("text").toString();
            QCOMPARE(texts, (QStringList{QString::fromLatin1(row.line), QString::fromLatin1(row.share)}));
            QQuickItem *fill = progress->findChild<QQuickItem *>(QStringLiteral("franchiseProgressFill"));
            QCOMPARE(fill->width(), progress->width() * row.fill);
        }
        // An invalid variant means unknown, not 0, so the progress must vanish again.
        six->setProperty("watched", QVariant());
        QVERIFY(!progress->isVisible());

        // The save button, on a card wholly on screen.
        QQuickItem *one = nullptr;
        for (QQuickItem *c : cards)
            if (c->property("card").toMap().value("slug").toString() == QStringLiteral("one"))
                one = c;
        QVERIFY(one);
        QQuickItem *oneSave = one->findChild<QQuickItem *>(QStringLiteral("franchiseSave"));
        QQuickItem *oneName = one->findChild<QQuickItem *>(QStringLiteral("franchiseName"));
        // Measured before the save action is set, as the button then takes 40 from the name's
        // width.
        const double fullName = oneName->width();
        // Evaluates to a function that takes the card and returns the action itself, a closure
        // that flips this card's saved flag. The click below can then be seen in a property.
        const QJSValue toggler = scene.engine->evaluate(
            QStringLiteral("(function (card) { return function () { card.saved = !card.saved } })"));
        one->setProperty("saveAction", QVariant::fromValue(toggler.call({scene.engine->newQObject(one)})));
        QVERIFY(oneSave->isVisible());
        QCOMPARE(oneName->width(), fullName - 40);
        // A page may be pushed on either navigator, so the two depths are added: a push on any of
        // them raises the sum by one.
        const int depthBefore = scene.root()->depth() + scene.inner()->depth();
        QTest::qWait(300);
        scene.frame(QStringLiteral("franchise_card_save"));
        scene.click(oneSave);
        QTRY_VERIFY(one->property("saved").toBool());
        // Time for a wrongly opened page to be pushed; comparing the depth at once would pass too
        // early.
        QTest::qWait(400);
        QCOMPARE(scene.root()->depth() + scene.inner()->depth(), depthBefore); // the card did not open
        // Takes the button away again, so that the later click on this same card opens it.
        one->setProperty("saveAction", QVariant());
        one->setProperty("saved", false);

        QVERIFY(scene.resize(800, 800));
        QTest::qWait(400);
        scene.frame(QStringLiteral("franchise_rail_narrow"));
        QVERIFY(scene.resize(1280, 800));
        QMetaObject::invokeMethod(page, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
        // The list is filled anew, as the resizes may have replaced the cards and left the old
        // pointers dangling. The height check waits until the scroll has brought the rail into the
        // window.
        QTRY_VERIFY((cards.clear(), findAllVisible(scene.window->contentItem(), QStringLiteral("franchiseCard"), cards),
                     cards.size() >= 3 && cards[1]->mapToScene(QPointF(0, 0)).y() < 600));
        QTest::qWait(300);
        // The second card by its place on screen.
        std::sort(cards.begin(), cards.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
        });

        const int depth = scene.root()->depth() + scene.inner()->depth();
        scene.click(cards[1]);
        QTRY_COMPARE(scene.root()->depth() + scene.inner()->depth(), depth + 1);
        // The page went to whichever navigator grew: an inner depth above 1 means the inner one,
        // else the root.
        Navigator *opened = scene.inner()->depth() > 1 ? scene.inner() : scene.root();
        QObject *top = opened->topObject();
        // The top object may be the page itself or something that holds it, so without a screen
        // inside it the object is used as it is.
        QQuickItem *screen = ShellScene::screenOf(top);
        QObject *franchisePage = screen ? static_cast<QObject *>(screen) : top;
        // The slug is polled, since the page may still be filling in. The expected texts are those
        // franchise() builds from the slug.
        QTRY_COMPARE(franchisePage->property("slug").toString(), QStringLiteral("one"));
        QCOMPARE(franchisePage->property("name").toString(), QStringLiteral("Saga one"));
        QCOMPARE(franchisePage->property("description").toString(), QStringLiteral("About one"));
    }
};

QUINTARO_SHELL_TEST_MAIN(TestFranchiseCards)
#include "test_franchise_cards.moc"
