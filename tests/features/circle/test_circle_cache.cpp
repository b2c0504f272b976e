// The offline circle copy on a real preference store in a temporary folder, with a test clock and
// a user source the test moves: ownership, stamps and eviction, the bounds of the document, the
// reading of damaged and foreign documents, and saves asked for by an earlier user.

#include "support/client_rig.h"
#include "features/circle/data/circle_cache.h"

#include "support/test_main.h"

#include <QCoroTimer>
#include <QTest>

namespace {

// The body is made of ASCII letters, so its length in characters is also its size in UTF-8 bytes.
// The tests of the size limits count on that.
CircleMessage messageNo(qint64 id, qsizetype bodySize = 4)
{
    CircleMessage m;
    m.id = id;
    m.userId = QStringLiteral("u1");
    m.body = QString(bodySize, QLatin1Char('m'));
    m.createdAt = QStringLiteral("2024-01-01T10:00:00Z");
    return m;
}

// Ids run from 1 to count with the oldest first, the order in which a chat is saved. A count of 0
// gives an empty list.
QList<CircleMessage> messagesUpTo(qint64 count)
{
    QList<CircleMessage> out;
    for (qint64 i = 1; i <= count; ++i)
        out.append(messageNo(i));
    return out;
}

CircleListItem row(qint64 id)
{
    CircleListItem r;
    r.id = id;
    r.name = QStringLiteral("Circle %1").arg(id);
    return r;
}

} // namespace

// Each test has its own Rig, so nothing carries over between them. The usual path is a save
// through the cache, then a look at both sides: what the cache returns from memory and what the
// stored document holds. After reopen() a new cache knows nothing until load() has read the store,
// which is how the tests tell memory from storage.
class TestCircleCache : public QObject
{
    Q_OBJECT

    struct Rig {
        // The member order matters: the cache is declared last and so is destroyed first, while
        // the storage, clock and user it refers to still exist. The folder outlives the storage in
        // it.
        QTemporaryDir dir;
        TestClock clock;
        AppStorage storage{storageIn(dir.path())};
        std::optional<QString> user = QStringLiteral("u-ada");
        std::unique_ptr<CircleCache> cache;

