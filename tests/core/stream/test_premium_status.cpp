// The Premium status against the stand-in's accounts: one shared request, what each answer
// means, and how it follows sign-out and sign-in without taking one account's answer for
// another's.

#include "stream_rig.h"

#include "core/stream/premium_status.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {

constexpr char kStatusPath[] = "/svc/api/premium/download/status";

// The three flags of a status as one value, so a test can compare them together and a failure
// shows all three.
struct Flags {
    bool known;
    bool premium;
    bool linked;
};

Flags flagsOf(const PremiumStatus &status)
{
    return {status.known(), status.premium(), status.linked()};
}

// QCOMPARE finds this and toString() by argument-dependent lookup, so both must stay in the same
// namespace as Flags.
bool operator==(const Flags &a, const Flags &b)
{
    return a.known == b.known && a.premium == b.premium && a.linked == b.linked;
}

// QTest::toString returns a newly allocated string, which QCOMPARE frees after printing it.
char *toString(const Flags &f)
{
    return QTest::toString(QStringLiteral("known %1, premium %2, linked %3").arg(f.known).arg(f.premium).arg(f.linked));
}

} // namespace

// Lets QVariant carry these types, which table columns and QFETCH need.
Q_DECLARE_METATYPE(Flags)
Q_DECLARE_METATYPE(StandIn::Answer)

