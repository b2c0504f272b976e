// The room's sheets behind their views, against the stand-in as ada: the pick-title search (a
// 300 ms pause, nothing for blank text, franchises left out, only the newest answer, a failure
// read as nothing found, nothing after the sheet closed), the poll composer's options and what it
// hands back, and the new-circle sheet's create with each answer the service may give.

#include "support/session_rig.h"

#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/new_circle_sheet.h"
#include "features/circle/room/pick_title_sheet.h"
#include "features/circle/room/poll_composer.h"
#include "features/circle/room/room_services.h"

#include <QSignalSpy>

using Answer = StandIn::Answer;

namespace {

const QString kPickerSearchPath = QStringLiteral("/svc/api/search");
const QString kPickerCreatePath = QStringLiteral("/svc/api/social/circles");

// A null date leaves the release_date key out of the row altogether, so a caller can make a title
// whose year is unknown.
Json pickerTitleRow(qint64 id, const char *title, const char *type = "MOVIE", const char *date = "2021-09-15")
{
    Json row{{"content_id", id}, {"title", title}, {"content_type", type}};
    if (date)
        row["release_date"] = date;
    return row;
}

// Reads the rows the view is given, in their order, so one comparison checks the filtering, the
// order and the titles together.
QStringList pickerTitles(const PickTitleController &sheet)
{
    QStringList out;
    for (const QVariant &row : sheet.results())
        out << row.toMap().value("title").toString();
    return out;
}

} // namespace