        Rig() { reopen(); }
        // A new run over the same store.
        void reopen()
        {
            // The user is asked for through a function, so a test changes who is signed in by
            // assigning to user. Both functions hold this, so a Rig has to stay where it was made.
            cache = std::make_unique<CircleCache>([this] { return storage.prefs(); }, [this] { return user; }, clock);
        }
        PrefStore &store() { return storeOf(storage); }
        std::optional<QString> stored() { return store().getString(QString::fromLatin1(CircleCache::kPrefKey)); }
        // Needs a stored document; where the key may be missing, the tests use stored() instead.
        Json document() { return parseJson(stored()->toUtf8()); }
    };

private slots:
    void theFirstLoadReadsAtOnceAndOnlyOnce()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1), row(2)}));
        rig.reopen();
        // The task is kept and not waited for, so the next line sees what load() did before its
        // first suspension. It is settled at the end of the test.
        auto load = rig.cache->load();
        QVERIFY(rig.cache->isLoaded()); // the store was at hand: read before the first wait
        QCOMPARE(rig.cache->inbox()->size(), 2);
        // Later changes to the store are not read again in this run.
        rig.store().setString(QString::fromLatin1(CircleCache::kPrefKey), QStringLiteral("{}"));
        settle(rig.cache->load());
        QCOMPARE(rig.cache->inbox()->size(), 2);
        settle(std::move(load));
    }

    void aChatKeepsItsLastFortyMessages()
    {
        Rig rig;
        settle(rig.cache->saveMessages(rig.user, 1, messagesUpTo(45)));
        const auto kept = rig.cache->messagesFor(1);
        QCOMPARE(kept->size(), 40);
        // Of 45 messages the 5 oldest go, so the first one kept is 6. Exactly 40, as saved for the
        // second chat below, lose nothing.
        QCOMPARE(kept->first().id, 6);
        QCOMPARE(kept->last().id, 45);
        settle(rig.cache->saveMessages(rig.user, 2, messagesUpTo(40)));
        QCOMPARE(rig.cache->messagesFor(2)->size(), 40);
        rig.reopen();
        settle(rig.cache->load());
        QCOMPARE(rig.cache->messagesFor(1)->first().id, 6);
    }

    void theLeastRecentChatGoes()
    {
        Rig rig;
        // Eight chats are kept, so the ninth save pushes out chat 1.
        for (qint64 id = 1; id <= 9; ++id)
            settle(rig.cache->saveMessages(rig.user, id, messagesUpTo(1)));
        QVERIFY(!rig.cache->messagesFor(1));
        QVERIFY(rig.cache->messagesFor(9));
        // Saving chat 2 again makes it the most recent. When chat 10 then needs room, chat 3 is
        // the oldest and goes in its place.
        settle(rig.cache->saveMessages(rig.user, 2, messagesUpTo(1)));
        settle(rig.cache->saveMessages(rig.user, 10, messagesUpTo(1)));
        QVERIFY(rig.cache->messagesFor(2));
        QVERIFY(!rig.cache->messagesFor(3));
        QCOMPARE(rig.document()["chats"].size(), std::size_t(8));
    }

    void stampsRiseWhenTheClockStandsStillOrLags()
    {
        Rig rig;
        const qint64 t = rig.clock.nowMs();
        settle(rig.cache->saveMessages(rig.user, 1, messagesUpTo(1)));
        settle(rig.cache->saveMessages(rig.user, 2, messagesUpTo(1)));
        QCOMPARE(rig.document()["chats"]["1"]["at"].get<qint64>(), t);
        // The clock has not moved, yet the second stamp is one higher. With equal stamps there
        // would be no telling which chat is the older when one has to go.
        QCOMPARE(rig.document()["chats"]["2"]["at"].get<qint64>(), t + 1);

        // A stored stamp ahead of the clock: new stamps continue above it.
        Json doc = rig.document();
        // Stands for a clock that was set back since the last run. The next stamp must be 100,001
        // above t; taken from the clock alone, it would make the newest chat look like the oldest.
        doc["chats"]["2"]["at"] = t + 100'000;
        rig.store().setString(QString::fromLatin1(CircleCache::kPrefKey), QString::fromUtf8(dumpJson(doc)));
        // A cache reads the store once, so the changed document is seen only by a new one.
        rig.reopen();
        settle(rig.cache->load());
        settle(rig.cache->saveMessages(rig.user, 3, messagesUpTo(1)));
        QCOMPARE(rig.document()["chats"]["3"]["at"].get<qint64>(), t + 100'001);
    }

    void anotherUsersDocumentIsLeftUntilTheFirstSave()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1)}));
        settle(rig.cache->saveMessages(rig.user, 1, messagesUpTo(3)));
        const QString adas = *rig.stored();
        rig.user = QStringLiteral("u-ben");
        rig.reopen();
        settle(rig.cache->load());
        QVERIFY(!rig.cache->inbox());
        QVERIFY(!rig.cache->messagesFor(1));
        // Loading as another user hides the document but does not write, so ada would still find
        // her copy if ben saved nothing.
        QCOMPARE(*rig.stored(), adas);
        // Ben's first save starts a new document under his name. Neither the inbox nor the chat of
        // ada is carried into it.
        settle(rig.cache->saveMessages(rig.user, 2, messagesUpTo(1)));
        const Json doc = rig.document();
        QVERIFY(doc["user"] == Json("u-ben"));
        QVERIFY(!doc.contains("inbox"));
        QCOMPARE(doc["chats"].size(), std::size_t(1));
        QVERIFY(doc["chats"].contains("2"));
    }

    // The owner is compared at each read, not just when loading. Without a user nothing is
    // returned, but the memory is kept, and the rows are there again once the owner is back.
    void readsBelongToTheOwner()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1)}));
        const auto ada = rig.user;
        rig.user.reset();
        QVERIFY(!rig.cache->inbox());
        QVERIFY(!rig.cache->messagesFor(1));
        rig.user = ada;
        QCOMPARE(rig.cache->inbox()->size(), 1);
    }

    void aSaveAskedForByAnEarlierUserIsDropped()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1)}));
        // A save takes the user it was asked for, who may no longer be the current one when it
        // runs. If the two differ it is dropped, or ada's rows would be stored as ben's.
        const auto asked = rig.user;
        rig.user = QStringLiteral("u-ben");
        settle(rig.cache->saveInbox(asked, {row(2)}));
        settle(rig.cache->saveMessages(asked, 5, messagesUpTo(2)));
        QVERIFY(rig.document()["user"] == Json("u-ada"));
        QVERIFY(!rig.cache->inbox()); // nothing of ada's for ben, and nothing written for him
        rig.user = asked;
        QCOMPARE(rig.cache->inbox()->first().id, 1);
        QVERIFY(!rig.cache->messagesFor(5));
    }

    void damagedDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        // An inbox of -1 is kept apart from 0, as no saved inbox is not the same as an empty one.
        QTest::addColumn<int>("inbox");   // -1: none
        QTest::addColumn<QString>("chats"); // ids read
        QTest::newRow("not JSON") << QByteArray("{oops") << -1 << "";
        QTest::newRow("not an object") << QByteArray("[1]") << -1 << "";
        // Chat "abc" has no numeric key, 7 is not an object and " 9" begins with a blank, so these
        // are passed over. Chat 8 stays without its stray "x", and the inbox keeps its one row.
        QTest::newRow("odd keys skipped") << QByteArray("{\"user\": \"u-ada\", \"inbox\": [{\"id\": 1}, 5], \"chats\": {\"abc\": {\"items\": []}, \"7\": 3, \"8\": {\"items\": [{\"id\": 1}, \"x\"], \"at\": 4}, \" 9\": {\"items\": []}}}")
                                          << 1 << "8";
        // A field of the wrong type inside an entry is treated more strictly than a stray entry:
        // the whole document is given up, including the inbox that was in order.
        QTest::newRow("a message id as text loses all") << QByteArray("{\"user\": \"u-ada\", \"inbox\": [{\"id\": 1}], \"chats\": {\"8\": {\"items\": [{\"id\": \"1\"}]}}}") << -1 << "";
        QTest::newRow("items not a list loses all") << QByteArray("{\"user\": \"u-ada\", \"inbox\": [{\"id\": 1}], \"chats\": {\"8\": {\"items\": {}}}}") << -1 << "";
        QTest::newRow("user of another kind") << QByteArray("{\"user\": 4, \"inbox\": []}") << -1 << "";
    }
    void damagedDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(int, inbox);
        QFETCH(QString, chats);
        Rig rig;
        rig.store().setString(QString::fromLatin1(CircleCache::kPrefKey), QString::fromUtf8(document));
        settle(rig.cache->load());
        // A document that cannot be used still counts as loaded; the cache is just empty.
        QVERIFY(rig.cache->isLoaded());
        QCOMPARE(rig.cache->inbox() ? int(rig.cache->inbox()->size()) : -1, inbox);
        QStringList read;
        for (qint64 id : {7, 8, 9})
            if (rig.cache->messagesFor(id))
                read << QString::number(id);
        QCOMPARE(read.join(QLatin1Char(',')), chats);
    }

    void forgetRemovesTheChatAndItsRow()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1), row(2)}));
        settle(rig.cache->saveMessages(rig.user, 1, messagesUpTo(2)));
        const QString before = *rig.stored();
        // Circle 2 has an inbox row but no saved messages. Its row stays, and the stored text is
        // the same as before.
        settle(rig.cache->forget(2)); // no chat entry: nothing changes
        QCOMPARE(rig.cache->inbox()->size(), 2);
        QCOMPARE(*rig.stored(), before);
        settle(rig.cache->forget(1));
        QCOMPARE(rig.cache->inbox()->size(), 1);
        QVERIFY(!rig.cache->messagesFor(1));
        QCOMPARE(rig.document()["inbox"].size(), std::size_t(1));
    }

    void clearRemovesTheKey()
    {
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1)}));
        settle(rig.cache->clear());
        // The key itself is removed; no empty document is left in its place.
        QVERIFY(!rig.stored());
        QVERIFY(!rig.cache->inbox());
    }

    void theDocumentIsBounded()
    {
        Rig rig;
        // A message of 1 MiB is not kept; the messages after it are.
        QList<CircleMessage> messages = messagesUpTo(3);
        messages.append(messageNo(4, 1024 * 1024));
        settle(rig.cache->saveMessages(rig.user, 1, messages));
        // Messages are kept from the newest backwards, and the walk ends at one that does not fit.
        // With the large one newest, nothing is kept, yet the chat has an entry with an empty
        // list.
        QVERIFY(rig.cache->messagesFor(1)->isEmpty());
        messages.append(messageNo(5));
        settle(rig.cache->saveMessages(rig.user, 1, messages));
        QCOMPARE(rig.cache->messagesFor(1)->size(), 1);
        // 64 KiB messages: the oldest go until the chat is under 512 KiB.
        QList<CircleMessage> large;
        for (qint64 i = 1; i <= 12; ++i)
            large.append(messageNo(i, 64 * 1024));
        settle(rig.cache->saveMessages(rig.user, 2, large));
        const auto kept = rig.cache->messagesFor(2);
        // Eight bodies of 64 KiB already make 512 KiB before the other fields are counted, so
        // seven fit, with ids 6 to 12.
        QCOMPARE(kept->size(), 7);
        QCOMPARE(kept->last().id, 12);
        QVERIFY(rig.stored()->toUtf8().size() < 2 * CircleCache::kMaxChatBytes);
    }

    void aSaveWhileTheStoreOpensWins()
    {
        // A store that answers later: the save changes memory first, and the older stored copy
        // that the read finds afterwards does not come back over it.
        Rig rig;
        settle(rig.cache->saveInbox(rig.user, {row(1), row(2), row(3)}));
        bool release = false;
        rig.cache = std::make_unique<CircleCache>(
            [&rig, &release]() -> QCoro::Task<PrefStore *> {
                // Waiting in short sleeps gives control back to the event loop, so the test can go
                // on while the store seems closed.
                while (!release)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(5));
                co_return co_await rig.storage.prefs();
            },
            [&rig] { return rig.user; }, rig.clock);
        // Not settled yet, because the store is still held back. The next line proves that memory
        // changed without waiting for it.
        auto saving = rig.cache->saveInbox(rig.user, {row(9)});
        QCOMPARE(rig.cache->inbox()->size(), 1);
        release = true;
        settle(std::move(saving));
        settle(rig.cache->load());
        QCOMPARE(rig.cache->inbox()->size(), 1);
        // The stored copy also has the one new row and not the earlier three.
        QCOMPARE(rig.document()["inbox"].size(), std::size_t(1));
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCircleCache)
#include "test_circle_cache.moc"
