// The circle settings against the stand-in, as ada: what the owner and a member may do, the name
// saved only when it changed, the people search after a 300 ms pause (newest reply only), adds
// and removes that wait for the service (one request per person at a time), the invite link on
// the clipboard, and leaving.

#include "support/session_rig.h"
#include "support/view_rig.h"

#include "core/platform/app_state_source.h"
#include "core/telemetry/scheduler.h"
#include "core/widgets/app_snack_bar.h"
#include "core/widgets/snack_queue.h"
#include "features/circle/data/circle_api.h"
#include "features/circle/data/circle_cache.h"
#include "features/circle/room/circle_settings_sheet.h"
#include "features/circle/room/room_services.h"

#include <QClipboard>
#include <QSignalSpy>

using Answer = StandIn::Answer;

class TestCircleSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<ManualScheduler> m_scheduler;
    AppStateSource m_states;
    ViewRig m_view;
    Json m_examples;

    qint64 example(const char *key) { return m_examples[key].get<qint64>(); }
    QString circlePath(qint64 id, const QString &rest = {}) { return QStringLiteral("/svc/api/social/circles/%1").arg(id) + rest; }
    static QString searchPath() { return QStringLiteral("/svc/api/social/search-users"); }
    // Looks up the queue through the same host item that sheetFor() gives the controller, so
    // messages shown by the sheet can be read here.
    SnackQueue *snacks() { return snackQueueFor(m_view.find("host")); }

    // Builds the controller from the circle as the service describes it to ada, which decides what
    // she may do. Returns null if the detail cannot be read.
    std::unique_ptr<CircleSettingsController> sheetFor(qint64 id)
    {
        const auto detail = settle(CircleApi::detail(id, m_rig->client));
        if (!detail.ok())
            return nullptr;
        auto sheet = std::make_unique<CircleSettingsController>(*detail.value);
        sheet->setView(m_view.find("host"));
        return sheet;
    }

    static QStringList idsOf(const QVariantList &rows)
    {
        QStringList out;
        for (const QVariant &row : rows)
            out << row.toMap().value("id").toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<StandIn>();
        QVERIFY(m_view.load("Item { objectName: \"host\"; anchors.fill: parent }", 480, 640));
    }

    void init()
    {
        // Clears what the previous test scripted and logged, so request counts start from zero.
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        // The first callback looks up m_rig each time it runs, so the cache must not outlive the
        // rig.
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [] { return std::optional<QString>(); }, m_rig->clock);
        m_scheduler = std::make_unique<ManualScheduler>(m_rig->clock);
        // Hands out plain pointers to objects owned by this class. It must run before a sheet is
        // made and be withdrawn before they go.
        RoomServices::replace(RoomServices{&m_rig->client, m_cache.get(), &m_rig->auth, &m_states, m_scheduler.get(),
                                           &m_rig->clock});
        QVERIFY(m_rig->signIn(kAda));
        m_examples = m_service->control("GET", QStringLiteral("/__control/social/examples"));
    }

    void cleanup()
    {
        // Withdrawn first, so nothing can reach the objects through it while they are destroyed.
        // The scheduler and the cache go before the rig whose clock they were given.
        RoomServices::replace(std::nullopt);
        m_scheduler.reset();
        m_cache.reset();
        m_rig.reset();
    }

    void whoMayDoWhat_data()
    {
        QTest::addColumn<QByteArray>("circle");
        QTest::addColumn<bool>("canRename");
        QTest::addColumn<bool>("invite");
        QTest::addColumn<QStringList>("removable");
        // ada is missing from the removable list because she is the owner herself.
        QTest::newRow("ada owns Film Club") << QByteArray("filmClub") << true << true << QStringList{"u-ben", "u-cleo"};
        // A plain member may pass on the invite link, but neither rename the circle nor remove
        // anyone.
        QTest::newRow("ada is a member of Anime Nights") << QByteArray("animeNights") << false << true << QStringList{};
        QTest::newRow("Family has no invite code") << QByteArray("family") << true << false << QStringList{"u-mara"};
    }

    void whoMayDoWhat()
    {
        QFETCH(QByteArray, circle);
        QFETCH(bool, canRename);
        QFETCH(bool, invite);
        QFETCH(QStringList, removable);
        auto sheet = sheetFor(example(circle.constData()));
        QVERIFY(sheet);
        QCOMPARE(sheet->canRename(), canRename);
        QCOMPARE(!sheet->inviteUrl().isEmpty(), invite);
        QStringList offered;
        for (const QVariant &row : sheet->members()) {
            const QVariantMap member = row.toMap();
            if (member.value("removable").toBool())
                offered << member.value("id").toString();
            if (member.value("owner").toBool())
                QVERIFY(!member.value("removable").toBool());
        }
        // Compares the order as well: the ids are collected in the order of the member rows.
        QCOMPARE(offered, removable);
        if (invite)
            QVERIFY(sheet->inviteUrl().contains(QStringLiteral("/circles/join/")));
    }

    void theNameIsSavedOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("unchanged, with blanks") << " Film Club " << "";
        QTest::newRow("cleared") << "   " << "";
        QTest::newRow("changed") << "  Film Club Fridays " << "Film Club Fridays";
    }

    void theNameIsSavedOnlyWhenChanged()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const qint64 club = example("filmClub");
        auto sheet = sheetFor(club);
        QSignalSpy finished(sheet.get(), &CircleSettingsController::finished);
        // Closing is what saves the name; there is no separate save step.
        settle(sheet->closeTask(typed));
        QCOMPARE(finished.count(), 1);
        // False means the sheet closed with ada still in the circle; leaving, further below,
        // reports true.
        QCOMPARE(finished.first().at(0).toBool(), false);
        // Comes before the log is read, since a missing PATCH proves nothing while a request could
        // still be on its way.
        QVERIFY(syncRequests(m_rig->client));
        const auto patches = m_service->log(circlePath(club));
        int sentCount = 0;
        // The log is kept by path, so requests with other methods may stand in it and only the
        // PATCH ones count.
        for (const auto &request : patches)
            if (request.method == "PATCH") {
                ++sentCount;
                // The body must hold the trimmed name and nothing else, so that no other setting
                // is sent along.
                QVERIFY(request.json() == Json({{"name", sent.toStdString()}}));
            }
        QCOMPARE(sentCount, sent.isEmpty() ? 0 : 1);
    }

    void aRefusedRenameStillCloses()
    {
        const qint64 club = example("filmClub");
        // Limited to PATCH, so the refusal is kept for the rename and the detail request in
        // sheetFor() still gets its normal answer.
        m_service->script(circlePath(club), {Answer::withJson(Json{{"error", "no"}}, 403)}, "PATCH");
        auto sheet = sheetFor(club);
        QSignalSpy finished(sheet.get(), &CircleSettingsController::finished);
        settle(sheet->closeTask(QStringLiteral("New name")));
        QCOMPARE(finished.count(), 1);
        // The sheet has already finished by now, so the message must reach the host's queue and
        // not depend on the sheet staying open.
        QTRY_COMPARE(snacks()->title(), QStringLiteral("That name didn't save"));
        QCOMPARE(snacks()->detail(), QStringLiteral("The circle keeps its old name."));
    }

    // Nothing for blank text, nothing before 300 ms of quiet, and members never among the results.
    void searchWaitsForAPause()
    {
        auto sheet = sheetFor(example("filmClub"));
        sheet->search(QStringLiteral("ma"));
        // One millisecond short of the pause. Clearing the text must then cancel the waiting
        // search, or the next advance would send it.
        m_scheduler->advance(299);
        sheet->search(QString());
        QVERIFY(!sheet->hasResults());
        m_scheduler->advance(1000);
        sheet->search(QStringLiteral("   "));
        m_scheduler->advance(1000);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(m_service->log(searchPath()).size(), 0);

        // The blanks are trimmed before sending, so the service sees "e". That letter also matches
        // the members Ben and Cleo, which makes their absence from the results meaningful.
        sheet->search(QStringLiteral(" e "));
        m_scheduler->advance(300);
        QTRY_VERIFY(sheet->hasResults());
        QCOMPARE(m_service->log(searchPath()).size(), 1);
        QCOMPARE(m_service->log(searchPath()).first().queryItems().queryItemValue("q"), QStringLiteral("e"));
        const QStringList found = idsOf(sheet->results());
        QVERIFY(!found.isEmpty());
        QVERIFY(!found.contains(QStringLiteral("u-ben")));   // "Ben" is a member
        QVERIFY(!found.contains(QStringLiteral("u-cleo")));  // so is Cleo
        // Clearing takes effect at once, without waiting for the pause.
        sheet->search(QString());
        QVERIFY(!sheet->hasResults());
    }

    void onlyTheNewestSearchIsApplied()
    {
        auto sheet = sheetFor(example("filmClub"));
        // The first search gets a slow answer naming someone else, so it arrives after the second
        // one's reply and would be noticed if it were applied.
        m_service->script(searchPath(), {Answer{.json = Json{{"items", Json::array({Json{{"id", "u-jun"}, {"name", "Jun Park"}}})}},
                                                .delayMs = 1500}});
        sheet->search(QStringLiteral("jun"));
        m_scheduler->advance(300);
        // The first request must have reached the service before the second is typed; otherwise
        // the slow answer could go to the wrong search.
        QTRY_COMPARE(m_service->log(searchPath()).size(), 1);
        sheet->search(QStringLiteral("sam"));
        m_scheduler->advance(300);
        QTRY_VERIFY(sheet->hasResults());
        QCOMPARE(idsOf(sheet->results()), QStringList{QStringLiteral("u-sam")});
        // Real time, longer than the 1500 ms delay; advancing the manual scheduler would not bring
        // the reply.
        QTest::qWait(1800); // the older reply lands, and is dropped
        QCOMPARE(idsOf(sheet->results()), QStringList{QStringLiteral("u-sam")});
    }

    void addsWaitForTheService()
    {
        const qint64 club = example("filmClub");
        auto sheet = sheetFor(club);
        sheet->search(QStringLiteral("ma"));
        m_scheduler->advance(300);
        QTRY_VERIFY(idsOf(sheet->results()).contains(QStringLiteral("u-mara")));
        // Two quick taps: one request; the person joins the members and leaves the results.
        auto first = sheet->addTask(QStringLiteral("u-mara"));
        QVERIFY(sheet->busyIds().contains(QStringLiteral("u-mara")));
        auto second = sheet->addTask(QStringLiteral("u-mara"));
        settle(std::move(first));
        settle(std::move(second));
        QCOMPARE(m_service->log(circlePath(club, QStringLiteral("/members"))).size(), 1);
        QVERIFY(idsOf(sheet->members()).contains(QStringLiteral("u-mara")));
        // ada, Ben, Cleo and now Mara.
        QCOMPARE(sheet->memberCount(), 4);
        QVERIFY(!idsOf(sheet->results()).contains(QStringLiteral("u-mara")));
        QVERIFY(sheet->busyIds().isEmpty());

        // Okoye does not follow ada back: refused, and still offered.
        sheet->search(QStringLiteral("okoye"));
        m_scheduler->advance(300);
        QTRY_VERIFY(idsOf(sheet->results()).contains(QStringLiteral("u-okoye")));
        settle(sheet->addTask(QStringLiteral("u-okoye")));
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Couldn't add okoye"));
        QCOMPARE(snacks()->detail(), QStringLiteral("You can only add people who follow you back."));
        QVERIFY(idsOf(sheet->results()).contains(QStringLiteral("u-okoye")));
        QVERIFY(!idsOf(sheet->members()).contains(QStringLiteral("u-okoye")));
        // The busy mark must go after a refusal too, or this person could not be tried again.
        QVERIFY(sheet->busyIds().isEmpty());
    }

    void removesWaitForTheService()
    {
        const qint64 club = example("filmClub");
        auto sheet = sheetFor(club);
        // Both calls start before either is settled, so the second has to notice the first one
        // still running.
        auto first = sheet->removeTask(QStringLiteral("u-ben"));
        auto second = sheet->removeTask(QStringLiteral("u-ben"));
        QVERIFY(idsOf(sheet->members()).contains(QStringLiteral("u-ben"))); // not before the answer
        settle(std::move(first));
        settle(std::move(second));
        QCOMPARE(m_service->log(circlePath(club, QStringLiteral("/members/u-ben"))).size(), 1);
        QVERIFY(!idsOf(sheet->members()).contains(QStringLiteral("u-ben")));

        // The failure is scripted three times over, so a repeated request meets it as well.
        m_service->script(circlePath(club, QStringLiteral("/members/u-cleo")), {Answer{.status = 500, .body = "down", .times = 3}});
        settle(sheet->removeTask(QStringLiteral("u-cleo")));
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Couldn't remove cleo"));
        QCOMPARE(snacks()->detail(), QStringLiteral("Check your connection and try again."));
        // A failed removal leaves the row where it was; nothing has to be put back, because
        // nothing was taken out early.
        QVERIFY(idsOf(sheet->members()).contains(QStringLiteral("u-cleo")));
    }

    void theInviteLinkGoesToTheClipboard()
    {
        auto sheet = sheetFor(example("filmClub"));
        QVERIFY(!sheet->copied());
        sheet->copyInvite();
        QVERIFY(sheet->copied());
        // Waits, as the system clipboard may take a moment to show the new text.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), sheet->inviteUrl());
        // The code "film+club/7" arrives escaped, so its slash does not split the path.
        QVERIFY(sheet->inviteUrl().endsWith(QStringLiteral("/circles/join/film%2Bclub%2F7")));
    }

    void leaving()
    {
        const qint64 club = example("filmClub");
        auto sheet = sheetFor(club);
        QSignalSpy finished(sheet.get(), &CircleSettingsController::finished);
        m_service->script(circlePath(club, QStringLiteral("/leave")), {Answer{.status = 500, .body = "down", .times = 3}});
        settle(sheet->leaveTask());
        // A failed leave must not close the sheet, which is what allows the second try below.
        QCOMPARE(finished.count(), 0);
        QTRY_COMPARE(snacks()->title(), QStringLiteral("Couldn't leave that circle"));
        m_service->script(circlePath(club, QStringLiteral("/leave")), {});
        settle(sheet->leaveTask());
        QCOMPARE(finished.count(), 1);
        // True tells the listener that ada is no longer in the circle, unlike the false of a plain
        // close.
        QCOMPARE(finished.first().at(0).toBool(), true);
    }
};

QUINTARO_VIEW_TEST_MAIN(TestCircleSettings)

#include "test_circle_settings.moc"
