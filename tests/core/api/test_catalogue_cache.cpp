// The persistent catalogue cache and the GET road through it: served while 24 h old,
// revalidated in the background, announced only when the answer changed, bounded in size.

#include "support/client_rig.h"

#include "core/api/api_client_wire.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

using Answer = StandIn::Answer;

namespace {

// In milliseconds, the unit of the test clock and of the stored times.
constexpr qint64 kHour = 3'600'000;

// A client rig with the catalogue cache switched on and already loaded. Its helpers read the
// preference store directly, so a test can tell what was really written from what the cache merely
// holds in memory.
struct CacheRig : ClientRig {
    explicit CacheRig(const QString &origin) : ClientRig(origin, Options{.catalogue = true})
    {
        settle(cache->load());
    }

    // Entries are keyed by the full encoded URL, origin and query included, and not by the path,
    // so every look into the store has to go through this.
    QString url(const QString &path) { return api().uri(path).toString(QUrl::FullyEncoded); }
    PrefStore &prefs() { return **settle(storage.prefs()).value; }
    // A missing index reads as JSON null. Parsing an empty text would throw instead.
    Json index() { return Json::parse(prefs().getString(CatalogueCache::kIndexKey).value_or("null").toStdString()); }
    // The time in the index row for this path, or nothing when the index or the row is absent.
    // Tests wait on it to learn that a background write has finished.
    std::optional<qint64> storedAt(const QString &path)
    {
        const Json row = jsonAt(jsonAt(index(), "entries"), url(path).toStdString().c_str());
        return row.is_object() ? std::optional<qint64>(row["at"].get<qint64>()) : std::nullopt;
    }
    // A GET whose answer is then in the store (it is written in the background); an answer that
    // never reaches the store comes back as "<not stored>", which no expected answer matches.
    QByteArray fill(const QString &path)
    {
        const QByteArray answer = get(path);
        const qint64 asked = clock.nowMs();
        // An entry carries the clock's time at its writing, so waiting for exactly this time tells
        // the new write from an older entry of the same path, provided the clock was moved in
        // between.
        if (!QTest::qWaitFor([&] { return storedAt(path) == asked; }, 5000))
            return "<not stored>";
        return answer;
    }
    // A failure comes back as text in angle brackets, so a comparison with the expected JSON fails
    // and shows the reason. An error that is not an API error reads as "?".
    QByteArray get(const QString &path)
    {
        const auto out = settle(api().getJson(path));
        return out.ok() ? dumpJson(*out.value) : "<failed: " + out.apiError().value_or(ApiException("?")).toString().toUtf8() + ">";
    }
};

} // namespace

