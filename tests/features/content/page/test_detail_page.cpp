// The title page in the program's root view against the stand-in: opened from a home card, wide
// (the stage) and narrow (the 16:9 header), the switch at 900 px, the error view with the
// backdrop hint above it, the plot's "Read More", the marks asking a signed-out viewer to sign
// in, sharing, and "More like this" opening the next page. Stream plays through the production
// launcher and player (and, signed out, opens Premium), and the page lives on after each.
// The action pills keep their labels whole and centred at both widths.

#include "../../shell/shell_scene.h"

#include "core/api/api_client.h"
#include "core/session/auth_service.h"
#include "devservice/test_accounts.h"
#include "features/player/mpv_player.h"
#include "features/player/player_controller.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_typography.h"
#include "core/theme/motion.h"
#include "core/widgets/overlay_layer.h"
#include "features/content/content_detail_controller.h"
#include "features/content/detail_layout.h"
#include "features/home/title_opener.h"
#include "support/item_search.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <clocale>

using Answer = StandIn::Answer;

namespace {

double fontSize(QQuickItem *text)
{
    return AppTypography::instance().pixelSize(text->property("font").value<QFont>());
}

QString longPlot()
{
    QStringList words;
    for (int i = 0; i < 160; ++i)
        words << QStringLiteral("harbour");
    return words.join(QLatin1Char(' '));
}

} // namespace

class TestDetailPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    qint64 m_film = 0;

    // The nearest navigator: the inner one beside the sidebar, the root one when narrow.
    Navigator *navigator() const { return scene.inner() ? scene.inner() : scene.root(); }
    QQuickItem *screen() const { return ShellScene::screenOf(navigator()->topObject()); }
    // The page's lower sections are built after it first shows.
    bool sectionsBuilt() const
    {
        QQuickItem *s = screen();
        return s && s->property("sectionsBuilt").toBool();
    }
    ContentDetailController *page() const
    {
        QQuickItem *s = screen();
        return s ? s->property("page").value<ContentDetailController *>() : nullptr;
    }
    QQuickItem *named(const QString &name) const { return findVisible(screen(), name); }

    QString snackTitle() const
    {
        // The message host keeps its card out of the item tree's plain children.
        QQuickItem *host = OverlayLayer::find(scene.window, QStringLiteral("quintaroSnackHost"));
        if (!host)
            return {};
        for (QQuickItem *text : host->findChildren<QQuickItem *>(QStringLiteral("snackTitle")))
            if (text->isVisible() && !text->property("text").toString().isEmpty())
                return text->property("text").toString();
        return {};
    }

    // Opens the page on the inner navigator as a card does.
    void openTitle(qint64 id, const QString &title = {}, const QString &backdrop = {})
    {
        QQuickItem *home = nullptr;
        QTRY_VERIFY((home = qobject_cast<QQuickItem *>(navigator()->topObject())));
        openContentDetail(home, id, title.isEmpty() ? std::nullopt : std::optional(title),
                          backdrop.isEmpty() ? std::nullopt : std::optional(backdrop));
        QTRY_COMPARE(navigator()->depth(), 2);
        QTRY_VERIFY(page());
    }

    void scrollTo(const QString &name) { scrollToItem(named(name)); }

    // Scrolls the page so the item's top stands near the window's top, then clicks it.
    void clickOnPage(QQuickItem *target)
    {
        scrollToItem(target);
        QVERIFY(target);
        scene.click(target);
    }

    void scrollToItem(QQuickItem *target)
    {
        QVERIFY(target);
        QTRY_VERIFY(page()->similarLoaded() && page()->reviewsLoaded() && (!page()->hasDetail() || sectionsBuilt()));
        QQuickItem *scroll = named(QStringLiteral("detailScroll"));
        const double y = target->mapToItem(scroll->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        const double most = scroll->property("contentHeight").toDouble() - scroll->height();
        scroll->setProperty("contentY", std::clamp(y - 40, 0.0, std::max(0.0, most)));
        QTest::qWait(100);
    }

    // Poster cards sit below the trending carousel: the home page scrolls until the card shows.
    void bringIntoView(QQuickItem *card)
    {
        QQuickItem *list = scene.find(QStringLiteral("homePage"));
        if (!card || !list)
            return;
        const double top = card->mapToItem(list, QPointF(0, 0)).y();
        if (top < 0 || top + card->height() > list->height())
            list->setProperty("contentY", list->property("contentY").toDouble() + top - 80);
        QTest::qWait(100);
    }

    QQuickItem *playerScreen() const { return scene.find(QStringLiteral("PlayerScreen")); }
    PlayerController *player() const
    {
        QQuickItem *s = playerScreen();
        return s ? s->property("controller").value<PlayerController *>() : nullptr;
    }
    QStringList closeReasons() const
    {
        QStringList out;
        const Json leases = m_service->control("GET", QStringLiteral("/__control/stream/leases"));
        for (const Json &c : leases["closes"])
            out.append(QString::fromStdString(c["reason"].get<std::string>()));
        return out;
    }
    int depth() const { return scene.root()->depth() + (scene.inner() ? scene.inner()->depth() : 0); }
    // Leaves the page pushed last, on whichever navigator holds it.
    void leaveTopPage(int rootDepth)
    {
        if (scene.root()->depth() > rootDepth)
            scene.root()->pop();
        else
            navigator()->pop();
    }
    QString pillLabel(const char *pill) const
    {
        QQuickItem *label = findVisible(named(QString::fromLatin1(pill)), QStringLiteral("pillLabel"));
        return label ? label->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        std::setlocale(LC_NUMERIC, "C");
        m_service = std::make_unique<StandIn>();
        for (const char *name : {"QUINTARO_SERVICE_ORIGIN", "QUINTARO_EPISODE_GUIDE_ORIGIN", "QUINTARO_TVMAZE_ORIGIN",
                                 "QUINTARO_TVMAZE_IMAGE_ORIGIN"})
            qputenv(name, m_service->origin().toUtf8());
        Motion::instance().setAnimationsOff(true);
        m_film = m_service->control("GET", QStringLiteral("/__control/stream/examples")).at("movie").get<qint64>();
    }

    void init()
    {
        m_service->reset();
        api().clearCache();
        QVERIFY(scene.load(1280, 800));
    }

    void cleanup()
    {
        if (PlayerController *p = player())
            p->closePlayer();
        QTRY_VERIFY(!playerScreen());
        scene.unload();
        if (AuthService::instance().isSignedIn())
            QCoro::waitFor(AuthService::instance().signOut());
    }

    // Stream on the title page goes through the production launcher to the real player; closing
    // the player returns to the page, whose lease is closed and whose Stream pill is ready again.
    void streamPlaysAndTheLaunchEndsCleanly()
    {
        QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
        QVERIFY(AuthService::instance().isSignedIn());
        m_service->control("POST", QStringLiteral("/__control/stream/settings"), Json{{"media", "blocks_62s.mp4"}});
        openTitle(m_film);
        QTRY_VERIFY(page()->hasDetail());
        const int before = depth();
        clickOnPage(named(QStringLiteral("streamPill")));
        QTRY_VERIFY_WITH_TIMEOUT(player(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player()->ready() && player()->player()->playing(), 20000);
        QCOMPARE(player()->error(), QString());
        scene.frame(QStringLiteral("detail_stream_playing"));
        player()->closePlayer();
        QTRY_VERIFY_WITH_TIMEOUT(!playerScreen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(closeReasons(), QStringList{QStringLiteral("closed")}, 10000);
        // The page is back as it was, ready for another play.
        QTRY_COMPARE(depth(), before);
        QTRY_COMPARE(pillLabel("streamPill"), QStringLiteral("Stream"));
        QVERIFY(page()->hasDetail());
        scene.frame(QStringLiteral("detail_after_stream"));
    }

    // Signed out, Stream opens the Premium page; leaving it ends the launch and the page is as
    // before.
    void streamSignedOutOpensPremiumAndComesBack()
    {
        openTitle(m_film);
        QTRY_VERIFY(page()->hasDetail());
        const int before = depth();
        const int rootBefore = scene.root()->depth();
        clickOnPage(named(QStringLiteral("streamPill")));
        QTRY_COMPARE_WITH_TIMEOUT(depth(), before + 1, 10000);
        QTRY_VERIFY(scene.find(QStringLiteral("premiumScreen")));
        scene.frame(QStringLiteral("detail_stream_premium"));
        leaveTopPage(rootBefore);
        QTRY_COMPARE(depth(), before);
        QTRY_VERIFY(page() && !page()->streaming());
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/premium/stream/claim")), 0);
    }

    // Each pill's label lies whole inside its pill, centred with its icon.
    void actionPillLabelsSitInsideTheirPills_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 820;
    }
    void actionPillLabelsSitInsideTheirPills()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        openTitle(105); // a title with a trailer link: three pills
        QTRY_VERIFY(page()->hasDetail());
        QTRY_VERIFY(named(QStringLiteral("trailerPill")));
        scrollToItem(named(QStringLiteral("streamPill")));
        for (const char *name : {"streamPill", "downloadPill", "trailerPill"}) {
            QQuickItem *pill = named(QString::fromLatin1(name));
            QVERIFY2(pill, name);
            QQuickItem *label = findVisible(pill, QStringLiteral("pillLabel"));
            QVERIFY(label);
            const QRectF box = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
            const QRectF text = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
            QVERIFY2(box.contains(text), qPrintable(QStringLiteral("%1: label %2,%3 %4 wide in a pill %5,%6 %7 wide")
                                                         .arg(QString::fromLatin1(name)).arg(text.x()).arg(text.y())
                                                         .arg(text.width()).arg(box.x()).arg(box.y()).arg(box.width())));
            // Whole, not cut short.
            QVERIFY2(label->width() >= label->property("implicitWidth").toDouble() - 0.5, name);
            // The icon and label together sit in the middle of the pill.
            QQuickItem *row = label->parentItem();
            const QRectF group = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            QVERIFY2(std::abs(group.center().x() - box.center().x()) < 1.0, name);
            QVERIFY2(text.right() > box.center().x(), name);
        }
        scene.frame(QStringLiteral("detail_pills_%1").arg(width));
    }

    void openedFromAHomeCardWideThenNarrow()
    {
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = scene.find(QStringLiteral("homeCard"))), 10000);
        bringIntoView(card);
        const double id = card->property("contentId").toDouble();
        const QString title = card->property("title").toString();
        scene.click(card->property("poster").value<QQuickItem *>());
        QTRY_COMPARE(scene.inner()->depth(), 2);
        QTRY_VERIFY(page() && page()->hasDetail());
        QCOMPARE(page()->contentId(), qint64(id));
        QCOMPARE(page()->detailTitle(), title);
        QTRY_VERIFY(page()->similarLoaded() && page()->reviewsLoaded() && sectionsBuilt());

        // Wide: the stage under the top bar, the lede on it, the actions below.
        QQuickItem *stage = named(QStringLiteral("heroStage"));
        QVERIFY(stage);
        QVERIFY(!named(QStringLiteral("heroHeader")));
        QCOMPARE(stage->height(), std::max(DetailLayout::stageHeight(800), stage->height()));
        QVERIFY(stage->height() >= 644);
        QQuickItem *titleText = named(QStringLiteral("detailTitle"));
        QVERIFY(titleText);
        const double ledeWidth = titleText->width();
        QCOMPARE(qRound(fontSize(titleText)), qRound(DetailLayout::titleSize(true, ledeWidth)));
        QVERIFY(named(QStringLiteral("pageActions")));
        QVERIFY(named(QStringLiteral("streamPill")));
        QTest::qWait(1500); // the backdrop arrives from the stand-in's image service
        scene.frame(QStringLiteral("detail_wide_top"));
        scrollTo(QStringLiteral("detailCredits"));
        scene.frame(QStringLiteral("detail_wide_credits"));
        scrollTo(QStringLiteral("detailReviews"));
        scene.frame(QStringLiteral("detail_wide_reviews"));
        scrollTo(QStringLiteral("moreLikeThis"));
        QTest::qWait(800);
        scene.frame(QStringLiteral("detail_wide_similar"));

        // Back returns to home.
        named(QStringLiteral("detailScroll"))->setProperty("contentY", 0);
        QTest::qWait(100);
        scene.click(named(QStringLiteral("detailBack")));
        QTRY_COMPARE(scene.inner()->depth(), 1);
    }

    void openedFromAHomeCardNarrow()
    {
        QVERIFY(scene.resize(800, 800));
        QQuickItem *card = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((card = scene.find(QStringLiteral("homeCard"))), 10000);
        bringIntoView(card);
        scene.click(card->property("poster").value<QQuickItem *>());
        QTRY_COMPARE(scene.root()->depth(), 2);
        QTRY_VERIFY(page() && page()->hasDetail());
        QTRY_VERIFY(page()->similarLoaded() && page()->reviewsLoaded() && sectionsBuilt());

        // The 16:9 header and a 32 px title, the actions in the lede.
        QTRY_VERIFY(named(QStringLiteral("heroHeader")));
        QVERIFY(!named(QStringLiteral("heroStage")));
        QQuickItem *header = named(QStringLiteral("heroHeader"));
        QCOMPARE(header->height(), header->width() * 9 / 16);
        QCOMPARE(qRound(fontSize(named(QStringLiteral("detailTitle")))), 32);
        QVERIFY(!named(QStringLiteral("pageActions")));
        QVERIFY(named(QStringLiteral("streamPill")));
        QTest::qWait(1500);
        scene.frame(QStringLiteral("detail_narrow_top"));
        scrollTo(QStringLiteral("streamPill"));
        scene.frame(QStringLiteral("detail_narrow_actions"));
        scrollTo(QStringLiteral("detailReviews"));
        scene.frame(QStringLiteral("detail_narrow_reviews"));

        named(QStringLiteral("detailScroll"))->setProperty("contentY", 0);
        QTest::qWait(100);
        scene.click(named(QStringLiteral("detailBack")));
        QTRY_COMPARE(scene.root()->depth(), 1);
    }

    void theStageGivesWayBelow900()
    {
        openTitle(104);
        QTRY_VERIFY(page()->hasDetail());
        QVERIFY(scene.resize(900, 800));
        QTRY_VERIFY(named(QStringLiteral("heroStage")));
        QQuickItem *titleText = named(QStringLiteral("detailTitle"));
        QVERIFY(titleText->width() < 1000);
        QCOMPARE(qRound(fontSize(titleText)), 36);
        scene.frame(QStringLiteral("detail_900"));
        // Narrower, the shell drops its inner navigator and the page with it: opened again there.
        QVERIFY(scene.resize(899, 800));
        openTitle(104);
        QTRY_VERIFY(page()->hasDetail());
        QTRY_VERIFY(named(QStringLiteral("heroHeader")));
        QVERIFY(!named(QStringLiteral("heroStage")));
        QCOMPARE(qRound(fontSize(named(QStringLiteral("detailTitle")))), 32);
        scene.frame(QStringLiteral("detail_899"));
    }

    void aFailedDetailShowsTheErrorUnderTheHint()
    {
        m_service->script(QStringLiteral("/svc/api/content/105"), {Answer{.status = 404, .json = Json{{"message", "no"}}}},
                          "GET");
        const QString hint = m_service->origin() + QStringLiteral("/backdrop/105.jpg");
        openTitle(105, QStringLiteral("Hinted"), hint);
        QTRY_VERIFY(named(QStringLiteral("detailError")));
        // The wide page falls back from the stage to the header, which keeps the hint.
        QVERIFY(named(QStringLiteral("heroHeader")));
        QVERIFY(!named(QStringLiteral("heroStage")));
        QCOMPARE(named(QStringLiteral("heroBackdrop"))->property("url").toString(), hint);
        QTest::qWait(800);
        scene.frame(QStringLiteral("detail_failed"));
        clickOnPage(named(QStringLiteral("detailRetry")));
        QTRY_VERIFY(page()->hasDetail());
        QTRY_VERIFY(named(QStringLiteral("heroStage")));
        QVERIFY(!named(QStringLiteral("detailError")));
    }

    void aLongPlotFoldsAndReadMoreOpensIt()
    {
        m_service->script(QStringLiteral("/svc/api/content/4242"),
                          {Answer{.json = Json{{"content_id", 4242}, {"title", "Winter Harbour"},
                                               {"plot_summary", longPlot().toStdString()}}, .times = 10}},
                          "GET");
        openTitle(4242);
        QTRY_VERIFY(page()->hasDetail());
        QQuickItem *more = nullptr;
        QTRY_VERIFY((more = named(QStringLiteral("readMore"))));
        QQuickItem *plot = named(QStringLiteral("detailPlot"));
        const double folded = plot->height();
        QCOMPARE(plot->property("lineCount").toInt(), 3);
        QCOMPARE(named(QStringLiteral("readMoreText"))->property("text").toString(), QStringLiteral("Read More"));
        scene.frame(QStringLiteral("detail_plot_folded"));
        scene.click(more);
        QTRY_VERIFY(plot->height() > folded * 2);
        QCOMPARE(named(QStringLiteral("readMoreText"))->property("text").toString(), QStringLiteral("Show less"));
        // A tap on the plot folds it again.
        scene.click(plot);
        QTRY_COMPARE(plot->height(), folded);
    }

    // Tab walks the page's controls in reading order down to the credits: the top bar, the
    // actions, then each person; every one a named button for assistive tools, with the ring.
    void tabReachesEachControlWithItsName()
    {
        openTitle(m_film);
        QTRY_VERIFY(page()->hasDetail() && page()->similarLoaded() && page()->reviewsLoaded() && sectionsBuilt());
        QQuickItem *credits = named(QStringLiteral("detailCredits"));
        QVERIFY(credits);
        named(QStringLiteral("detailBack"))->forceActiveFocus(Qt::TabFocusReason);
        QStringList controls;
        QStringList people;
        for (int step = 0; step < 80; ++step) {
            QQuickItem *focus = scene.window->activeFocusItem();
            QVERIFY(focus);
            const bool person = credits->isAncestorOf(focus);
            if (!people.isEmpty() && !person)
                break;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus);
            QVERIFY(face);
            QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(focus->objectName()));
            QCOMPARE(face->role(), QAccessible::Button);
            QVERIFY2(focus->property("visualFocus").toBool(), qPrintable(focus->objectName()));
            (person ? people : controls) << (person ? face->text(QAccessible::Name) : focus->objectName());
            QTest::keyClick(scene.window, Qt::Key_Tab);
        }
        QStringList expected{QStringLiteral("detailBack"), QStringLiteral("detailHome"), QStringLiteral("detailSearch")};
        if (named(QStringLiteral("readMore")))
            expected << QStringLiteral("readMore");
        expected << QStringLiteral("streamPill") << QStringLiteral("downloadPill");
        if (!page()->trailerUrl().isEmpty())
            expected << QStringLiteral("trailerPill");
        for (const char *tile : {"watchlistTile", "watchedTile", "listTile", "likeTile", "shareTile"})
            expected << QString::fromLatin1(tile);
        QCOMPARE(controls, expected);
        QList<QQuickItem *> nameTexts;
        findAllVisible(credits, QStringLiteral("personName"), nameTexts);
        QStringList names;
        for (QQuickItem *text : nameTexts)
            names << text->property("text").toString();
        QVERIFY(!names.isEmpty());
        for (const QString &name : names)
            QVERIFY2(people.contains(name), qPrintable(name));
    }

    void aShortPlotHasNoReadMore()
    {
        m_service->script(QStringLiteral("/svc/api/content/4243"),
                          {Answer{.json = Json{{"content_id", 4243}, {"title", "Short"}, {"plot_summary", "A quiet town."}},
                                  .times = 10}},
                          "GET");
        openTitle(4243);
        QTRY_VERIFY(page()->hasDetail());
        QTRY_VERIFY(named(QStringLiteral("detailPlot")));
        QVERIFY(!named(QStringLiteral("readMore")));
        // No scores: no strip.
        QVERIFY(!named(QStringLiteral("ratingsStrip")));
    }

    void signedOutMarksAskToSignInAndShareCopies()
    {
        openTitle(104);
        QTRY_VERIFY(page()->hasDetail());
        QTRY_VERIFY(named(QStringLiteral("watchlistTile")));
        clickOnPage(named(QStringLiteral("watchlistTile")));
        // Under a loaded machine a click can land while the page still lays out: once more then.
        if (!QTest::qWaitFor([&] { return snackTitle() == QLatin1String("Sign in first"); }, 3000))
            clickOnPage(named(QStringLiteral("watchlistTile")));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Sign in first"));
        scene.frame(QStringLiteral("detail_sign_in_first"));
        QCOMPARE(m_service->count(QStringLiteral("/svc/api/lists/content/104")), 0);

        QQuickItem *share = nullptr;
        for (QQuickItem *item : allItems(screen()))
            if (item->objectName() == QLatin1String("shareTile") && item->isVisible())
                share = item;
        QVERIFY(share);
        QGuiApplication::clipboard()->clear();
        clickOnPage(share);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     page()->detailTitle() + QStringLiteral("\n") + m_service->origin() + QStringLiteral("/content/104"));
        QTRY_COMPARE(snackTitle(), QStringLiteral("Copied to clipboard"));
        scene.frame(QStringLiteral("detail_shared"));
    }

    void moreLikeThisOpensTheNextPage()
    {
        openTitle(104);
        // Every section in place first: a late one would move the cards under the pointer.
        QTRY_VERIFY(page()->hasDetail() && page()->similarLoaded() && page()->reviewsLoaded() && sectionsBuilt());
        QTest::qWait(300);
        scrollTo(QStringLiteral("moreLikeThis"));
        QQuickItem *card = nullptr;
        for (QQuickItem *item : allItems(named(QStringLiteral("moreLikeThis"))))
            if (item->objectName() == QLatin1String("similarCard") && item->property("contentId").toInt() > 0) {
                card = item;
                break;
            }
        QVERIFY(card);
        const int next = card->property("contentId").toInt();
        const double width = card->property("cardWidth").toDouble();
        const double gridWidth = named(QStringLiteral("moreLikeThis"))->width();
        QCOMPARE(width, DetailLayout::similarCardWidth(gridWidth));
        clickOnPage(card);
        QTRY_COMPARE(navigator()->depth(), 3);
        QTRY_VERIFY(page() && page()->contentId() == next);
        QTRY_VERIFY(page()->hasDetail());
    }
};

QUINTARO_SHELL_TEST_MAIN(TestDetailPage)

#include "test_detail_page.moc"