class TestChatPickers : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    // The cache and the scheduler are built on this rig's clock, so the rig is made before them
    // and let go after them.
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;

    // Advancing by exactly the pause is enough to start the search. It doesn't wait for the
    // answer, so callers still have to poll for the result.
    void typeAndWait(PickTitleController &sheet, const QString &text)
    {
        sheet.textChanged(text);
        m_scheduler->advance(PickTitleController::kDelayMs);
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // The first callback looks up m_rig when it is called, not when the cache is built, so it
        // must not run once cleanup has reset the rig. The second reports no current user, even
        // though ada signs in below.
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [] { return std::optional<QString>(); }, m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        // A failed check in init makes Qt Test skip the test function, so no test runs signed out.
        QVERIFY(m_rig->signIn(kAda));
    }

    void cleanup()
    {
        // The services hold plain pointers to the objects released below, so they are withdrawn
        // first. In the other order they would point at destroyed objects for a while.
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    void blankOrErasedTextSearchesNothing_data()
    {
        QTest::addColumn<QStringList>("typed");
        // Texts come 100 ms apart, so no pause reaches 300 ms before the next one, and the last
        // text is empty when the long wait begins.
        QTest::newRow("typed, then erased within 300 ms") << QStringList{"d", "du", "d", ""};
        // These strings aren't empty, so they catch a check that forgets to trim.
        QTest::newRow("spaces only") << QStringList{" ", "   "};
    }
    void blankOrErasedTextSearchesNothing()
    {
        QFETCH(QStringList, typed);
        PickTitleController sheet(QStringLiteral("Share a title"));
        QCOMPARE(sheet.message(), QStringLiteral("Find something to watch together."));
        for (const QString &text : typed) {
            sheet.textChanged(text);
            m_scheduler->advance(100);
        }
        // More than three full pauses, so a search left pending by the typing would have started
        // by now.
        m_scheduler->advance(1000);
        // A count of zero means little while a request may still be on its way, so the client is
        // synced before counting.
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(kPickerSearchPath), 0);
        QCOMPARE(sheet.message(), QStringLiteral("Find something to watch together."));
        QVERIFY(!sheet.searching());
    }

    // One request per pause, for 20 titles, of the trimmed text; franchise rows are left out.
    void aSearchAfterThePause()
    {
        // The second row is marked as a franchise by its type, the third only by its slug, and
        // both must go. The fourth has no date, which the meta check below relies on.
        m_service->script(kPickerSearchPath,
                          {Answer::withJson(Json{{"results", Json::array({pickerTitleRow(1, "Dune"),
                                                                          pickerTitleRow(2, "Dune Saga", "FRANCHISE"),
                                                                          Json{{"content_id", 3}, {"title", "Dune Films"}, {"franchise_slug", "dune"}},
                                                                          pickerTitleRow(4, "Dune: Prophecy", "SERIES", nullptr)})}})});
        PickTitleController sheet(QStringLiteral("Share a title"));
        sheet.textChanged(QStringLiteral("du"));
        // Searching is reported as soon as text is typed, before the pause has ended or a request
        // has gone out.
        QVERIFY(sheet.searching());
        QCOMPARE(sheet.message(), QStringLiteral("Searching…"));
        m_scheduler->advance(200);
        sheet.textChanged(QStringLiteral(" dune "));
        // This ends 499 ms after "du" but 299 ms after " dune ". Had the second text not restarted
        // the pause, a search would have gone out at 300 ms. The last millisecond below completes
        // the new pause.
        m_scheduler->advance(299);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->count(kPickerSearchPath), 0);
        m_scheduler->advance(1);
        QTRY_COMPARE(pickerTitles(sheet), (QStringList{"Dune", "Dune: Prophecy"}));
        const auto request = m_service->log(kPickerSearchPath).constFirst().queryItems();
        QCOMPARE(request.queryItemValue("q"), QStringLiteral("dune"));
        QCOMPARE(request.queryItemValue("limit"), QStringLiteral("20"));
        // No type filter is sent, so franchises can come back in the answer and have to be dropped
        // by the sheet.
        QVERIFY(!request.hasQueryItem("content_type"));
        QCOMPARE(m_service->count(kPickerSearchPath), 1);
        // The year comes from the date, 2021-09-15 giving 2021. The next row has no date and loses
        // the separator as well as the year.
        QCOMPARE(sheet.results().at(0).toMap().value("meta").toString(), QStringLiteral("Movie  ·  2021"));
        QCOMPARE(sheet.results().at(1).toMap().value("meta").toString(), QStringLiteral("TV Show"));
        QCOMPARE(sheet.message(), QString());
        // A tap hands that title back.
        QSignalSpy picked(&sheet, &PickTitleController::picked);
        // The index counts the filtered rows: 1 is content id 4, although the service listed that
        // title fourth.
        sheet.pick(1);
        QCOMPARE(picked.count(), 1);
        QCOMPARE(sheet.chosen()->contentId, 4);
        // Erasing goes back to the start.
        sheet.textChanged(QString());
        // Clearing takes effect at once, with no move of the scheduler.
        QCOMPARE(sheet.message(), QStringLiteral("Find something to watch together."));
    }

    // An older answer held past a newer one is dropped, whenever it comes.
    void onlyTheNewestAnswerCounts()
    {
        m_service->script(kPickerSearchPath,
                          {Answer{.json = Json{{"results", Json::array({pickerTitleRow(1, "Old")})}}, .delayMs = 800},
                           Answer::withJson(Json{{"results", Json::array({pickerTitleRow(2, "New")})}})});
        PickTitleController sheet(QStringLiteral("Share a title"));
        typeAndWait(sheet, QStringLiteral("old"));
        QTRY_COMPARE(m_service->count(kPickerSearchPath), 1);
        // Calling search directly skips the pause and gives a task that can be settled while the
        // older request is still open.
        auto newer = sheet.search(QStringLiteral("new"));
        settle(std::move(newer));
        QCOMPARE(pickerTitles(sheet), QStringList{"New"});
        QTRY_COMPARE(m_service->log(kPickerSearchPath).size(), 2);
        QTest::qWait(1000); // the held answer arrives and is dropped
        QCOMPARE(pickerTitles(sheet), QStringList{"New"});
    }

    void aFailedSearchReadsNothingMatched()
    {
        // Three repeats cover the client's own retries, so a later attempt doesn't succeed and
        // hide the failure.
        m_service->script(kPickerSearchPath, {Answer{.status = 503, .body = "down", .times = 3}});
        PickTitleController sheet(QStringLiteral("Watch together"));
        typeAndWait(sheet, QStringLiteral("dune"));
        QTRY_COMPARE(sheet.message(), QStringLiteral("Nothing matched that."));
        QVERIFY(!sheet.searching());
        // An empty list, not an unset one: the search finished and found nothing. A sheet closed
        // before its answer leaves the list unset.
        QVERIFY(sheet.resultRecords() && sheet.resultRecords()->isEmpty());
    }

    void closingDuringASearchKeepsNothing()
    {
        m_service->script(kPickerSearchPath, {Answer{.json = Json{{"results", Json::array({pickerTitleRow(1, "Late")})}}, .delayMs = 300}});
        PickTitleController sheet(QStringLiteral("Share a title"));
        auto searching = sheet.search(QStringLiteral("late"));
        // The delayed answer is still on its way here. The task is settled after closing, so the
        // checks run once the late answer has been dealt with.
        sheet.close();
        settle(std::move(searching));
        QVERIFY(!sheet.resultRecords());
        // With no results, a tap at index 0 must do nothing rather than read past the list.
        sheet.pick(0);
        QVERIFY(!sheet.chosen());
    }

    void pollOptions()
    {
        PollComposerController poll;
        QCOMPARE(poll.optionCount(), 2);
        QVERIFY(!poll.canRemove());
        // Two options is the minimum, so this call is ignored.
        poll.removeOption(0);
        QCOMPARE(poll.optionCount(), 2);
        // Six additions to the first two would make eight, but the composer stops at six.
        for (int i = 0; i < 6; ++i)
            poll.addOption();
        QCOMPARE(poll.optionCount(), 6);
        QVERIFY(!poll.canAdd());
        QVERIFY(poll.canRemove());
        // One filled among six: not yet.
        poll.setQuestion(QStringLiteral("Friday?"));
        poll.setOption(5, QStringLiteral("Dune"));
        QVERIFY(!poll.valid());
        QVERIFY(!poll.post());
        // Removing the first option moves the rest up, so "Dune" goes from index 5 to 4 and is
        // still last.
        poll.removeOption(0);
        QVERIFY(poll.canAdd());
        QCOMPARE(poll.options().last(), QStringLiteral("Dune"));
    }

    void whatThePollHandsBack_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("filled");
        // Blanks are dropped, the rest trimmed and their order kept. The blank question in the
        // next row shows that the filled options don't depend on the poll being valid.
        QTest::newRow("the 2nd and 4th of four") << " Friday? " << QStringList{"", "  Dune ", " ", "Heat"} << true
                                                 << QStringList{"Dune", "Heat"};
        QTest::newRow("a blank question") << "   " << QStringList{"Dune", "Heat"} << false << QStringList{"Dune", "Heat"};
        QTest::newRow("one option") << "Friday?" << QStringList{"Dune", ""} << false << QStringList{"Dune"};
    }
    void whatThePollHandsBack()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, options);
        QFETCH(bool, valid);
        QFETCH(QStringList, filled);
        PollComposerController poll;
        // Makes a slot for each index set below. A row with more than six options would loop
        // forever, because the composer stops adding at six.
        while (poll.optionCount() < options.size())
            poll.addOption();
        poll.setQuestion(question);
        for (int i = 0; i < options.size(); ++i)
            poll.setOption(i, options.at(i));
        QCOMPARE(poll.valid(), valid);
        QCOMPARE(poll.filled(), filled);
        QCOMPARE(poll.post(), valid);
        QCOMPARE(poll.posted().has_value(), valid);
        if (valid) {
            QCOMPARE(poll.posted()->question, question.trimmed());
            QCOMPARE(poll.posted()->options, filled);
        }
    }

    // The expected id has three readings: a positive number is matched exactly, a negative one
    // accepts any positive id, and an empty one means the sheet ends without an id.
    void newCircleAnswers_data()
    {
        QTest::addColumn<std::optional<Answer>>("answer");
        QTest::addColumn<std::optional<qint64>>("id");
        QTest::newRow("the stand-in's own") << std::optional<Answer>() << std::optional<qint64>(-1);
        QTest::newRow("circle.id") << std::optional(Answer::withJson(Json{{"circle", Json{{"id", 7}}}}, 201))
                                   << std::optional<qint64>(7);
        // When both are present the outer id wins, so 9 is expected and not 7.
        QTest::newRow("id beside circle.id") << std::optional(Answer::withJson(Json{{"id", 9}, {"circle", Json{{"id", 7}}}}))
                                             << std::optional<qint64>(9);
        // An answer without an id still counts as success: done is emitted once and createdId
        // stays empty.
        QTest::newRow("no id") << std::optional(Answer::withJson(Json{{"ok", true}})) << std::optional<qint64>();
    }
    void newCircleAnswers()
    {
        QFETCH(std::optional<Answer>, answer);
        QFETCH(std::optional<qint64>, id);
        if (answer)
            m_service->script(kPickerCreatePath, {*answer}, "POST");
        NewCircleController sheet;
        QVERIFY(!sheet.canSave());
        sheet.setName(QStringLiteral("   "));
        QVERIFY(!sheet.canSave());
        // Called directly with a blank name, the task must finish by itself without sending
        // anything, whether or not a view disables its button.
        settle(sheet.createTask());
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->log(kPickerCreatePath).size(), 0);

        sheet.setName(QStringLiteral("  Movie  night "));
        // Outer spaces are trimmed but the double space inside is kept, as the body check below
        // shows.
        QVERIFY(sheet.canSave());
        QSignalSpy done(&sheet, &NewCircleController::done);
        auto creating = sheet.createTask();
        // Busy is set before createTask returns, which is what lets the second call be turned
        // away.
        QVERIFY(sheet.busy());
        QVERIFY(!sheet.canSave());
        settle(sheet.createTask()); // a second tap while busy sends nothing
        settle(std::move(creating));
        QCOMPARE(done.count(), 1);
        QCOMPARE(m_service->log(kPickerCreatePath).size(), 1);
        QCOMPARE(m_service->log(kPickerCreatePath).first().json()["name"].get<std::string>(), "Movie  night");
        if (id && *id < 0)
            QVERIFY(sheet.createdId() && *sheet.createdId() > 0);
        else
            QCOMPARE(sheet.createdId(), id);
    }

    void newCircleFailures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("503") << Answer{.status = 503, .body = "down", .times = 3};
        // The service's own message isn't shown; all three rows expect the same fixed text.
        QTest::newRow("403 with a message") << Answer::withJson(Json{{"message", "Too many circles"}}, 403);
        // The body would name a created circle if it came whole, so it's the dropped connection
        // that makes this a failure.
        QTest::newRow("a dropped connection") << Answer{.body = "{\"circle\": {\"id\": 1}}", .closeAfter = 3, .times = 3};
    }
    void newCircleFailures()
    {
        QFETCH(Answer, answer);
        m_service->script(kPickerCreatePath, {answer}, "POST");
        NewCircleController sheet;
        sheet.setName(QStringLiteral("Movie night"));
        QSignalSpy done(&sheet, &NewCircleController::done);
        settle(sheet.createTask());
        QCOMPARE(sheet.error(), QStringLiteral("Couldn't make that circle."));
        QCOMPARE(sheet.name(), QStringLiteral("Movie night"));
        QVERIFY(!sheet.busy());
        QCOMPARE(done.count(), 0);
        // The error stays while the name changes, and goes when the next try starts.
        sheet.setName(QStringLiteral("Movie nights"));
        QCOMPARE(sheet.error(), QStringLiteral("Couldn't make that circle."));
        m_service->script(kPickerCreatePath, {}, "POST");
        auto again = sheet.createTask();
        QCOMPARE(sheet.error(), QString());
        settle(std::move(again));
        QCOMPARE(done.count(), 1);
        QVERIFY(sheet.createdId());
    }

    // Closed while the request runs: the answer is dropped.
    void closingDuringACreateYieldsNothing()
    {
        m_service->script(kPickerCreatePath, {Answer{.json = Json{{"circle", Json{{"id", 7}}}}, .delayMs = 300}}, "POST");
        NewCircleController sheet;
        sheet.setName(QStringLiteral("Late"));
        QSignalSpy done(&sheet, &NewCircleController::done);
        auto creating = sheet.createTask();
        // The answer would be a success with id 7, so without the close both checks below would
        // fail.
        sheet.close();
        settle(std::move(creating));
        QCOMPARE(done.count(), 0);
        QVERIFY(!sheet.createdId());
    }
};


QUINTARO_TEST_MAIN(TestChatPickers)

#include "test_chat_pickers.moc"