class TestPremiumStatus : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

    // The memory cache of the client keeps an answer for 120 s; past it, the next refresh asks.
    static void outliveMemoryCache(StreamRig &rig) { rig.clock.advance(120'000); }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init() { m_service->reset(); }

    void concurrentRefreshesShareOneRequest()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        PremiumStatus status(rig.client);
        QSignalSpy changed(&status, &PremiumStatus::changed);
        // Holding the answer keeps the first request open while the other two refreshes are made.
        m_service->hold(kStatusPath);
        auto first = status.refresh();
        auto second = status.refresh();
        auto third = status.refresh();
        QTRY_COMPARE(m_service->count(kStatusPath), 1);
        m_service->release(kStatusPath);
        settle(std::move(first));
        settle(std::move(second));
        settle(std::move(third));
        // Counted again after all three have ended, so a request that was merely queued behind the
        // first would show up too.
        QCOMPARE(m_service->count(kStatusPath), 1);
        QCOMPARE(flagsOf(status), (Flags{true, true, false}));
        // Three callers, but the flags changed once, from unknown to Ada's, so there is one
        // signal.
        QCOMPARE(changed.count(), 1);
    }

    void answersAndTheirMeaning_data()
    {
        QTest::addColumn<QList<Answer>>("answers"); // one per refresh, the client's retries included
        QTest::addColumn<Flags>("before");
        QTest::addColumn<Flags>("after");
        QTest::addColumn<int>("notifications");
        const Flags none{false, false, false};
        QTest::newRow("premium without linked") << QList{Answer::withJson({{"premium", true}})} << none
                                                << Flags{true, true, false} << 1;
        QTest::newRow("null flags read as false") << QList{Answer::withJson({{"premium", nullptr}, {"linked", nullptr}})} << none
                                                  << Flags{true, false, false} << 1;
        // An array is read like an empty object: the status becomes known, with both flags false.
        QTest::newRow("not an object reads as empty") << QList{Answer::withJson(Json::array({true}))} << none
                                                      << Flags{true, false, false} << 1;
        // A 401 counts as an answer. It clears both flags and leaves the status known, unlike the
        // 503 row below, which changes nothing and sends no signal.
        QTest::newRow("a refusal is no Premium") << QList{Answer::withJson({{"message", "Unauthorized"}}, 401)}
                                                 << Flags{true, true, true} << Flags{true, false, false} << 1;
        const Answer unavailable = Answer::withJson({}, 503);
        QTest::newRow("a server failure keeps what is known") << QList{unavailable, unavailable, unavailable}
                                                              << Flags{true, true, false} << Flags{true, true, false}
                                                              << 0;
        // The answer is rejected whole: the valid "linked" is not taken either, so that flag stays
        // false.
        QTest::newRow("a flag that is not a boolean keeps what is known")
            << QList{Answer::withJson({{"premium", "yes"}, {"linked", true}})} << Flags{true, true, false}
            << Flags{true, true, false} << 0;
    }

    void answersAndTheirMeaning()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(Flags, before);
        QFETCH(Flags, after);
        QFETCH(int, notifications);
        StreamRig rig(m_service->origin());
        // The starting flags come from a real account: Cleo is premium and linked, Ada premium
        // only. A new row with any other known state would fail at the check of `before` below.
        QVERIFY(rig.signIn(before.linked ? kCleo : kAda));
        PremiumStatus status(rig.client);
        if (before.known) {
            settle(status.refresh());
            QCOMPARE(flagsOf(status), before);
            outliveMemoryCache(rig);
        }
        // Scripted only after the preparing refresh, which would otherwise use up the answers. The
        // spy also starts here, so the change made by that refresh is not counted.
        m_service->script(kStatusPath, answers);
        QSignalSpy changed(&status, &PremiumStatus::changed);
        settle(status.refresh());
        QCOMPARE(flagsOf(status), after);
        QCOMPARE(changed.count(), notifications);
    }

    void theSameAnswerAgainIsNoChange()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kCleo));
        PremiumStatus status(rig.client);
        settle(status.refresh());
        QCOMPARE(flagsOf(status), (Flags{true, true, true}));
        outliveMemoryCache(rig);
        QSignalSpy changed(&status, &PremiumStatus::changed);
        settle(status.refresh());
        // Two requests prove that the second refresh really asked. The missing signal is therefore
        // due to equal flags and not to a cached answer.
        QCOMPARE(m_service->count(kStatusPath), 2);
        QCOMPARE(changed.count(), 0);
    }

    // Nobody is signed in. Setting the link changes that flag alone, leaves the status unknown and
    // sends no request; setting the same value again sends no second signal.
    void telegramLinkWithoutAsking()
    {
        StreamRig rig(m_service->origin());
        PremiumStatus status(rig.client);
        QSignalSpy changed(&status, &PremiumStatus::changed);
        status.setTelegramLinked(true);
        QCOMPARE(flagsOf(status), (Flags{false, false, true}));
        status.setTelegramLinked(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_service->count(kStatusPath), 0);
    }

    // As start-up wires it: a user refreshes the status, no user clears it.
    void followsSignOutAndSignIn()
    {
        StreamRig rig(m_service->origin());
        PremiumStatus status(rig.client);
        // Passing the status as context ends the connection when it is destroyed. The returned
        // task is not waited for, so the checks after each sign-in poll with QTRY_COMPARE.
        connect(&rig.auth, &AuthService::changed, &status, [&] {
            if (rig.auth.isSignedIn())
                status.refresh();
            else
                status.clear();
        });
        QVERIFY(rig.signIn(kAda));
        QTRY_COMPARE(flagsOf(status), (Flags{true, true, false}));
        rig.signOut();
        // Checked without waiting: the flags must already be cleared when signOut() returns.
        QCOMPARE(flagsOf(status), (Flags{false, false, false}));
        QVERIFY(rig.signIn(kBen));
        // Ben has no Premium, so only `known` tells his answer from the cleared state.
        QTRY_COMPARE(flagsOf(status), (Flags{true, false, false}));
        rig.signOut();
        QVERIFY(rig.signIn(kCleo));
        QTRY_COMPARE(flagsOf(status), (Flags{true, true, true}));
        // One request per sign-in, though the clock never moved: no account was served an answer
        // cached for the one before.
        QCOMPARE(m_service->count(kStatusPath), 3);
    }

    void anAnswerFromBeforeClearIsDropped()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        PremiumStatus status(rig.client);
        m_service->hold(kStatusPath);
        auto before = status.refresh();
        QTRY_COMPARE(m_service->count(kStatusPath), 1);
        status.clear();
        m_service->release(kStatusPath);
        settle(std::move(before));
        // Ada's late answer would have made this known and premium.
        QCOMPARE(flagsOf(status), (Flags{false, false, false}));
    }

    // Ada's request is still out when Ben signs in: Ben's refresh must not share it, or Ada's
    // Premium would be shown as Ben's.
    void aRefreshAfterClearNeverJoinsAnOlderRequest()
    {
        StreamRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        PremiumStatus status(rig.client);
        m_service->hold(kStatusPath);
        auto adas = status.refresh();
        QTRY_COMPARE(m_service->count(kStatusPath), 1);
        rig.signOut();
        status.clear();
        QVERIFY(rig.signIn(kBen));
        auto bens = status.refresh();
        // Released only after Ben's refresh has started, so Ada's request was still open for it to
        // join by mistake.
        m_service->release(kStatusPath);
        settle(std::move(adas));
        settle(std::move(bens));
        // A shared request would give a count of 1 and Ada's flags, known and premium, in place of
        // Ben's.
        QCOMPARE(m_service->count(kStatusPath), 2);
        QCOMPARE(flagsOf(status), (Flags{true, false, false}));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestPremiumStatus)
#include "test_premium_status.moc"
