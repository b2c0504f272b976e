// A member's profile page on the program's root view, against the stand-in with the production
// client: the sections a profile shows and leaves out, failures of each read, following while
// signed in and out, and the viewer's own counters following their marks.

#include "../shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/session/auth_service.h"
#include "core/session/interaction_events.h"
#include "core/session/interactions_store.h"
#include "core/theme/motion.h"
#include "features/content/content_detail_controller.h"
#include "features/home/title_opener.h"
#include "features/profile/profile_sections.h"
#include "features/profile/user_profile_controller.h"
#include "features/profile/user_profile_opener.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/view_rig.h"

#include "support/test_main.h"

#include <QJSValue>
#include <QTest>

using Answer = StandIn::Answer;

class TestUserProfileScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // Declared after the service, so it is destroyed first and the window never outlives the
    // service it talks to.
    ShellScene scene;

    // A QVERIFY that fails in a helper returns from the helper only: the test is marked as failed
    // but its remaining lines still run.
    void signIn(const TestAccount &account)
    {
        // waitFor runs an event loop until the coroutine ends, so the session is settled when the
        // next line checks it.
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(account.email),
                                                      QString::fromLatin1(account.password)));
        QVERIFY(AuthService::instance().isSignedIn());
    }

    void signOut() { QCoro::waitFor(AuthService::instance().signOut()); }

    QQuickItem *home() const { return scene.find(QStringLiteral("HomeScreen")); }
    Navigator *pages() const { return Navigator::of(home()); }

    // The profile page on top, once it is there.
    QQuickItem *screen() const
    {
        return screenNamed("UserProfileScreen");
    }

    // The top page's screen when it is the one named (a page pushed by URL is its screen; one in
    // a CappedColumn holds it).
    QQuickItem *screenNamed(const char *name) const
    {
        // Both the page and the screen inside it are tried, because the name may sit on either
        // one.
        auto *page = qobject_cast<QQuickItem *>(pages()->topObject());
        for (QQuickItem *candidate : {page, ShellScene::screenOf(page)})
            if (candidate && candidate->objectName() == QLatin1String(name))
                return candidate;
        return nullptr;
    }

    // Null while another page is on top, which lets callers poll it until the profile has been
    // pushed.
    UserProfileController *page() const
    {
        QQuickItem *s = screen();
        return s ? s->findChild<UserProfileController *>(QStringLiteral("userProfileController")) : nullptr;
    }

    // Opens a profile as a list page or a review card does and waits until its reads are in.
    UserProfileController *open(const QString &handle, const QString &name = {})
    {
        openUserProfile(home(), name, handle);
        // Either outcome ends the wait, so failure tests use this helper too. On a timeout it only
        // warns, and the result may be null. The stats are not part of loaded(), so tests that
        // need them wait for hasStats() as well.
        if (!QTest::qWaitFor([this] { return page() && (page()->failed() || page()->loaded()); }, 20000))
            qWarning("the profile did not load");
        return page();
    }

    // Finds the first visible match on the profile page. A hidden item counts as missing, so
    // !named(...) holds both for a section never built and for one merely not shown.
    QQuickItem *named(const char *name) const
    {
        QQuickItem *s = screen();
        if (!s)
            return nullptr;
        for (QQuickItem *item : ViewRig::descendants(s))
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
        return nullptr;
    }

    int countNamed(const char *name) const
    {
        int n = 0;
        if (QQuickItem *s = screen())
            for (QQuickItem *item : ViewRig::descendants(s))
                n += item->objectName() == QLatin1String(name) && item->isVisible();
        // The sum adds 1 for each visible match, as a bool converts to 0 or 1.
        return n;
    }

    bool showsText(const QString &text) const
    {
        // Starts at the window's content rather than the profile page, so messages shown outside
        // the page are found as well. The text must match in full.
        QQuickItem *top = scene.window->contentItem();
        for (QQuickItem *item : ViewRig::descendants(top))
            if (item->isVisible() && item->property("text").toString() == text)
                return true;
        return false;
    }

    void scrollTo(QQuickItem *item)
    {
        auto *flick = qobject_cast<QQuickItem *>(named("profileScroll"));
        QVERIFY(flick && item);
        // Mapped into the scrolled content, so the result does not depend on how far the page is
        // scrolled already.
        const double y = item->mapToItem(flick->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        // The farthest the page can scroll; 0 when the content is shorter than the view, which
        // also keeps the bounds of the clamp below in order.
        const double most = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        // Leaves 80 pixels above the item: one at 500 scrolls to 420, one at 30 stays at 0, and
        // one near the end stops at the last position.
        flick->setProperty("contentY", std::clamp(y - 80, 0.0, most));
        QTRY_VERIFY(item->mapToScene(QPointF(0, 0)).y() >= 0);
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        // Set before the scene loads, so that nothing in it can ask for the service's address too
        // early.
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        QVERIFY(scene.load(1280, 800));
    }

    void cleanupTestCase()
    {
        // Signing out comes first, while the window and the service are both still there.
        signOut();
        scene.unload();
    }

    void init()
    {
        // The tests compare request counts with exact numbers, so requests of an earlier test must
        // not be counted.
        m_service->reset();
        // A reply kept from an earlier test would be used without a request, and a count expected
        // to be 1 would stay at 0.
        api().clearCache();
        // The row before may have left the window 800 wide.
        QVERIFY(scene.resize(1280, 800));
    }

    void cleanup()
    {
        // The pages go before the session does, so no profile left open has to react to the
        // sign-out.
        pages()->popUntilFirst();
        QTRY_COMPARE(pages()->depth(), 1);
        signOut();
    }

    void layouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }

    // A list owner as a signed-in viewer sees them: header, counters, recent titles, reviews
    // with stars, and the public lists five at a time.
    void aMembersWholeProfile_data() { layouts_data(); }
    void aMembersWholeProfile()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        signIn(kAda);
        // The blanks and the at sign are there on purpose: the request counts at the end show that
        // the plain handle reached the service.
        UserProfileController *profile = open(QStringLiteral(" @mara "), QStringLiteral("Mara"));
        QVERIFY(profile && profile->loaded());
        // The stats come in a read of their own and may arrive after the page counts as loaded.
        QTRY_VERIFY(profile->hasStats());
        QCOMPARE(profile->displayName(), QStringLiteral("Mara Halvorsen"));
        QCOMPARE(profile->handleLabel(), QStringLiteral("@mara"));
        QVERIFY(profile->following()); // ada follows mara in the fixtures
        QCOMPARE(named("followLabel")->property("text").toString(), QStringLiteral("Following"));
        QCOMPARE(countNamed("statCell"), 7);
        QVERIFY(named("recentlyWatched"));
        QCOMPARE(countNamed("reviewRow"), 5);
        QVERIFY(countNamed("star_half") + countNamed("star_full") > 0);
        const int lists = profile->lists().size();
        // With five or fewer there would be nothing to show more of, and the button checks below
        // would have no button to find.
        QVERIFY(lists > 5);
        QCOMPARE(countNamed("listCell"), 5);
        QCOMPARE(named("showAllLists")->property("label").toString(), QStringLiteral("Show all %1").arg(lists));
        // The lists run in as many columns as the grid's width takes: two at 800.
        const auto *grid = named("listGrid");
        // Compared with the rule itself, so the check holds at both widths; the fixed number below
        // guards against the rule and the grid being wrong together.
        QCOMPARE(grid->property("columns").toInt(), listGridColumns(grid->width()));
        if (width == 800)
            QCOMPARE(grid->property("columns").toInt(), 2);
        scene.frame(QStringLiteral("profile_top_%1").arg(width));

        scrollTo(named("publicLists"));
        scene.frame(QStringLiteral("profile_lists_%1").arg(width));
        scrollTo(named("showMoreLists"));
        scene.click(named("showMoreLists"));
        // One press adds up to five more: seven lists would show 7, twelve would show 10.
        QTRY_COMPARE(countNamed("listCell"), std::min(lists, 10));
        // Once every list is on the page, the way to the full list has nothing left to offer and
        // must be gone.
        if (lists <= 10)
            QVERIFY(!named("showAllLists"));

        // Requests: the profile, then stats, reviews (five) and the relationship, once each.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/profile/mara")), 1);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/profile/mara/stats")), 1);
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/reviews/user/mara")), 1);
        // This path takes the member's id, not the handle, and the id is known only from the
        // profile's reply.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/relationship/u-mara")), 1);
    }

    // Where members open a profile most: a reviewer's name on a title page.
    void aReviewerOnATitlePageOpensTheirProfile_data() { layouts_data(); }
    void aReviewerOnATitlePageOpensTheirProfile()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width));
        signIn(kAda);
        openContentDetail(home(), 102, QStringLiteral("Reviewed"));
        QQuickItem *detail = nullptr;
        // The assignment is repeated on each try, since the top page changes while the wait runs;
        // the null check keeps the property from being read too early.
        QTRY_VERIFY((detail = ShellScene::screenOf(pages()->topObject())) && detail->property("page").value<ContentDetailController *>());
        // Taken with the title page already on top, so going back must end on that page and not on
        // the home page.
        const int depth = pages()->depth();
        auto *controller = detail->property("page").value<ContentDetailController *>();
        // The sections under the credits are built after the page's first frame: the reviewer's
        // place is known once they all are.
        QTRY_VERIFY(controller->hasDetail() && controller->reviewsLoaded() && detail->property("sectionsBuilt").toBool());
        // Leaves the layout time to come to rest, as a position measured while sections still move
        // would make the click miss.
        QTest::qWait(300);
        // The first card whose author has a handle.
        QQuickItem *author = nullptr;
        QString name;
        // Searches again on each try, because the cards may be rebuilt meanwhile; author and name
        // are set together, from the same card.
        QTRY_VERIFY([&] {
            for (QQuickItem *item : ViewRig::descendants(detail))
                if (item->objectName() == QLatin1String("reviewAuthor") && item->isVisible()) {
                    QQuickItem *card = item;
                    // The review belongs to the card, so the walk goes up from the author's label
                    // to the nearest parent that has such a property.
                    while (card && !card->property("review").isValid())
                        card = card->parentItem();
                    QVariant review = card ? card->property("review") : QVariant();
                    // A QML var property can hand over a JavaScript object as a QJSValue; unless
                    // it is converted, toMap() gives an empty map and no card would match.
                    if (review.metaType() == QMetaType::fromType<QJSValue>())
                        review = review.value<QJSValue>().toVariant();
                    if (review.toMap().value("username").toString().startsWith("critic")) {
                        author = item;
                        name = review.toMap().value("displayName").toString();
                        return true;
                    }
                }
            return false;
        }());
        QQuickItem *scroll = nullptr;
        for (QQuickItem *item : ViewRig::descendants(detail))
            if (item->objectName() == QLatin1String("detailScroll"))
                scroll = item;
        QVERIFY(scroll);
        const double y = author->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        // Leaves 200 pixels above the author's name, within the limits of the page, so that the
        // click lands inside the window.
        scroll->setProperty("contentY", std::clamp(y - 200, 0.0, std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height())));
        QTest::qWait(150);
        scene.click(author);
        // page() is null until the profile is on top, so this wait must come before the ones that
        // use the pointer.
        QTRY_VERIFY(page());
        QTRY_VERIFY(page()->loaded());
        QVERIFY(page()->handleLabel().startsWith(QStringLiteral("@critic")));
        QCOMPARE(page()->displayName(), name);
        QTRY_VERIFY(page()->hasStats());
        scene.frame(QStringLiteral("profile_from_review_%1").arg(width));
        scene.click(named("backRowButton"));
        QTRY_COMPARE(pages()->depth(), depth);
    }

    void showAllOpensThePageOfEveryList()
    {
        // Twelve lists make both kinds of step visible: 5 to 10 is a full one, 10 to 12 a partial
        // one.
        const Json lists = [] {
            Json out = Json::array();
            for (int i = 1; i <= 12; ++i)
                out.push_back(Json{{"id", i}, {"name", "List " + std::to_string(i)}, {"owner", "mara"},
                                   {"itemCount", i}, {"previewPosters", Json::array()}});
            return out;
        }();
        m_service->script(QStringLiteral("/svc/api/profile/mara"),
                          {Answer::withJson(Json{{"user", {{"id", "u-mara"}, {"name", "Mara"}, {"username", "mara"}}},
                                                 {"lists", lists}})});
        open(QStringLiteral("mara"));
        QTRY_COMPARE(countNamed("listCell"), 5);
        QCOMPARE(named("showAllLists")->property("label").toString(), QStringLiteral("Show all 12"));
        scrollTo(named("showMoreLists"));
        scene.click(named("showMoreLists"));
        QTRY_COMPARE(countNamed("listCell"), 10);
        // The first step moved the button down below the new cells, so it has to be scrolled to
        // again before the click.
        scrollTo(named("showMoreLists"));
        scene.click(named("showMoreLists"));
        QTRY_COMPARE(countNamed("listCell"), 12);
        QVERIFY(!named("showMoreLists"));

        // A new opening starts at five again, and "Show all" pushes the page of all twelve.
        pages()->popUntilFirst();
        QTRY_COMPARE(pages()->depth(), 1);
        // Without this the second opening could be served from the cache and never reach the
        // answer scripted next.
        api().clearCache();
        m_service->script(QStringLiteral("/svc/api/profile/mara"),
                          {Answer::withJson(Json{{"user", {{"id", "u-mara"}, {"name", "Mara"}, {"username", "mara"}}},
                                                 {"lists", lists}})});
        open(QStringLiteral("mara"));
        QTRY_COMPARE(countNamed("listCell"), 5);
        scrollTo(named("showAllLists"));
        scene.click(named("showAllLists"));
        QQuickItem *all = nullptr;
        // The extra parentheses mark the assignment as intended; the pointer stays set for the
        // checks that follow.
        QTRY_VERIFY((all = screenNamed("UserListsScreen")));
        QCOMPARE(all->property("title").toString(), QStringLiteral("@mara"));
        QQuickItem *count = all->findChild<QQuickItem *>(QStringLiteral("listsCount"));
        QVERIFY(count);
        QCOMPARE(count->property("text").toString(), QStringLiteral("12 lists"));
        scene.frame(QStringLiteral("profile_all_lists"));
    }

    void profileFailuresLookAlike_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown member") << 404 << QByteArray(R"({"error": "User not found"})");
        // A reply with status 200 but the wrong shape counts as a failure as well, even though the
        // array holds a user.
        QTest::newRow("an array") << 200 << QByteArray(R"([{"user": {"id": "u-x"}}])");
    }
    void profileFailuresLookAlike()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_service->script(QStringLiteral("/svc/api/profile/ghost"), {Answer{.status = status, .body = body}});
        UserProfileController *profile = open(QStringLiteral("ghost"));
        QVERIFY(profile->failed());
        QTRY_VERIFY(named("profileError"));
        QCOMPARE(named("profileError")->property("text").toString(), QStringLiteral("Couldn't load this profile."));
        QVERIFY(!named("profileHeader"));
        // The further reads wait for the profile: when it fails, no stats are asked for.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/profile/ghost/stats")), 0);
        scene.frame(QStringLiteral("profile_failed"));
        // The back row still closes the page.
        scene.click(named("backRowButton"));
        QTRY_COMPARE(pages()->depth(), 1);
    }

    void refusedStatsLeaveTheRest()
    {
        // The refusal is set for five requests, so asking for the stats again would not bring them
        // in.
        m_service->script(QStringLiteral("/svc/api/profile/mara/stats"), {Answer{.status = 403, .body = "{}", .times = 5}});
        UserProfileController *profile = open(QStringLiteral("mara"));
        // Waiting for the reviews first gives the page time to fill, so the missing sections below
        // are not just late.
        QTRY_COMPARE(countNamed("reviewRow"), 5);
        QVERIFY(!profile->hasStats());
        QVERIFY(!named("profileStats"));
        // The recent titles go together with the stats, while header and lists rest on the
        // profile's own reply.
        QVERIFY(!named("recentlyWatched"));
        QVERIFY(named("profileHeader"));
        QVERIFY(named("publicLists"));
    }

    void anEmptyMemberShowsTheHeaderAlone()
    {
        UserProfileController *profile = open(QStringLiteral("dana"));
        // Wait until the reviews were asked for; checking for missing sections sooner would pass
        // on a page that had barely started.
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/reviews/user/dana")), 1);
        QTRY_VERIFY(profile->loaded());
        QVERIFY(named("profileHeader"));
        QVERIFY(!named("profileStats") && !named("profileReviews") && !named("publicLists"));
        scene.frame(QStringLiteral("profile_empty"));
    }

    void signedOutFollowAsksForAnAccount()
    {
        UserProfileController *profile = open(QStringLiteral("ben"));
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/reviews/user/ben")), 1);
        QVERIFY(profile->loaded());
        // Without a viewer there is no relationship to ask about, so the page must not send that
        // read.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/social/relationship")).size(), 0);
        QCOMPARE(named("followLabel")->property("text").toString(), QStringLiteral("Follow"));
        scene.click(named("followButton"));
        QTRY_VERIFY(showsText(QStringLiteral("Sign in first")));
        QVERIFY(showsText(QStringLiteral("Following someone needs an account.")));
        QVERIFY(!profile->following());
        // The click stops at the message: no follow request leaves the program, and the state
        // stays as it was.
        QCOMPARE(m_service->log(QStringLiteral("/svc/api/social/follow")).size(), 0);
        scene.frame(QStringLiteral("profile_sign_in_first"));
    }

    void aFailingFollowFlipsBack()
    {
        signIn(kAda);
        UserProfileController *profile = open(QStringLiteral("okoye"));
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/social/relationship/u-okoye")), 1);
        // The button ignores clicks while a follow is busy, so the relationship has to be settled
        // before the first click.
        QTRY_VERIFY(!profile->followBusy());
        QVERIFY(!profile->following());
        // The delay of 700 ms keeps the request out long enough to see the label flip and to click
        // a second time before the refusal comes.
        m_service->script(QStringLiteral("/svc/api/social/follow/u-okoye"),
                          {Answer{.status = 403, .body = R"({"message": "no"})", .delayMs = 700}});
        scene.click(named("followButton"));
        // The label changes before the service has answered; the refusal then has to turn it back.
        QTRY_COMPARE(named("followLabel")->property("text").toString(), QStringLiteral("Following"));
        QVERIFY(profile->followBusy());
        scene.click(named("followButton")); // ignored while the first is out
        QTRY_VERIFY(!profile->followBusy());
        QCOMPARE(named("followLabel")->property("text").toString(), QStringLiteral("Follow"));
        QTRY_VERIFY(showsText(QStringLiteral("That didn't work")));
        QVERIFY(showsText(QStringLiteral("Check your connection and try again.")));
        // One request for two clicks shows that the second was dropped and not queued.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/social/follow/u-okoye")), 1);

        // Then one that takes, and back.
        scene.click(named("followButton"));
        QTRY_VERIFY(profile->following() && !profile->followBusy());
        scene.click(named("followButton"));
        QTRY_VERIFY(!profile->following() && !profile->followBusy());
        const auto sent = m_service->log(QStringLiteral("/svc/api/social/follow/u-okoye"));
        // Three in all: the refused one at index 0, then the follow that took and the one that
        // undid it.
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[1].method, QByteArray("POST"));
        QCOMPARE(sent[2].method, QByteArray("DELETE"));
    }

    // Ada's own counters: a mark shows at once, the confirmed re-read does not count it twice, a
    // refused mark is taken back; after sign-out the page is no longer hers.
    void ownCountersFollowTheViewersMarks()
    {
        signIn(kAda);
        // The store must know the viewer's marks first, or the search below could pick a title
        // that is already marked.
        QCoro::waitFor(InteractionsStore::instance().load());
        UserProfileController *profile = open(QStringLiteral("ada"));
        QTRY_VERIFY(profile->hasStats());
        QVERIFY(profile->isSelf());
        // Reads the cells anew on each call, so it can be used inside a retrying check.
        // toLongLong() gives 0 for text that is not a plain number.
        const auto value = [&](int cell) { return profile->statCells()[cell].toMap().value("value").toString().toLongLong(); };
        const qint64 watched = value(0);
        const qint64 thisYear = value(1);
        qint64 title = 101;
        // The toggle has to add a mark: on a watched title it would take one off, and a
        // watchlisted title could bring a second counter into play.
        while (InteractionsStore::instance().has(Interaction::watched, title) ||
               InteractionsStore::instance().has(Interaction::watchlist, title))
            ++title;

        // The hold has to be in place before the toggle, or the write might be answered before the
        // unsettled state is seen.
        m_service->hold(QStringLiteral("/svc/api/interactions/watched"), "POST");
        // Kept and not waited for here: the task cannot end while its request is held, so waiting
        // would block the test.
        auto marking = InteractionsStore::instance().toggle(Interaction::watched, title);
        QTRY_COMPARE(value(0), watched + 1);
        QCOMPARE(value(1), thisYear + 1);
        // Counted before the release, so that the read which follows the confirmation shows up as
        // exactly one more.
        const int reads = m_service->count(QStringLiteral("/svc/api/profile/ada/stats"));
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/interactions/watched")), 1);
        // Still held: the mark is unsettled, and counted once.
        QCOMPARE(value(0), watched + 1);
        m_service->release(QStringLiteral("/svc/api/interactions/watched"), "POST");
        QVERIFY(QCoro::waitFor(std::move(marking)));
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/profile/ada/stats")), reads + 1);
        // The re-read brings a server count that includes the mark, and settling takes off the
        // local one: watched + 1 is first n + 1, then (n + 1) + 0.
        QTRY_VERIFY(profile->counters().deltas().isEmpty());
        QCOMPARE(value(0), watched + 1); // the server's count now holds it, once
        QCOMPARE(value(1), thisYear + 1);
        QCOMPARE(profile->counters().watchedIdCount(), 0);

        // Refused: the rollback takes the one back off.
        m_service->script(QStringLiteral("/svc/api/interactions/watched"), {Answer{.status = 403, .body = "{}"}}, "POST");
        // Starts past the title just marked, which is watched by now and would be unmarked by a
        // toggle.
        qint64 other = title + 1;
        while (InteractionsStore::instance().has(Interaction::watched, other))
            ++other;
        QVERIFY(!settle(InteractionsStore::instance().toggle(Interaction::watched, other)).ok());
        QTRY_VERIFY(profile->counters().deltas().isEmpty());
        // Still one above the start: the first mark stays, and only the refused one was taken
        // back.
        QCOMPARE(value(0), watched + 1);

        signOut();
        // The page stays open here, so it has to notice the sign-out by itself.
        QTRY_VERIFY(!profile->isSelf());
    }

    void anotherMembersCountersIgnoreTheViewersMarks()
    {
        signIn(kAda);
        QCoro::waitFor(InteractionsStore::instance().load());
        UserProfileController *profile = open(QStringLiteral("ben"));
        QTRY_VERIFY(profile->hasStats());
        QVERIFY(!profile->isSelf());
        const QVariantList before = profile->statCells();
        // As above, an unmarked title is needed so that the toggle adds a like.
        qint64 title = 140;
        while (InteractionsStore::instance().has(Interaction::liked, title))
            ++title;
        // The mark is accepted before the cells are compared, so a counter that wrongly followed
        // it has had its chance to move.
        QVERIFY(QCoro::waitFor(InteractionsStore::instance().toggle(Interaction::liked, title)));
        QCOMPARE(profile->statCells(), before);
        // Still the one read from the opening: a mark by the viewer does not make another member's
        // page ask again.
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/profile/ben/stats")), 1);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestUserProfileScreen)
#include "test_user_profile_screen.moc"
