// The unread counter over a real sign-in service and client against the stand-in: one request
// per refresh however many ask, equal answers notify nobody, failures keep the count, and an
// answer that arrives after a sign-out or for another user is not applied.

#include "support/session_rig.h"
#include "features/circle/circle_unread.h"
#include "features/circle/data/circle_cache.h"

#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

const QString kUnreadPath = QStringLiteral("/svc/api/social/unread");

} // namespace

class TestCircleUnread : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<AuthRig> m_rig;
    std::unique_ptr<CircleCache> m_cache;
    std::unique_ptr<CircleUnread> m_unread;
    std::optional<QString> m_user;

    int requests() { return m_service->count(kUnreadPath); }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }

    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<AuthRig>(m_service->origin());
        m_cache = std::make_unique<CircleCache>([this] { return m_rig->storage.prefs(); },
                                                [this] {
                                                    const auto &u = m_rig->auth.user();
                                                    return u ? std::optional<QString>(u->id) : std::nullopt;
                                                },
                                                m_rig->clock);
        m_unread = std::make_unique<CircleUnread>(m_rig->client, m_rig->auth, m_rig->jar, *m_cache);
    }

    void cleanup()
    {
        m_unread.reset();
        m_cache.reset();
        m_rig.reset();
    }

    void signedOutSendsNothing()
    {
        settle(m_unread->refresh());
        QCOMPARE(m_unread->count(), 0);
        QVERIFY(syncRequests(m_rig->client));
        QCOMPARE(requests(), 0);
    }

    void threeRefreshesShareOneRequest()
    {
        QVERIFY(m_rig->signIn(kAda));
        QSignalSpy changed(m_unread.get(), &CircleUnread::countChanged);
        m_service->hold(kUnreadPath);
        auto a = m_unread->refresh();
        auto b = m_unread->refresh();
        auto c = m_unread->refresh();
        QTRY_COMPARE(m_service->log(kUnreadPath).size(), 1);
        QCOMPARE(m_service->release(kUnreadPath), 1);
        settle(std::move(a));
        settle(std::move(b));
        settle(std::move(c));
        QCOMPARE(requests(), 1);
        QCOMPARE(m_unread->count(), 5);
        QCOMPARE(changed.count(), 1);
    }

    void anEqualAnswerNotifiesNobodyAndAFailureKeepsTheCount()
    {
        QVERIFY(m_rig->signIn(kAda));
        settle(m_unread->refresh());
        QCOMPARE(m_unread->count(), 5);
        QSignalSpy changed(m_unread.get(), &CircleUnread::countChanged);
        m_rig->client.clearCache();
        settle(m_unread->refresh());
        QCOMPARE(requests(), 2);
        QCOMPARE(changed.count(), 0);

        m_rig->client.clearCache();
        m_service->script(kUnreadPath, {Answer::withJson(Json{{"message", "no"}}, 404)});
        settle(m_unread->refresh());
        QCOMPARE(m_unread->count(), 5);
        m_rig->client.clearCache();
        m_service->script(kUnreadPath, {Answer::withJson(Json{{"unread", "7"}})});
        settle(m_unread->refresh());
        QCOMPARE(m_unread->count(), 5);
        QCOMPARE(changed.count(), 0);

        m_rig->client.clearCache();
        m_service->script(kUnreadPath, {Answer::withJson(Json{{"unread", 100}})});
        settle(m_unread->refresh());
        QCOMPARE(m_unread->count(), 100);
        QCOMPARE(changed.count(), 1);
    }

    void clearKeepsTheCopyWhileCookiesAreHeld()
    {
        QVERIFY(m_rig->signIn(kAda));
        settle(m_unread->refresh());
        settle(m_cache->saveInbox(m_cache->currentUser(), {CircleListItem{}}));
        const QString key = QString::fromLatin1(CircleCache::kPrefKey);
        m_unread->clear();
        QCOMPARE(m_unread->count(), 0);
        QVERIFY(storeOf(m_rig->storage).contains(key));

        m_rig->signOut();
        QVERIFY(!m_rig->jar.hasSession());
        m_unread->clear();
        QTRY_VERIFY(!storeOf(m_rig->storage).contains(key));
        QVERIFY(!m_cache->inbox());
    }

    // The stand-in would refuse a request whose session is gone; a scripted answer stands for
    // the one the service sent before the sign-out reached it.
    void aHeldAnswerDoesNotOutliveTheSignOut()
    {
        QVERIFY(m_rig->signIn(kAda));
        m_service->script(kUnreadPath, {Answer::withJson(Json{{"unread", 42}})});
        m_service->hold(kUnreadPath);
        auto held = m_unread->refresh();
        QTRY_COMPARE(m_service->log(kUnreadPath).size(), 1);
        m_rig->signOut();
        m_unread->clear();
        QCOMPARE(m_service->release(kUnreadPath), 1);
        settle(std::move(held));
        QCOMPARE(m_unread->count(), 0);
    }

    void aHeldAnswerForTheLastUserIsNotTheNextUsers()
    {
        QVERIFY(m_rig->signIn(kAda));
        m_service->script(kUnreadPath, {Answer::withJson(Json{{"unread", 42}})});
        m_service->hold(kUnreadPath);
        auto adas = m_unread->refresh();
        QTRY_COMPARE(m_service->log(kUnreadPath).size(), 1);
        m_rig->signOut();
        m_unread->clear();
        QVERIFY(m_rig->signIn(kBen));
        QCOMPARE(m_service->release(kUnreadPath), 1);
        settle(std::move(adas));
        QCOMPARE(m_unread->count(), 0);
        // Ben's own refresh asks again rather than sharing ada's.
        settle(m_unread->refresh());
        QCOMPARE(m_service->log(kUnreadPath).size(), 2);
        QCOMPARE(m_unread->count(), 6); // Film Club's newest and Book Swap's five
    }

    void aRefreshDuringAnotherUsersHeldRefreshSendsItsOwn()
    {
        QVERIFY(m_rig->signIn(kAda));
        m_service->hold(kUnreadPath);
        auto adas = m_unread->refresh();
        QTRY_COMPARE(m_service->log(kUnreadPath).size(), 1);
        m_rig->signOut();
        m_unread->clear();
        QVERIFY(m_rig->signIn(kBen));
        auto bens = m_unread->refresh();
        QTRY_COMPARE(m_service->log(kUnreadPath).size(), 2);
        QCOMPARE(m_service->release(kUnreadPath), 2);
        settle(std::move(adas));
        settle(std::move(bens));
        QCOMPARE(m_unread->count(), 6);
    }
};

QUINTARO_TEST_MAIN(TestCircleUnread)
#include "test_circle_unread.moc"
