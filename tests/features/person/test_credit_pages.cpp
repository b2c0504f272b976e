// The person and studio pages in the real root view against the stand-in: opened from a title
// page's credits and studio row as a viewer opens them, and back; the header before, after and
// without an answer; the biography's cut and its link; markup shown as text with its image never
// fetched; initials; the remembered grid/list choice; the studio's wordmark with and without a
// logo. Both pages are collection pages with a header, so they share this program.

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "core/utils/cdn.h"
#include "features/collection/collection_controller.h"
#include "features/content/sections/credit_openers.h"
#include "features/home/title_opener.h"
#include "features/person/person_controller.h"
#include "features/shell/shell_scene.h"
#include "features/studio/studio_controller.h"
#include "support/stand_in.h"

#include "support/test_main.h"

#include <QTest>

#include <algorithm>

using Answer = StandIn::Answer;

namespace {

constexpr qint64 kTitle = 104; // a full cast, and a studio with its logo

// Walks the visual tree depth first, a parent before its children, and appends to out without
// clearing it, so the matches stand in tree order. It goes by childItems(), the visual parentage,
// because items made by a repeater or loader need not be QObject children of the item they are
// shown in. A null item adds nothing.
void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name)
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, name, out);
}

// Several items can carry the same object name, so the first visible match wins. When every match
// is hidden the first one is still returned, and null only when there is none: a result here does
// not mean the item is on screen, which is what shown() tests.
QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    findAll(root, name, found);
    for (QQuickItem *item : found)
        if (item->isVisible())
            return item;
    return found.value(0);
}

QString textIn(QQuickItem *root, const char *name)
{
    QQuickItem *item = findIn(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// isVisible() takes the parents into account, but not the scroll position: an item below the
// window's edge still counts as shown.
bool shown(QQuickItem *root, const char *name)
{
    QQuickItem *item = findIn(root, QString::fromLatin1(name));
    return item && item->isVisible();
}

// Builds an answer in the service's shape. The body's id is 77 whatever path it is scripted for,
// and the three known titles are 101, 102 and 103, which is where the expected "3 titles" comes
// from.
Json personAnswer(const QString &name, const std::optional<QString> &bio = std::nullopt, const char *dob = nullptr)
{
    Json person{{"id", 77}, {"name", name.toStdString()}};
    // Without a biography or birth date the key is left out altogether, which is not the same
    // answer as an empty text or a null.
    if (bio)
        person["biography"] = bio->toStdString();
    if (dob)
        person["dob"] = dob;
    Json known = Json::array();
    for (int i = 0; i < 3; ++i)
        known.push_back(Json{{"content_id", 101 + i}, {"title", "Known " + std::to_string(i)}});
    return Json{{"person", person}, {"knownFor", known}};
}

// The person card of the credits that opens a page.
QQuickItem *openableCredit(QQuickItem *detail)
{
    // Starts at the name labels and climbs. The nearest ancestor that has an "openable" property
    // at all is taken for the card, and only its value decides.
    QList<QQuickItem *> names;
    findAll(detail, QStringLiteral("personName"), names);
    for (QQuickItem *name : names)
        for (QQuickItem *p = name->parentItem(); p; p = p->parentItem())
            if (p->property("openable").isValid()) {
                if (p->property("openable").toBool() && p->isVisible())
                    return p;
                // This name's card opens nothing or is hidden. Climbing further could let some
                // outer item's property answer for it, so the search moves on to the next name.
                break;
            }
    return nullptr;
}

// Scrolls the page holding the item so that it sits in the window, as a viewer's wheel would.
void scrollIntoView(QQuickItem *item)
{
    // Only the nearest Flickable around the item is moved, and an item outside any is left alone.
    // inherits() goes by the class chain, so views derived from Flickable match as well.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        QQuickItem *content = p->property("contentItem").value<QQuickItem *>();
        // Measured in the content's own coordinates, so the result does not depend on how far the
        // page is scrolled already.
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        const double top = p->property("originY").toDouble();
        // The furthest the page can scroll. With an origin of 0, a content height of 2000 and a
        // view 800 high this is 1200.
        const double most = top + p->property("contentHeight").toDouble() - p->height();
        // Aims to put the item a third of the way down the view. With the numbers above, an item
        // at 1900 wants 1633 and gets 1200, and one at 100 wants a negative offset and gets 0.
        // Content shorter than the view makes most smaller than top, and std::clamp is undefined
        // for such bounds, hence the inner max.
        p->setProperty("contentY", std::clamp(y - p->height() / 3, top, std::max(top, most)));
        QTest::qWait(100);
        return;
    }
}

} // namespace

class TestCreditPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // One object for all tests, loaded in init() and unloaded in cleanup(), so items have to be
    // looked up again in each test.
    ShellScene scene;

    // Asked afresh on each use, and the inner navigator is preferred whenever there is one. Depths
    // are comparable only while both come from the same navigator.
    Navigator *navigator() { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *topScreen() { return ShellScene::screenOf(navigator()->topObject()); }
    QQuickItem *context() { return scene.find(QStringLiteral("HomeScreen")); }
    QQuickItem *waitForTop(const QString &name, int depth)
    {
        // Depth and name are both needed: the name alone could match a page of the same kind
        // opened before, and the depth alone any page at all. The wait for idle() follows because
        // callers click straight away. A timeout gives null, so callers check the result.
        if (!QTest::qWaitFor([&] { return navigator()->depth() == depth && topScreen() && topScreen()->objectName() == name; }))
            return nullptr;
        if (!idle())
            return nullptr;
        return topScreen();
    }
    CollectionController *collectionOf(QQuickItem *page)
    {
        // The collection is a screen nested in the person or studio page, and its controller is
        // read from there. Gives null if the page is null or holds no such screen.
        QQuickItem *screen = findIn(page, QStringLiteral("CollectionScreen"));
        return screen ? screen->property("controller").value<CollectionController *>() : nullptr;
    }
    QQuickItem *openPersonPage(qint64 id, const QString &name, const QStringList &roles = {}, const QString &photo = {})
    {
        // Read before the opener runs, since the new page is expected exactly one level above it.
        const int depth = navigator()->depth();
        openPerson(context(), photo.isEmpty() ? std::nullopt : std::optional(photo), name, id, QString(), roles);
        return waitForTop(QStringLiteral("PersonScreen"), depth + 1);
    }
    // A page still moving in or out takes no taps.
    bool idle()
    {
        return QTest::qWaitFor([this] { return !navigator()->stack()->property("busy").toBool(); });
    }
    void back()
    {
        // QVERIFY returns from this helper only, so after a failure here the calling test still
        // runs on. The function ends when the depth has dropped, which can be before the page has
        // finished moving out; the next waitForTop() or back() waits for that.
        QVERIFY(idle());
        const int depth = navigator()->depth();
        scene.click(findIn(topScreen(), QStringLiteral("backRowButton")));
        QTRY_COMPARE(navigator()->depth(), depth - 1);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Set here because initTestCase() runs before the first init(), the place where this class
        // first uses the client and loads the scene.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
    }
    void init()
    {
        // Puts back what outlives a scene before the new one is loaded. A cached answer could hide
        // a newly scripted one for the same path, and the grid or list choice would carry over
        // from another test. The animation switch is reset here too, since a failed check in
        // reducedMotionOpensPlainly() returns before that test does so itself.
        m_service->reset();
        api().clearCache();
        StructureChoice::forgetForTests();
        Motion::instance().setAnimationsOff(false);
        QVERIFY(scene.load(1280, 800));
    }
    void cleanup() { scene.unload(); }

    void fromATitlesCredits_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
    }
    void fromATitlesCredits()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        // The base for the whole walk: the title page sits at depth + 1, the person page at depth
        // + 2, then the title page again at depth + 1 and the studio page at depth + 2.
        const int depth = navigator()->depth();
        openContentDetail(context(), kTitle);
        QQuickItem *detail = waitForTop(QStringLiteral("ContentDetailScreen"), depth + 1);
        QVERIFY(detail);
        // The page's lower sections come after its first frame and move what is under them.
        QTRY_VERIFY(detail->property("sectionsBuilt").toBool());
        // The first credit that carries a person id (some credits have none and open nothing).
        QQuickItem *credit = nullptr;
        // The lookup is repeated until a card turns up, and the assignment inside the macro keeps
        // the item found by the last try. The extra parentheses mark the assignment as meant.
        QTRY_VERIFY((credit = openableCredit(detail)));
        const QString name = findIn(credit, QStringLiteral("personName"))->property("text").toString();
        scrollIntoView(credit);
        scene.click(credit);
        QQuickItem *page = waitForTop(QStringLiteral("PersonScreen"), depth + 2);
        QVERIFY(page);
        QCOMPARE(textIn(page, "personPageName"), name);
        // Opened with the expand transition under the credit card's scope.
        QVERIFY(!page->property("heroScope").toString().isEmpty());
        auto *person = page->property("person").value<PersonController *>();
        QTRY_VERIFY(person->loaded());
        CollectionController *known = collectionOf(page);
        QTRY_VERIFY(known->loaded());
        QCOMPARE(textIn(page, "collectionTitle"), QStringLiteral("Known For"));
        QVERIFY(known->itemCount() > 0);
        QVERIFY(shown(page, "personMeta") == !person->metaLine().isEmpty());
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionCard")));
        QTest::qWait(1200); // the portrait and posters from the stand-in's image service
        scene.frame(QStringLiteral("person_page_%1").arg(width));
        back();

        // Back on the title page, whole; its studio row opens the studio page.
        detail = waitForTop(QStringLiteral("ContentDetailScreen"), depth + 1);
        QVERIFY(detail);
        QTest::qWait(300);
        scene.frame(QStringLiteral("person_back_%1").arg(width));
        const int studioDepth = depth;
        QQuickItem *studio = nullptr;
        QTRY_VERIFY((studio = findIn(detail, QStringLiteral("studioTitle"))));
        const QString studioName = studio->property("text").toString();
        scrollIntoView(studio);
        scene.click(studio);
        page = waitForTop(QStringLiteral("StudioScreen"), studioDepth + 2);
        QVERIFY(page);
        QCOMPARE(textIn(page, "studioPageName"), studioName);
        QTRY_VERIFY(collectionOf(page)->loaded());
        QCOMPARE(textIn(page, "collectionTitle"), QStringLiteral("Titles"));
        QVERIFY(shown(page, "studioBadge"));
        QTRY_VERIFY(findIn(page, QStringLiteral("collectionCard")));
        QTest::qWait(1200);
        scene.frame(QStringLiteral("studio_page_%1").arg(width));
        back();
    }

    void theHeaderBeforeAfterAndWithoutAnAnswer()
    {
        const QString path = QStringLiteral("/svc/api/people/77");
        // Held before the page opens, so that the request stays pending and the loading state can
        // be checked at leisure: the opener's name and roles in the header, and the skeleton in
        // the collection.
        m_service->hold(path);
        m_service->script(path, {Answer{.json = personAnswer(QStringLiteral("Answered Name"))}});
        QQuickItem *page = openPersonPage(77, QStringLiteral("Opener Name"), {QStringLiteral("Director")});
        QVERIFY(page);
        QTRY_COMPARE(m_service->count(path), 1);
        QCOMPARE(textIn(page, "personPageName"), QStringLiteral("Opener Name"));
        QTRY_VERIFY(shown(page, "personRoles"));
        QVERIFY(shown(page, "gridSkeleton"));
        scene.frame(QStringLiteral("person_page_loading"));
        // Exactly one request was waiting. That single answer fills both the header and the
        // collection below it.
        QCOMPARE(m_service->release(path), 1);
        QTRY_COMPARE(textIn(page, "personPageName"), QStringLiteral("Answered Name"));
        QTRY_COMPARE(collectionOf(page)->countText(), QStringLiteral("3 titles"));
        back();

        // A failure: the opener's name, the collection's error.
        m_service->script(path, {Answer{.status = 404, .json = Json{{"message", "Person not found"}}}});
        // The same path was answered well a moment ago. With that answer still cached, the page
        // could show it and never meet the 404.
        api().clearCache();
        page = openPersonPage(77, QStringLiteral("Opener Name"));
        QTRY_COMPARE(collectionOf(page)->face(), QStringLiteral("error"));
        QCOMPARE(textIn(page, "personPageName"), QStringLiteral("Opener Name"));
        QCOMPARE(textIn(page, "collectionMessageTitle"), QStringLiteral("Couldn't load this page."));
        back();

        // Not an object: an empty name (the share button does nothing), an empty collection.
        m_service->script(path, {Answer{.json = Json::array()}});
        api().clearCache();
        page = openPersonPage(77, QStringLiteral("Opener Name"));
        auto *person = page->property("person").value<PersonController *>();
        QTRY_VERIFY(person->loaded());
        // Unlike the failure above, this counts as loaded, so the record's empty name replaces the
        // opener's instead of leaving it in place.
        QCOMPARE(textIn(page, "personPageName"), QString());
        QVERIFY(person->shareLink().isEmpty());
        QTRY_COMPARE(collectionOf(page)->face(), QStringLiteral("empty"));
        QCOMPARE(textIn(page, "collectionMessageDetail"), QStringLiteral("This collection is empty."));
        back();
    }

    void theBiography_data()
    {
        QTest::addColumn<QString>("bio");
        QTest::addColumn<bool>("folds");
        QTest::newRow("300: whole") << QString(300, u'a') << false;
        // 298 letters, two blanks and a "b" make 301 characters. The first 300 end in the two
        // blanks, which are dropped before the ellipsis, so 298 letters remain.
        QTest::newRow("301: cut") << QString(298, u'a') + QStringLiteral("  b") << true;
        // The file name holds the word "never" so that a request for it can be recognised in the
        // service's log.
        QTest::newRow("markup stays text")
            << QStringLiteral("<b>Bold</b> and <img src=\"/poster/never.jpg\"> an image") << false;
    }
    void theBiography()
    {
        QFETCH(QString, bio);
        QFETCH(bool, folds);
        m_service->script(QStringLiteral("/svc/api/people/78"),
                          {Answer{.json = personAnswer(QStringLiteral("Bio Person"), bio, "1971-03-04")}});
        QQuickItem *page = openPersonPage(78, QStringLiteral("Bio Person"));
        QVERIFY(page);
        QTRY_VERIFY(shown(page, "personBio"));
        QCOMPARE(shown(page, "personBioToggle"), folds);
        // Only the start is compared: what follows the dot is the age, which here depends on the
        // day the test runs.
        QVERIFY(textIn(page, "personMeta").startsWith(QStringLiteral("March 4, 1971 \u00b7 ")));
        if (folds) {
            QCOMPARE(textIn(page, "personBio"), QString(298, u'a') + QChar(0x2026));
            scene.click(findIn(page, QStringLiteral("personBioToggle")));
            // Unfolding brings back the full text, the two blanks included, so the cut is for
            // display only and leaves the biography itself alone.
            QTRY_COMPARE(textIn(page, "personBio"), bio);
            QVERIFY(findIn(page, QStringLiteral("personBioToggle"))->childItems().size() > 0);
            scene.click(findIn(page, QStringLiteral("personBioToggle")));
            QTRY_COMPARE(textIn(page, "personBio"), QString(298, u'a') + QChar(0x2026));
        } else {
            QCOMPARE(textIn(page, "personBio"), bio);
            // The text property returns its source even when the item renders it as markup, so the
            // comparison above proves nothing about rendering. The format has to be checked as
            // well.
            QCOMPARE(findIn(page, QStringLiteral("personBio"))->property("textFormat").toInt(), int(Qt::PlainText));
            // A request that must not happen can only be looked for after giving it time to
            // arrive.
            QTest::qWait(300);
            for (const StandIn::Request &r : m_service->log())
                QVERIFY2(!r.path.contains(QStringLiteral("never")), qPrintable(r.path));
        }
        // The data tag becomes part of the picture's name, with colons and blanks replaced: "301:
        // cut" gives "person_bio_301__cut".
        scene.frame(QStringLiteral("person_bio_%1").arg(QTest::currentDataTag()).replace(u':', u'_').replace(u' ', u'_'));
        back();
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        // The first letter is raised to a capital, accent included.
        QTest::newRow("accented") << QStringLiteral("\u00e9lodie") << QStringLiteral("\u00c9");
        // Three emoji tied by zero-width joiners are one character to a reader. Taking the first
        // code unit or code point would show a fragment of the family.
        QTest::newRow("family emoji") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 Family")
                                      << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // An empty name has no first character, so a question mark takes its place.
        QTest::newRow("empty") << QString() << QStringLiteral("?");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initial);
        m_service->script(QStringLiteral("/svc/api/people/79"), {Answer{.json = personAnswer(name)}});
        QQuickItem *page = openPersonPage(79, name);
        QVERIFY(page);
        QTRY_VERIFY(page->property("person").value<PersonController *>()->loaded());
        QTRY_COMPARE(textIn(page, "personPageInitial"), initial);
        QVERIFY(shown(page, "personPageInitial"));
        back();
    }

    void theListChoiceCarriesToTheNextPersonPage()
    {
        QQuickItem *page = openPersonPage(1, QStringLiteral("First"));
        QVERIFY(page);
        QTRY_VERIFY(collectionOf(page)->loaded());
        scene.click(findIn(page, QStringLiteral("listViewWell")));
        QTRY_VERIFY(collectionOf(page)->listView());
        back();
        page = openPersonPage(2, QStringLiteral("Second"));
        QVERIFY(page);
        // Checked without waiting: the remembered choice has to be there as soon as the page is,
        // not after its answer. The rows below it do need the titles, hence the wait there.
        QVERIFY(collectionOf(page)->listView());
        QTRY_VERIFY(findIn(page, QStringLiteral("contentListRow")));
        QTest::qWait(600);
        scene.frame(QStringLiteral("person_page_rows"));
        back();
    }

    void reducedMotionOpensPlainly()
    {
        // Switched before the page opens, since the transition is chosen at that point.
        Motion::instance().setAnimationsOff(true);
        const int depth = navigator()->depth();
        // "credits" is passed where openPersonPage() passes an empty text, so the empty heroScope
        // checked below is not just the argument handed through.
        openPerson(context(), std::nullopt, QStringLiteral("Plain"), 1, QStringLiteral("credits"), {});
        QQuickItem *page = waitForTop(QStringLiteral("PersonScreen"), depth + 1);
        QVERIFY(page);
        QCOMPARE(page->property("heroScope").toString(), QString());
        Motion::instance().setAnimationsOff(false);
        back();
    }

    void theStudioWordmark()
    {
        const QString path = QStringLiteral("/svc/api/studios/5");
        // Three times the 300 characters at which a person's biography is cut, so a cut applied
        // here by mistake would show.
        const std::string longBio(900, 'd');
        // Without a logo: the name twice; a description is never cut.
        m_service->script(path, {Answer{.json = Json{{"studio", {{"title", "Logo-less"}, {"biography", longBio}}},
                                                     {"titles", Json::array()}}}});
        int depth = navigator()->depth();
        openStudio(context(), std::nullopt, QStringLiteral("Logo-less"), 5);
        QQuickItem *page = waitForTop(QStringLiteral("StudioScreen"), depth + 1);
        QVERIFY(page);
        QTRY_VERIFY(page->property("studio").value<StudioController *>()->loaded());
        QVERIFY(shown(page, "studioWordmarkName"));
        QCOMPARE(textIn(page, "studioWordmarkName"), QStringLiteral("Logo-less"));
        QCOMPARE(textIn(page, "studioPageName"), QStringLiteral("Logo-less"));
        QCOMPARE(textIn(page, "studioBio"), QString::fromStdString(longBio));
        scene.frame(QStringLiteral("studio_without_logo"));
        back();

        // A logo answering 404: the name in grey on the white card.
        const QString missingUrl = m_service->origin() + QStringLiteral("/studio/missing-logo.jpg");
        const std::string missing = missingUrl.toStdString();
        // The service is scripted by path, so the logo's address goes through cdnImage(), as the
        // page's images do, and then drops its host and query.
        m_service->script(QUrl(cdnImage(missingUrl, 640)).path(), {Answer{.status = 404, .times = 5}});
        m_service->script(path, {Answer{.json = Json{{"studio", {{"title", "Broken Logo"}, {"photo", missing}}},
                                                     {"titles", Json::array()}}}});
        // Studio 5 was already answered as "Logo-less" in this same test, and that answer must not
        // be served again.
        api().clearCache();
        depth = navigator()->depth();
        openStudio(context(), std::nullopt, QStringLiteral("Broken Logo"), 5);
        page = waitForTop(QStringLiteral("StudioScreen"), depth + 1);
        QVERIFY(page);
        QTRY_VERIFY(shown(page, "studioLogoCard"));
        // The fallback depends on the image having failed, which takes a round trip to the
        // service, so it is waited for.
        QTRY_VERIFY(shown(page, "studioLogoFallback"));
        QCOMPARE(textIn(page, "studioLogoFallback"), QStringLiteral("Broken Logo"));
        scene.frame(QStringLiteral("studio_logo_404"));
        back();
    }
};

// The class is declared in a source file, so its moc output has to be included below, after the
// declaration.
QUINTARO_SHELL_TEST_MAIN(TestCreditPages)

#include "test_credit_pages.moc"