// Tests the cache through the client's GETs and, for limits and versions, by calling it directly.
// The usual course is to script an answer and store it with fill, move the clock, script a
// different answer and ask again: the body then shows whether the store or the network served it,
// and the service's count shows how many requests went out. Background work is awaited through the
// stored time, an announcement or the count, since a GET served from the store returns before its
// revalidation ends.
class TestCatalogueCache : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

    // Adds the /svc prefix under which the service sees the client's paths. Scripting a path again
    // supplies the answer for the request after those already served.
    void script(const QString &path, const Json &body, int times = 1)
    {
        m_service->script("/svc" + path, {Answer{.json = body, .times = times}});
    }

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    void init() { m_service->reset(); }

    // The refused paths are near misses: a longer word (/api/homes), an id that is not a number
    // (x1), a missing id (/api/lists/) and an extra segment after an id. A query does not change
    // the verdict.
    void cataloguePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("catalogue");
        for (const char *yes : {"/api/home", "/api/home/rails", "/api/watch-type/anime", "/api/franchise/cards",
                                "/api/content/browse", "/api/content/42", "/api/content/42/similar",
                                "/api/lists/public", "/api/lists/7", "/api/reviews/content/42",
                                "/api/content/42?lang=en", "/api/lists/7?page=2"})
            QTest::newRow(yes) << yes << true;
        for (const char *no : {"/api/homes", "/api/content/42/reviews", "/api/content/x1", "/api/lists/7/items",
                               "/api/lists/", "/api/me", "/api/content/browsed", "/api/auth/home"})
            QTest::newRow(no) << no << false;
    }
    void cataloguePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, catalogue);
        QCOMPARE(CatalogueCache::isCataloguePath(path), catalogue);
    }

    // One row on each side of the limit: 24 h less 60,000 ms is still served, 24 h and 1 ms is
    // not.
    void entriesAreServedFor24Hours_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("served");
        QTest::newRow("23 h 59 min") << 24 * kHour - 60'000 << true;
        QTest::newRow("24 h and 1 ms") << 24 * kHour + 1 << false;
    }
    void entriesAreServedFor24Hours()
    {
        QFETCH(qint64, age);
        QFETCH(bool, served);
        CacheRig rig(m_service->origin());
        script("/api/home", {{"v", "old"}});
        QCOMPARE(rig.fill("/api/home"), R"({"v":"old"})");
        rig.clock.advance(age);
        script("/api/home", {{"v", "new"}});
        // Within 24 h the GET returns the old answer and fetches the new one behind it; past that
        // it waits for the network. Both ways lead to one more request, so the count below is 2
        // for either row.
        QCOMPARE(rig.get("/api/home"), served ? R"({"v":"old"})" : R"({"v":"new"})");
        QTRY_COMPARE(rig.storedAt("/api/home"), rig.clock.nowMs()); // revalidated or fetched anew
        QCOMPARE(m_service->count("/svc/api/home"), 2);
        QCOMPARE(rig.get("/api/home"), R"({"v":"new"})"); // memory now holds the fresh answer

        // At the next start an entry past its life is gone from the store.
        rig.clock.advance(24 * kHour + 1);
        // A second cache on the same storage plays the next start. The revalidation above renewed
        // the entry's time, so the full 24 h have to pass again before load() drops it.
        CatalogueCache next(rig.storage, rig.clock, ApiClient::appVersion());
        settle(next.load());
        QVERIFY(rig.prefs().keys(CatalogueCache::kEntryPrefix).isEmpty());
        QCOMPARE(next.peek(rig.url("/api/home")), std::nullopt);
    }

    void revalidationAnnouncesOnlyChanges()
    {
        CacheRig rig(m_service->origin());
        QSignalSpy announced(&rig.updates, &CatalogueUpdates::announced);
        script("/api/content/42", {{"title", "A"}});
        rig.fill("/api/content/42");
        rig.clock.advance(kHour);
        script("/api/content/42", {{"title", "A"}});
        QCOMPARE(rig.get("/api/content/42"), R"({"title":"A"})");
        // Waiting for the new time first proves that the revalidation has ended. Without it, the
        // check for no announcement could pass simply because the answer was not in yet.
        QTRY_COMPARE(rig.storedAt("/api/content/42"), rig.clock.nowMs()); // the time is rewritten
        QCOMPARE(announced.size(), 0);

        rig.clock.advance(kHour);
        script("/api/content/42", {{"title", "B"}});
        // The GET that sets off the revalidation still gets "A". The announcement is what tells
        // listeners that asking again will give "B".
        QCOMPARE(rig.get("/api/content/42"), R"({"title":"A"})");
        QTRY_COMPARE(announced.size(), 1);
        QCOMPARE(announced[0][0].toString(), "/api/content/42");
        QCOMPARE(rig.updates.lastPath(), "/api/content/42");
        QCOMPARE(rig.get("/api/content/42"), R"({"title":"B"})");
        // Reading the announced answer must not announce it a second time.
        QCOMPARE(announced.size(), 1);
    }

    void aGetDuringRevalidationIsServedStoredWithoutASecondRequest()
    {
        CacheRig rig(m_service->origin());
        script("/api/lists/public", {{"n", 1}});
        rig.fill("/api/lists/public");
        rig.clock.advance(kHour);
        script("/api/lists/public", {{"n", 2}});
        // The service keeps back its answer, so the revalidation stays open for as long as the
        // test needs.
        m_service->hold("/svc/api/lists/public");
        QCOMPARE(rig.get("/api/lists/public"), R"({"n":1})"); // answered while the network waits
        // One request from fill and one from the revalidation. The next GET must not add a third.
        QTRY_COMPARE(m_service->count("/svc/api/lists/public"), 2);
        QCOMPARE(rig.get("/api/lists/public"), R"({"n":1})");
        QCOMPARE(m_service->release("/svc/api/lists/public"), 1);
        // The macro repeats the GET until the new answer is in. The count afterwards proves that
        // none of these tries went to the network either.
        QTRY_COMPARE(rig.get("/api/lists/public"), QByteArray(R"({"n":2})"));
        QCOMPARE(m_service->count("/svc/api/lists/public"), 2);
    }

    // Quitting (the client closes) or dropping the client with a revalidation on its way ends
    // it there: nothing waits for its answer any more, and the answer, when it comes, is neither
    // stored nor announced. Under the sanitizers a revalidation left waiting shows as a leak.
    void aRevalidationInFlightEndsAtQuit_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("closed on quit") << false;
        QTest::newRow("client destroyed") << true;
    }
    void aRevalidationInFlightEndsAtQuit()
    {
        QFETCH(bool, destroyed);
        CacheRig rig(m_service->origin());
        script("/api/home", {{"v", "old"}});
        QCOMPARE(rig.fill("/api/home"), R"({"v":"old"})");
        const std::optional<qint64> storedAt = rig.storedAt("/api/home");
        QSignalSpy announced(&rig.updates, &CatalogueUpdates::announced);
        // A second client on the rig's jar, clock and cache, so that it can be closed or destroyed
        // while rig.api() stays usable for the final sync and the cache can still be inspected.
        auto client = std::make_unique<ApiClient>(ApiClient::Config{m_service->origin(), {}, testLimits()},
                                                  rig.jar, rig.clock, rig.cache.get(), &rig.updates);

        rig.clock.advance(kHour);
        script("/api/home", {{"v", "new"}});
        m_service->hold("/svc/api/home");
        const auto served = settle(client->getJson("/api/home"));
        QVERIFY(served.ok());
        QCOMPARE(dumpJson(*served.value), R"({"v":"old"})");
        QTRY_COMPARE(m_service->count("/svc/api/home"), 2); // the revalidation is out
        // The caller already has its answer, yet the revalidation counts as a shared GET in
        // flight. This is the work that has to end with the client.
        QCOMPARE(client->sharedGetsInFlight(), 1);

        if (destroyed) {
            client.reset();
        } else {
            client->close();
            QCOMPARE(client->sharedGetsInFlight(), 0);
            // A path that was not stored, so neither cache nor network may answer: a closed client
            // refuses at once and the service sees nothing.
            const auto refused = settle(client->getJson("/api/content/42"));
            QVERIFY(refused.apiError());
            QCOMPARE(refused.apiError()->message(), "Network error: the client was closed");
            QCOMPARE(m_service->count("/svc/api/content/42"), 0);
        }
        QCOMPARE(m_service->release("/svc/api/home"), 1);
        QVERIFY(syncRequests(rig.api())); // the released answer has gone out by now
        // Lets events that are still queued run, so a late write or announcement would happen
        // before the checks and not after them.
        QCoreApplication::processEvents();
        QCOMPARE(rig.storedAt("/api/home"), storedAt);
        QCOMPARE(announced.size(), 0);
    }

    void clearCacheStopsServingWhatWasStored()
    {
        CacheRig rig(m_service->origin());
        script("/api/home", {{"v", 1}});
        rig.fill("/api/home");
        // The three times are kept apart: stored at t, cleared at t + 1, fetched again at t + 2.
        // That leaves the old entry and the new one on different sides of the clear.
        rig.clock.advance(1);
        rig.api().clearCache();
        rig.clock.advance(1); // the fresh answer arrives after the refresh was asked for
        script("/api/home", {{"v", 2}});
        QCOMPARE(rig.fill("/api/home"), R"({"v":2})"); // from the network
        QCOMPARE(m_service->count("/svc/api/home"), 2);
        rig.clock.advance(121'000);
        // With the network held back, an answer can only come from what was stored after the
        // clear.
        m_service->hold("/svc/api/home");
        QCOMPARE(rig.get("/api/home"), R"({"v":2})"); // stored again, served again
        m_service->release("/svc/api/home");
    }

    void anUnreadableEntryGoesToTheNetwork()
    {
        CacheRig rig(m_service->origin());
        script("/api/home", {{"v", 1}});
        rig.fill("/api/home");
        // The text is damaged directly in the store while the index still lists the entry. The
        // failure to parse it has to count as a miss, so the GET goes to the network instead of
        // failing.
        rig.prefs().setString(CatalogueCache::kEntryPrefix + rig.url("/api/home"), "{broken");
        rig.clock.advance(121'000);
        script("/api/home", {{"v", 2}});
        QCOMPARE(rig.get("/api/home"), R"({"v":2})");
    }

    void largeStoredTextsAreParsedOnTheWorker()
    {
        CacheRig rig(m_service->origin());
        // Built by the client itself, query included, so the key of the direct put matches the one
        // the GET looks up.
        const QString url = rig.api().uri("/api/home", {{"x", "1"}}).toString(QUrl::FullyEncoded);
        settle(rig.cache->put(url, Json::array({std::string(70'000, 'x')})));
        rig.clock.advance(121'000);
        // Holding the revalidation keeps its answer out of the counter, so the one background
        // decode below is that of the stored text.
        m_service->hold("/svc/api/home");
        const int before = apiwire::backgroundDecodes();
        QCOMPARE(settle(rig.api().getJson("/api/home", {{"x", "1"}})).value->at(0).get<std::string>().size(), 70'000u);
        QCOMPARE(apiwire::backgroundDecodes() - before, 1);
        m_service->release("/svc/api/home");
    }

    void entrySizeLimit_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<bool>("kept");
        QTest::newRow("524,288") << 524'288 << true;
        QTest::newRow("524,289") << 524'289 << false;
    }
    void entrySizeLimit()
    {
        QFETCH(int, chars);
        QFETCH(bool, kept);
        CacheRig rig(m_service->origin());
        // Brackets and quotes take four characters, so 524,288 means 524,284 letters and the text
        // is exactly as long as the row says.
        const Json value = Json::array({std::string(chars - 4, 'x')}); // ["…"]
        // The result is false in both rows, so it does not tell whether the entry was kept. Only
        // peek does.
        QVERIFY(!*settle(rig.cache->put("u", value)).value);
        QCOMPARE(rig.cache->peek("u").has_value(), kept);
    }

    // Each row breaks one limit by a single entry. 65 small ones exceed 64, and five of 500,000
    // characters make 2,500,000, while four make 2,000,000 and fit under 2,097,152.
    void eviction_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("left");
        QTest::newRow("65 entries") << 65 << 100 << 64;
        QTest::newRow("over 2,097,152 characters") << 5 << 500'000 << 4;
    }
    void eviction()
    {
        QFETCH(int, entries);
        QFETCH(int, chars);
        QFETCH(int, left);
        CacheRig rig(m_service->origin());
        const Json value = Json::array({std::string(chars - 4, 'x')});
        // The first stored is re-stored last but one: it is then the second newest.
        for (int i = 0; i < entries; ++i) {
            settle(rig.cache->put(QString::number(i), value));
            // One millisecond between puts gives every entry its own time, so there is no tie
            // about which is the oldest.
            rig.clock.advance(1);
        }
        QCOMPARE(rig.prefs().keys(CatalogueCache::kEntryPrefix).size(), left);
        // The stored entries and the index have to agree: an entry left out of the index, or a row
        // without its entry, would make the two sizes differ.
        QCOMPARE(int(rig.index()["entries"].size()), left);
        QCOMPARE(rig.cache->peek("0"), std::nullopt);          // the oldest went
        QVERIFY(rig.cache->peek(QString::number(entries - 1))); // never the one just stored
        // The second oldest is still there, so no more was removed than the limit asked for.
        QVERIFY(rig.cache->peek("1"));
    }

    void anotherVersionsIndexIsDropped()
    {
        CacheRig rig(m_service->origin());
        settle(rig.cache->put("u", Json::object()));
        // The same storage opened under another app version. Loading has to remove the old entries
        // and at once write an empty index under the new version.
        CatalogueCache next(rig.storage, rig.clock, QStringLiteral("2.0.0+1"));
        settle(next.load());
        QVERIFY(rig.prefs().keys(CatalogueCache::kEntryPrefix).isEmpty());
        QCOMPARE(dumpJson(rig.index()), R"({"app":"2.0.0+1","entries":{}})");
    }

    void aLoadRacingAWriteStoresNothingAfterClear()
    {
        // A plain ClientRig, because CacheRig loads the cache when it is built and here the first
        // GET has to start the load.
        ClientRig rig(m_service->origin(), {.catalogue = true}); // not loaded yet
        script("/api/home", {{"v", 1}});
        m_service->hold("/svc/api/home");
        auto pending = captured(rig.api().getJson("/api/home")); // starts the load, goes out
        // By the time the request reaches the service the load is over, so the clear below meets a
        // loaded cache with an answer on its way.
        QTRY_COMPARE(m_service->count("/svc/api/home"), 1);
        QVERIFY(rig.cache->isLoaded());
        settle(rig.cache->clear()); // sign-out while the answer is on its way
        m_service->release("/svc/api/home");
        // Clearing the cache must not cost the caller its answer; it only keeps that answer from
        // being stored.
        QVERIFY(QCoro::waitFor(std::move(pending)).ok());
        QCOMPARE(rig.cache->peek(rig.api().uri("/api/home").toString(QUrl::FullyEncoded)), std::nullopt);
        QVERIFY((*settle(rig.storage.prefs()).value)->keys(CatalogueCache::kPrefix).isEmpty());
    }

    void clearRemovesEveryKey()
    {
        CacheRig rig(m_service->origin());
        settle(rig.cache->put("a", Json::object()));
        // An entry that the index does not know. Clearing has to go by key prefix, since a walk
        // through the index would leave this one behind.
        rig.prefs().setString(QString(CatalogueCache::kEntryPrefix) + "orphan", "{}");
        QVERIFY(!*settle(rig.cache->put("stale", Json::object(), rig.cache->generation() - 1)).value);
        settle(rig.cache->clear());
        QVERIFY(rig.prefs().keys(CatalogueCache::kPrefix).isEmpty());
        QCOMPARE(rig.cache->peek("a"), std::nullopt);
    }

    void withoutAPreferenceStoreTheCacheIsInert()
    {
        QTemporaryDir dir;
        TestClock clock;
        AppStorage::Config c = storageIn(dir.path());
        // An empty path for the preference file leaves the storage without a preference store.
        c.prefsFile.clear();
        AppStorage storage(c);
        CatalogueCache cache(storage, clock, ApiClient::appVersion());
        settle(cache.load());
        // Loading still completes, so a caller waiting for the cache is not held up. The put is
        // then dropped and not kept in memory alone.
        QVERIFY(cache.isLoaded());
        QVERIFY(!*settle(cache.put("u", Json::object())).value);
        QCOMPARE(cache.peek("u"), std::nullopt);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCatalogueCache)
#include "test_catalogue_cache.moc"
