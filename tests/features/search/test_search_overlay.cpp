// The search overlay in the real root view against the stand-in: opened as viewers open it,
// typed into with keys, its requests read from the service's log, its faces and rows looked at
// at 1280 x 800 and narrow.

#include "core/api/api_client.h"
#include "core/theme/app_fonts.h"
#include "core/utils/settle_latch.h"
#include "core/widgets/poster_action_slots.h"
#include "features/search/search_controller.h"
#include "features/search/search_history.h"
#include "features/shell/shell_scene.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

const QString kSearch = QStringLiteral("/svc/api/search");

QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

void findAll(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out.push_back(item);
    for (QQuickItem *child : item->childItems())
        findAll(child, name, out);
}

Json row(int id, const char *type, const char *title, Json extra = Json::object())
{
    Json r{{"content_id", id}, {"content_type", type}, {"title", title}, {"poster", ""}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// The result row that holds `item` and its position in the answer, or -1.
int answerRowOf(QQuickItem *item, QQuickItem **rowItem = nullptr)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (it->objectName().startsWith(QLatin1String("searchResult_"))) {
            if (rowItem)
                *rowItem = it;
            return it->objectName().mid(13).toInt();
        }
    }
    return -1;
}

} // namespace

class TestSearchOverlay : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    ShellScene scene;
    TestClock m_clock;
    ManualScheduler m_scheduler{m_clock};

    QObject *overlay() const
    {
        const auto all = scene.window->contentItem()->findChildren<QObject *>(QStringLiteral("SearchOverlay"));
        for (QObject *o : all)
            if (o->property("visible").toBool())
                return o;
        return nullptr;
    }
    SearchController *controller() const
    {
        QObject *o = overlay();
        return o ? o->property("controller").value<SearchController *>() : nullptr;
    }
    QQuickItem *visible(const QString &name, int at = 0)
    {
        QList<QQuickItem *> found;
        findAll(scene.window->contentItem(), name, found);
        return found.value(at);
    }
    // The searches alone, not the popular terms under the same prefix.
    // A part of the result row at a position of the answer.
    QQuickItem *rowPart(int row, const QString &name)
    {
        QQuickItem *r = visible(QStringLiteral("searchResult_%1").arg(row));
        QList<QQuickItem *> found;
        findAll(r, name, found);
        return found.value(0);
    }
    QQuickItem *summary(int row) { return rowPart(row, QStringLiteral("searchResultSummary")); }
    int firstTitleRow()
    {
        const auto rows = controller()->results()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (!rows[i].isFranchise())
                return i;
        return -1;
    }
    int pages() { return scene.root()->depth() + scene.inner()->depth(); }
    QList<StandIn::Request> searches()
    {
        QList<StandIn::Request> out;
        for (const auto &r : m_service->log(kSearch))
            if (r.path == kSearch)
                out.append(r);
        return out;
    }
    int searchCount() { return int(searches().size()); }
    bool openOverlay()
    {
        scene.key(Qt::Key_F, Qt::ControlModifier);
        // The first key of a fresh window on a loaded machine may come before the shell takes
        // keys: one more press then.
        if (!QTest::qWaitFor([&] { return controller() != nullptr; }, 5000)) {
            scene.key(Qt::Key_F, Qt::ControlModifier);
            if (!QTest::qWaitFor([&] { return controller() != nullptr; }, 10000))
                return false;
        }
        QQuickItem *field = visible(QStringLiteral("searchField"));
        if (!field)
            return false;
        if (QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 10000))
            return true;
        // Focus that came late (a loaded machine): the viewer clicks into the field.
        scene.click(field);
        return QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000);
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(scene.window, c.toLatin1());
    }
    // The viewer stops typing. The pause runs on the test's scheduler, so keys that a loaded
    // machine delivers far apart still make one search.
    void pause() { m_scheduler.advance(SearchController::kDebounceMs); }
    void typeAndPause(const QString &text)
    {
        type(text);
        pause();
    }
    bool settled() { return syncRequests(api()); }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        qputenv("QUINTARO_SERVICE_ORIGIN", m_service->origin().toUtf8());
        SearchController::useScheduler(&m_scheduler);
    }
    void cleanupTestCase() { SearchController::useScheduler(nullptr); }
    void init()
    {
        m_service->reset();
        api().clearCache();
        settle(SearchHistory::instance().clear());
        QVERIFY(scene.load(1280, 800));
    }
    void cleanup() { scene.unload(); }

    void typingSearchesOnceAfterAPause()
    {
        QVERIFY(openOverlay());
        SearchController *search = controller();
        QCOMPARE(search->face(), QStringLiteral("idle"));
        QTRY_VERIFY(search->popularLoaded());
        QCOMPARE(search->hint(), QStringLiteral("Search all"));
        scene.frame(QStringLiteral("search_idle_wide"));

        type(QStringLiteral("sta"));
        type(QStringLiteral("r"));
        QCOMPARE(search->face(), QStringLiteral("waiting"));
        scene.frame(QStringLiteral("search_waiting_wide"));
        m_scheduler.advance(SearchController::kDebounceMs - 1);
        QVERIFY(settled());
        QCOMPARE(searchCount(), 0);
        m_scheduler.advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        QVERIFY(settled());
        const auto sent = searches();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].queryItems().queryItemValue(QStringLiteral("q")), QStringLiteral("star"));
        QVERIFY(!sent[0].queryItems().hasQueryItem(QStringLiteral("content_type")));
        QCOMPARE(search->lastQueryKey(), QStringLiteral("all:star"));
        QVERIFY(search->results()->count() > 0);

        // Rows open one at a time.
        const int title = firstTitleRow();
        QVERIFY(title >= 0);
        QVERIFY(summary(title) && summary(title + 1));
        scene.click(summary(title));
        QTRY_COMPARE(search->expandedIndex(), title);
        QTRY_VERIFY(rowPart(title, QStringLiteral("searchStream")));
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_results_wide"));
        scene.click(summary(title + 1));
        QTRY_COMPARE(search->expandedIndex(), title + 1);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50); // two taps, not a double click
        scene.click(summary(title + 1));
        QTRY_COMPARE(search->expandedIndex(), -1);

        // A caret move counts as a change: placeholders, then the same query again.
        scene.key(Qt::Key_Left);
        QCOMPARE(search->face(), QStringLiteral("waiting"));
        pause();
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QCOMPARE(search->lastQueryKey(), QStringLiteral("all:star"));
    }

    void aCategoryChangeSearchesAtOnceAndDropsTheLateAnswer()
    {
        QVERIFY(openOverlay());
        SearchController *search = controller();
        m_service->script(kSearch, {Answer{.json = Json{{"results", Json::array({row(77001, "MOVIE", "Late Answer")})}},
                                           .delayMs = 4000}});
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(searchCount(), 1, 5000);

        // The first answer is still on its way.
        QCOMPARE(search->face(), QStringLiteral("waiting"));
        // Through the menu, as a viewer chooses.
        scene.click(visible(QStringLiteral("searchCategoryPill")));
        QTRY_VERIFY(search->menuOpen());
        QTRY_VERIFY(visible(QStringLiteral("searchCategory_movie")));
        QTest::qWait(200);
        scene.frame(QStringLiteral("search_menu_wide"));
        scene.click(visible(QStringLiteral("searchCategory_movie")));
        QTRY_VERIFY(!search->menuOpen());
        QCOMPARE(search->categoryLabel(), QStringLiteral("Movie"));
        QCOMPARE(search->hint(), QStringLiteral("Search movie"));
        QTRY_COMPARE_WITH_TIMEOUT(searchCount(), 2, 2000);
        QCOMPARE(searches()[1].queryItems().queryItemValue(QStringLiteral("content_type")), QStringLiteral("MOVIE"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        QTest::qWait(4200); // the first answer arrives late
        for (const SearchResult &r : search->results()->rows())
            QVERIFY(r.title != QStringLiteral("Late Answer"));
        QCOMPARE(search->lastQueryKey(), QStringLiteral("movie:star"));

        // The same category again, or any category with an empty field: nothing is sent.
        search->chooseCategory(1);
        QQuickItem *field = visible(QStringLiteral("searchField"));
        QMetaObject::invokeMethod(field, "clear");
        search->chooseCategory(3);
        pause();
        QVERIFY(settled());
        QCOMPARE(searchCount(), 2);
        QCOMPARE(search->face(), QStringLiteral("idle"));
    }

    void enterRecordsTheTrimmedTextAndReplayRecordsNothing()
    {
        QVERIFY(openOverlay());
        SearchController *search = controller();
        type(QStringLiteral("  star  "));
        scene.key(Qt::Key_Return);
        QTRY_COMPARE(SearchHistory::instance().terms(), QStringList({"star"}));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        QCOMPARE(searches().size(), 1);
        QCOMPARE(searches()[0].queryItems().queryItemValue(QStringLiteral("q")), QStringLiteral("star"));

        settle(SearchHistory::instance().record(QStringLiteral("night")));
        scene.click(visible(QStringLiteral("searchClear")));
        QTRY_COMPARE(search->face(), QStringLiteral("idle"));
        QTRY_VERIFY(visible(QStringLiteral("searchRecentTerm_1")));
        scene.frame(QStringLiteral("search_recent_wide"));
        scene.click(visible(QStringLiteral("searchRecentTerm_1")));
        QTRY_COMPARE(search->text(), QStringLiteral("star"));
        QCOMPARE(search->face(), QStringLiteral("waiting"));
        pause();
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        QCOMPARE(SearchHistory::instance().terms(), QStringList({"night", "star"}));

        // Removing a recent term from its row.
        scene.click(visible(QStringLiteral("searchClear")));
        QTRY_VERIFY(visible(QStringLiteral("searchRecentRemove_0")));
        scene.click(visible(QStringLiteral("searchRecentRemove_0")));
        QTRY_COMPARE(SearchHistory::instance().terms(), QStringList({"star"}));
    }

    void textsArriveAsTypedAndShowLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plus") << "c++" << QByteArray("q=c%2B%2B");
        QTest::newRow("ampersand") << "a&b" << QByteArray("q=a%26b");
        QTest::newRow("markup") << "<i>Markup" << QByteArray("q=%3Ci%3EMarkup");
    }
    void textsArriveAsTypedAndShowLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, encoded);
        QVERIFY(openOverlay());
        typeAndPause(typed);
        QTRY_VERIFY_WITH_TIMEOUT(searchCount() >= 1 && controller()->face() != QStringLiteral("waiting"), 5000);
        const StandIn::Request last = searches().last();
        QVERIFY2(last.query.contains(encoded), last.query.constData());
        QCOMPARE(last.queryItems().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), typed);
        if (typed.startsWith(u'<')) {
            QTRY_COMPARE_WITH_TIMEOUT(controller()->face(), QStringLiteral("results"), 5000);
            QQuickItem *title = visible(QStringLiteral("searchResultTitle"));
            QCOMPARE(textOf(title), QStringLiteral("<i>Markup</i> & Co"));
            QCOMPARE(title->property("textFormat").toInt(), int(Qt::PlainText));
            scene.click(visible(QStringLiteral("searchResultSummary")));
            QTRY_VERIFY(visible(QStringLiteral("searchResultPlot")));
            QVERIFY(textOf(visible(QStringLiteral("searchResultPlot"))).startsWith(QStringLiteral("<b>Not bold</b>")));
            QTest::qWait(250);
            scene.frame(QStringLiteral("search_markup_wide"));
        }
    }

    void aFailureOffersARetry()
    {
        QVERIFY(openOverlay());
        SearchController *search = controller();
        m_service->script(kSearch, {Answer{.status = 500, .times = 10}});
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("failed"), 8000);
        QTRY_VERIFY(visible(QStringLiteral("searchRetry")));
        scene.frame(QStringLiteral("search_failed_wide"));
        m_service->script(kSearch, {});
        scene.click(visible(QStringLiteral("searchRetry")));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
    }

    void openingAResultRecordsTheTypedTextAndOpensIt()
    {
        QVERIFY(openOverlay());
        SearchController *search = controller();
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        const int depth = pages();
        const int row = firstTitleRow();
        const QString title = search->results()->rows()[row].title;
        scene.click(summary(row));
        QTRY_VERIFY(rowPart(row, QStringLiteral("searchSeeMore")));
        scene.click(rowPart(row, QStringLiteral("searchSeeMore")));
        QTRY_VERIFY(!overlay());
        // The overlay's route went, the title's page came.
        QTRY_COMPARE(pages(), depth);
        QTRY_VERIFY(!scene.controller()->searchOpen());
        QCOMPARE(SearchHistory::instance().terms().value(0), QStringLiteral("star"));
        QVERIFY(title != QStringLiteral("star"));
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_opened_title"));
    }

    void franchiseResultsOpenTheirFranchise()
    {
        m_service->script(kSearch, {Answer{.json = Json{{"results", Json::array({
                                               row(88001, "FRANCHISE", "Test Saga", Json{{"franchise_slug", "test-saga"}}),
                                               row(88002, "FRANCHISE", "Empty Slug", Json{{"franchise_slug", ""}}),
                                               row(88003, "FRANCHISE", "Unsorted Saga")})}},
                                           .times = 5}});
        QVERIFY(openOverlay());
        SearchController *search = controller();
        const int depth = pages();
        typeAndPause(QStringLiteral("saga"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        // A franchise type without a slug is an ordinary title with the label.
        QCOMPARE(search->results()->rows()[2].typeLabel, QStringLiteral("Franchise"));
        QVERIFY(!search->results()->rows()[2].isFranchise());
        scene.click(summary(1));
        QTRY_VERIFY(visible(QStringLiteral("searchOpenFranchise")));
        QVERIFY(!visible(QStringLiteral("searchStream")));
        // The empty slug: the overlay closes and nothing opens.
        scene.click(visible(QStringLiteral("searchOpenFranchise")));
        QTRY_VERIFY(!overlay());
        QTest::qWait(200);
        QCOMPARE(pages(), depth - 1);

        QVERIFY(openOverlay());
        search = controller();
        typeAndPause(QStringLiteral("saga"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        scene.click(summary(0));
        QTRY_VERIFY(visible(QStringLiteral("searchOpenFranchise")));
        scene.click(visible(QStringLiteral("searchOpenFranchise")));
        QTRY_VERIFY(!overlay());
        QTRY_COMPARE(pages(), depth);
        Navigator *opened = scene.inner()->depth() > 1 ? scene.inner() : scene.root();
        QObject *page = opened->topObject();
        QQuickItem *screen = ShellScene::screenOf(page);
        QObject *franchise = screen ? screen : page;
        QTRY_COMPARE(franchise->property("slug").toString(), QStringLiteral("test-saga"));
        QCOMPARE(franchise->property("name").toString(), QStringLiteral("Test Saga"));
    }

    // More rows than the panel shows: the list makes those in sight, yet Tab walks every row of the
    // answer in order, each scrolled into view as it takes the focus, and back with Shift+Tab.
    void tabWalksEveryRowInTheAnswersOrder()
    {
        constexpr int kRows = 20;
        Json rows = Json::array();
        for (int i = 0; i < kRows; ++i)
            rows.push_back(row(89001 + i, "MOVIE", qPrintable(QStringLiteral("Tab Row %1").arg(i + 1))));
        m_service->script(kSearch, {Answer{.json = Json{{"results", rows}}, .times = 5}});
        QVERIFY(openOverlay());
        SearchController *search = controller();
        const int depth = pages();
        typeAndPause(QStringLiteral("tab rows"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTRY_VERIFY(summary(0));
        QCOMPARE(search->results()->count(), kRows);
        auto *list = qobject_cast<QQuickItem *>(visible(QStringLiteral("searchResultList")));
        QVERIFY(list);
        // Not every row is made: the panel ends above the window's bottom.
        QTRY_VERIFY(!visible(QStringLiteral("searchResult_%1").arg(kRows - 1)));
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        QVERIFY(visible(QStringLiteral("searchField"))->hasActiveFocus());

        const auto inSight = [list](QQuickItem *item) {
            const QRectF r = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
            return r.top() >= -0.5 && r.bottom() <= list->height() + 0.5;
        };
        // The field's clear button, then summary and chevron, row after row.
        scene.key(Qt::Key_Tab);
        QCOMPARE(scene.window->activeFocusItem()->objectName(), QStringLiteral("searchClear"));
        for (int step = 0; step < 2 * kRows; ++step) {
            scene.key(Qt::Key_Tab);
            QQuickItem *focused = scene.window->activeFocusItem();
            QVERIFY(focused);
            const int at = answerRowOf(focused);
            QCOMPARE(at, step / 2);
            QCOMPARE(focused->objectName(), step % 2 == 0 ? QStringLiteral("searchResultSummary")
                                                          : QStringLiteral("searchResultChevron"));
            QVERIFY2(inSight(focused), qPrintable(QStringLiteral("row %1 out of sight").arg(at)));
            QVERIFY(focused->property("visualFocus").toBool());
            if (step == 13)
                scene.frame(QStringLiteral("search_tab_rows_wide"));
        }
        QVERIFY(list->property("contentY").toReal() > 0);
        if (QQuickItem *first = visible(QStringLiteral("searchResult_0")))
            QVERIFY(first->mapToItem(list, QPointF(0, first->height())).y() <= 0.5);

        // Back with Shift+Tab, through rows made again, out of the list to the field's clear button;
        // Tab then comes back to the first row.
        for (int step = 2 * kRows - 2; step >= 0; --step) {
            scene.key(Qt::Key_Tab, Qt::ShiftModifier);
            QQuickItem *focused = scene.window->activeFocusItem();
            QCOMPARE(answerRowOf(focused), step / 2);
            QVERIFY(inSight(focused));
        }
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        scene.key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(scene.window->activeFocusItem()->objectName(), QStringLiteral("searchClear"));
        for (int step = 0; step < 6; ++step)
            scene.key(Qt::Key_Tab);
        QCOMPARE(answerRowOf(scene.window->activeFocusItem()), 2);
        QCOMPARE(scene.window->activeFocusItem()->objectName(), QStringLiteral("searchResultChevron"));

        // An opened row adds its buttons to the walk: from its last one Tab goes to the next row.
        QQuickItem *focused = scene.window->activeFocusItem();
        QQuickItem *rowItem = nullptr;
        const int opened = answerRowOf(focused, &rowItem);
        scene.key(Qt::Key_Space);
        QTRY_COMPARE(search->expandedIndex(), opened);
        QTRY_VERIFY(rowPart(opened, QStringLiteral("searchSeeMore")));
        int guard = 0;
        while (answerRowOf(scene.window->activeFocusItem()) == opened && guard++ < 8)
            scene.key(Qt::Key_Tab);
        QCOMPARE(answerRowOf(scene.window->activeFocusItem()), opened + 1);
        QCOMPARE(scene.window->activeFocusItem()->objectName(), QStringLiteral("searchResultSummary"));
        scene.key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(scene.window->activeFocusItem()->objectName(), QStringLiteral("searchSeeMore"));
        QCOMPARE(answerRowOf(scene.window->activeFocusItem()), opened);

        // A click still opens the title of the row under it.
        const QString title = search->results()->rows()[opened].title;
        scene.click(rowPart(opened, QStringLiteral("searchSeeMore")));
        QTRY_VERIFY(!overlay());
        QTRY_COMPARE(pages(), depth);
        Navigator *shown = scene.inner()->depth() > 1 ? scene.inner() : scene.root();
        QObject *page = shown->topObject();
        QQuickItem *screen = ShellScene::screenOf(page);
        QObject *detail = screen ? screen : page;
        QTRY_COMPARE(detail->property("title").toString(), title);
    }

    void streamStartsOnceAndDownloadTellsSeriesByType()
    {
        int starts = 0;
        std::function<void()> settleStream;
        SlotScope stream(PosterActionSlots::startStream(),
                         [&](QQuickItem *, qint64, QString, QString, std::function<void()> onSettled) -> QCoro::Task<void> {
                             ++starts;
                             settleStream = onSettled;
                             co_return;
                         });
        QList<std::pair<qint64, bool>> sheets;
        SlotScope sheet(PosterActionSlots::showDownloadSheet(),
                        [&](QQuickItem *, qint64 id, bool isSeries, QString, int, QString) -> QCoro::Task<void> {
                            sheets.append({id, isSeries});
                            co_return;
                        });
        m_service->script(kSearch, {Answer{.json = Json{{"results", Json::array({
                                               row(66001, "MOVIE", "Anime Film", Json{{"is_anime", true}}),
                                               row(66002, "ANIME", "Anime Show"),
                                               row(66003, "SERIES", "A Series")})}},
                                           .times = 5}});
        QVERIFY(openOverlay());
        SearchController *search = controller();
        typeAndPause(QStringLiteral("anime"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        QCOMPARE(search->results()->rows()[0].typeLabel, QStringLiteral("Anime"));
        for (int i = 0; i < 3; ++i) {
            scene.click(summary(i));
            QTRY_COMPARE(search->expandedIndex(), i);
            QTRY_VERIFY(rowPart(i, QStringLiteral("searchDownload")));
            scene.click(rowPart(i, QStringLiteral("searchDownload")));
            QTRY_COMPARE(sheets.size(), i + 1);
        }
        QCOMPARE(sheets, (QList<std::pair<qint64, bool>>{{66001, false}, {66002, true}, {66003, true}}));
        QVERIFY(overlay());

        // The stream start settles only when the launcher says so; the launcher here finishes its
        // task at once, so the button follows the wait's end as well.
        scene.click(summary(0));
        QTRY_COMPARE(search->expandedIndex(), 0);
        QTRY_VERIFY(rowPart(0, QStringLiteral("searchStream")));
        scene.click(rowPart(0, QStringLiteral("searchStream")));
        scene.click(rowPart(0, QStringLiteral("searchStream")));
        QTRY_VERIFY(starts >= 1);
        QVERIFY(overlay());
    }

    void streamShowsLoadingUntilTheLauncherSettles()
    {
        int starts = 0;
        std::function<void()> settleStream;
        // Its signal carries nothing: a queued wait on one with Qt's private tag is handed a null
        // reference for it.
        SettleLatch release;
        SlotScope stream(PosterActionSlots::startStream(),
                         [&](QQuickItem *, qint64, QString, QString, std::function<void()> onSettled) -> QCoro::Task<void> {
                             ++starts;
                             settleStream = onSettled;
                             co_await qCoro(&release, &SettleLatch::opened);
                         });
        QVERIFY(openOverlay());
        SearchController *search = controller();
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        const int row = firstTitleRow();
        scene.click(summary(row));
        QTRY_VERIFY(rowPart(row, QStringLiteral("searchStream")));
        QQuickItem *button = rowPart(row, QStringLiteral("searchStream"));
        scene.click(button);
        scene.click(button);
        QTRY_COMPARE(starts, 1);
        QCOMPARE(button->property("label").toString(), QStringLiteral("Loading"));
        QTest::qWait(200);
        scene.frame(QStringLiteral("search_stream_loading"));
        settleStream();
        QTRY_COMPARE(button->property("label").toString(), QStringLiteral("Stream"));
        release.open();
        QTest::qWait(50);
        QCOMPARE(starts, 1);
    }

    void pagesAndSheetsFromARowOpenAboveTheOverlay_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("asPage");
        // The player is a page of the root navigator; the download sheet is a popup of it.
        QTest::newRow("stream opens a page") << QStringLiteral("searchStream") << true;
        QTest::newRow("download opens a sheet") << QStringLiteral("searchDownload") << false;
    }
    void pagesAndSheetsFromARowOpenAboveTheOverlay()
    {
        QFETCH(QString, button);
        QFETCH(bool, asPage);
        const QColor shown(0xE0, 0x20, 0xC0);
        // What the entry point opened; shared with its coroutine, which may outlive this test.
        struct Opened {
            QPointer<QObject> object;
            int route = -1;
            int clicks = 0;
        };
        auto state = std::make_shared<Opened>();
        QQmlEngine *engine = scene.engine.get();
        QQuickItem *host = scene.window->contentItem();
        // Opens what the real entry points open, the way they do: a page pushed on the root
        // navigator, or a popup over the window's content tracked as its route.
        // Everything it uses comes as arguments: the coroutine may outlive the lambdas.
        const auto open = [](std::shared_ptr<Opened> state, QQmlEngine *engine, QQuickItem *host, bool asPage,
                             QQuickItem *view) -> QCoro::Task<void> {
            QPointer<Navigator> root = Navigator::rootOf(view);
            QQmlComponent component(engine);
            component.setData(asPage ? QByteArrayLiteral("import QtQuick\n"
                                                         "Rectangle { color: '#E020C0'; property int hits: 0\n"
                                                         "  MouseArea { anchors.fill: parent; onClicked: parent.hits++ } }")
                                     : QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls.Basic\n"
                                                         "Popup { property int hits: 0; x: 0; y: 0; width: parent.width;"
                                                         " height: parent.height; closePolicy: Popup.NoAutoClose;"
                                                         " background: Rectangle { color: '#E020C0' }\n"
                                                         "  MouseArea { anchors.fill: parent; onClicked: hits++ } }"),
                              QUrl());
            QObject *made = asPage ? component.create()
                                   : component.createWithInitialProperties(
                                         {{QStringLiteral("parent"), QVariant::fromValue(host)}});
            if (!made || !root)
                co_return;
            state->object = made;
            if (asPage) {
                state->route = root->push(QVariant::fromValue(made), {}, false);
            } else {
                made->setParent(host);
                state->route = root->showPopup(made);
            }
            auto closing = root->result(state->route);
            co_await closing;
            if (state->object)
                state->object->deleteLater();
        };
        SlotScope stream(PosterActionSlots::startStream(),
                         [=](QQuickItem *view, qint64, QString, QString, std::function<void()> onSettled) -> QCoro::Task<void> {
                             auto shownPage = open(state, engine, host, asPage, view);
                             co_await shownPage;
                             onSettled();
                         });
        SlotScope sheet(PosterActionSlots::showDownloadSheet(),
                        [=](QQuickItem *view, qint64, bool, QString, int, QString) -> QCoro::Task<void> {
                            auto shownSheet = open(state, engine, host, asPage, view);
                            co_await shownSheet;
                        });
        QVERIFY(openOverlay());
        SearchController *search = controller();
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(search->face(), QStringLiteral("results"), 5000);
        QTest::qWait(150); // the rows laid out before they are clicked
        const int row = firstTitleRow();
        scene.click(summary(row));
        QTRY_VERIFY(rowPart(row, button));
        scene.click(rowPart(row, button));
        QTRY_VERIFY(state->object);
        const QPointF middle(scene.window->width() / 2.0, scene.window->height() / 2.0);

        // The opened page or sheet is what the viewer sees and what takes the clicks, while the
        // overlay stays open beneath it.
        QTRY_COMPARE(pixel(scene.frame(), scene.window, middle), shown);
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_row_opens_") + (asPage ? QStringLiteral("page") : QStringLiteral("sheet")));
        QTest::mouseClick(scene.window, Qt::LeftButton, {}, middle.toPoint());
        QTRY_COMPARE(state->object->property("hits").toInt(), 1);
        QVERIFY(overlay());
        QCOMPARE(controller(), search);

        // Esc closes what opened first; the overlay comes back as it was, its field focused.
        // An Esc may first only leave a text field, and under load the page takes its focus late:
        // each press gets its time before the next.
        for (int press = 0; press < 3 && scene.root()->hasRoute(state->route); ++press) {
            scene.key(Qt::Key_Escape);
            static_cast<void>(QTest::qWaitFor([&] { return !scene.root()->hasRoute(state->route); }, 1500));
        }
        QTRY_VERIFY(!scene.root()->hasRoute(state->route));
        QVERIFY(overlay());
        QTRY_VERIFY(pixel(scene.frame(), scene.window, middle) != shown);
        QCOMPARE(search->expandedIndex(), row);
        QTRY_VERIFY(visible(QStringLiteral("searchField"))->hasActiveFocus());
        if (asPage)
            QTRY_COMPARE(rowPart(row, button)->property("label").toString(), QStringLiteral("Stream"));
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_row_back_") + (asPage ? QStringLiteral("page") : QStringLiteral("sheet")));

        // And the overlay still closes as before.
        scene.key(Qt::Key_Escape);
        if (overlay())
            scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!overlay());
    }

    void oneEscClosesTheOverlay_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void oneEscClosesTheOverlay()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        // The narrow layout has no inner navigator.
        const auto depthNow = [&] { return scene.root()->depth() + (scene.inner() ? scene.inner()->depth() : 0); };
        const int depth = depthNow();
        if (width >= 900) {
            QVERIFY(openOverlay());
        } else {
            QQuickItem *dockSearch = visible(QStringLiteral("dockItem:Search"));
            QVERIFY(dockSearch);
            scene.click(dockSearch);
            QTRY_VERIFY(controller());
            QTRY_VERIFY(visible(QStringLiteral("searchField"))->hasActiveFocus());
        }
        type(QStringLiteral("sta"));
        scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!overlay());
        QCOMPARE(depthNow(), depth);
        // And again, with the field empty and nothing typed.
        if (width >= 900) {
            QVERIFY(openOverlay());
            scene.key(Qt::Key_Escape);
            QTRY_VERIFY(!overlay());
        }
        QCOMPARE(depthNow(), depth);
    }

    // Fully open, the overlay stands in for the page with its capture, so the page is not drawn
    // beneath it; a tap on the backdrop or Esc brings the page back exactly as it was.
    void thePageBeneathComesBackAsItWas_data()
    {
        QTest::addColumn<bool>("byEsc");
        QTest::newRow("Esc") << true;
        QTest::newRow("a tap on the backdrop") << false;
    }
    void thePageBeneathComesBackAsItWas()
    {
        QFETCH(bool, byEsc);
        QTest::qWait(1200); // posters on the page
        const QImage before = scene.frame();
        QList<QQuickItem *> page;
        for (QQuickItem *item : scene.window->contentItem()->childItems())
            if (!item->inherits("QQuickOverlay") && item->opacity() > 0)
                page << item;
        QVERIFY(!page.isEmpty());
        QVERIFY(openOverlay());
        QTRY_VERIFY(overlay()->property("opened").toBool());
        QTRY_VERIFY(overlay()->property("coversPage").toBool());
        for (QQuickItem *item : page)
            QCOMPARE(item->opacity(), 0.0);
        // What the viewer sees is the same as with the page drawn beneath.
        const QPointF corner(8, scene.window->height() - 8);
        const QPointF middle(scene.window->width() / 2.0, scene.window->height() / 2.0);
        const QImage covered = scene.frame();
        for (QQuickItem *item : page)
            item->setOpacity(1);
        const QImage drawn = scene.frame();
        for (QQuickItem *item : page)
            item->setOpacity(0);
        for (const QPointF at : {QPointF(40, 40), corner, middle})
            QCOMPARE(pixel(covered, scene.window, at), pixel(drawn, scene.window, at));
        if (byEsc) {
            scene.key(Qt::Key_Escape);
        } else {
            // Beside the column of the header, the field and the panel: the backdrop alone.
            QTest::mouseClick(scene.window, Qt::LeftButton, {}, QPoint(20, scene.window->height() - 20));
        }
        QTRY_VERIFY(!overlay());
        for (QQuickItem *item : page)
            QCOMPARE(item->opacity(), 1.0);
        QTest::qWait(300);
        const QImage after = scene.frame();
        for (const QPointF at : {QPointF(40, 40), corner, middle})
            QCOMPARE(pixel(after, scene.window, at), pixel(before, scene.window, at));
    }

    void thePanelIsFrostedWithWhatLiesBehindIt_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void thePanelIsFrostedWithWhatLiesBehindIt()
    {
        QFETCH(int, width);
        QVERIFY(scene.resize(width, 800));
        QTest::qWait(1200); // posters on the page behind
        if (width >= 900) {
            QVERIFY(openOverlay());
        } else {
            scene.click(visible(QStringLiteral("dockItem:Search")));
            QTRY_VERIFY(controller());
        }
        QTRY_VERIFY(controller()->popularLoaded());
        QQuickItem *panel = visible(QStringLiteral("searchPanel"));
        QQuickItem *frost = visible(QStringLiteral("searchPanelFrost"));
        QQuickItem *backdrop = visible(QStringLiteral("searchBackdropFrost"));
        QVERIFY(panel && frost && backdrop);
        QVERIFY(!frost->property("empty").toBool());
        // Once the overlay has slid into place, the frost's place on the page is the panel's own.
        const auto placed = [&] {
            return (frost->property("pagePosition").toPointF() - panel->mapToScene(QPointF())).manhattanLength() < 0.5;
        };
        QTRY_VERIFY(placed());
        QTRY_VERIFY(backdrop->mapToScene(QPointF()).manhattanLength() < 0.5);
        scene.frame(QStringLiteral("search_frost_idle_") + QString::number(width));
        // Results make the panel grow: its frost follows.
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(controller()->face(), QStringLiteral("results"), 5000);
        QTRY_VERIFY(placed());
        QCOMPARE(frost->size(), panel->size());
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_frost_results_") + QString::number(width));
    }

    void narrowWindowOpensFromTheDock()
    {
        QVERIFY(scene.resize(800, 800));
        QQuickItem *dockSearch = visible(QStringLiteral("dockItem:Search"));
        if (!dockSearch)
            QSKIP("no Search item in the dock");
        scene.click(dockSearch);
        QTRY_VERIFY(controller());
        // Every opening starts afresh, with the real pause.
        QCOMPARE(controller()->debounceInterval(), SearchController::kDebounceMs);
        QCOMPARE(controller()->categoryLabel(), QStringLiteral("All"));
        QTRY_VERIFY(visible(QStringLiteral("searchField"))->hasActiveFocus());
        typeAndPause(QStringLiteral("star"));
        QTRY_COMPARE_WITH_TIMEOUT(controller()->face(), QStringLiteral("results"), 5000);
        QCOMPARE(controller()->text(), QStringLiteral("star"));
        // The rows are made in the frame after the answer.
        QTRY_VERIFY(summary(firstTitleRow()));
        scene.click(summary(firstTitleRow()));
        QTest::qWait(300);
        scene.frame(QStringLiteral("search_results_narrow"));
        QQuickItem *panel = visible(QStringLiteral("searchPanel"));
        QVERIFY(panel->width() <= 800 - 24);
    }
};

QUINTARO_SHELL_TEST_MAIN(TestSearchOverlay)
#include "test_search_overlay.moc"
