// The library subtitles: their order, names, fit and English fallback as tables, the listing
// and the WebVTT text from the stand-in over real HTTP, and the per-title choice in a real
// preference store.

#include "support/session_rig.h"

#include "features/player/data/catalogue_subs.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;
// QTest tables carry their cells as QVariant, so StandIn::Answer must be a declared metatype
// before listingFailuresGiveNothing_data makes a column of it. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StandIn::Answer)

namespace {

// The same number is written out in the request paths, the track keys and one preference key
// below, so changing it here alone breaks those comparisons.
constexpr qint64 kTitle = 4242;

// Language and label are the same text, and the key follows from it: "ara" gives "k/ara". Without
// lastCueMs the track has no known last cue, which the fit test relies on.
CatalogueSubTrack track(const QString &language, std::optional<qint64> lastCueMs = std::nullopt)
{
    return {QStringLiteral("k/") + language, language, language, lastCueMs};
}

// Keeps the given order, so a test decides which track comes first.
QList<CatalogueSubTrack> tracksOf(const QStringList &languages)
{
    QList<CatalogueSubTrack> out;
    for (const QString &language : languages)
        out.append(track(language));
    return out;
}

// Reduces tracks to their languages, so that one comparison checks both which tracks are left and
// in what order.
QStringList languagesOf(const QList<CatalogueSubTrack> &tracks)
{
    QStringList out;
    for (const CatalogueSubTrack &t : tracks)
        out.append(t.language);
    return out;
}

} // namespace

class TestCatalogueSubs : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // QTest calls this before each test function and before each data row, so the request counts
    // below start from nothing.
    void init() { m_service->reset(); }

    void order_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("ranked, then by name")
            << QStringList{"eng-2", "fre", "en", "ara", "xx", "spa", "und"}
            << QStringList{"en", "eng-2", "ara", "fre", "spa", "und", "xx"};
        // Numbers compare as numbers: 2 comes before 10, where plain text would put "ara-10"
        // first. "per-3" stands with "fa" and ahead of "heb", so both codes count as one language.
        QTest::newRow("track numbers within a language")
            << QStringList{"ara-10", "ara-2", "ara", "fa", "heb", "per-3"}
            << QStringList{"ara", "ara-2", "ara-10", "fa", "per-3", "heb"};
        // "EN" in capitals is no code, so it falls behind "ger" instead of leading as English. The
        // texts sort by character value, which puts capitals before "b".
        QTest::newRow("texts that are no code come last, by text")
            << QStringList{"Forced", "eng", "EN", "ger", "b"}
            << QStringList{"eng", "ger", "EN", "Forced", "b"};
    }
    void order()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, ordered);
        QCOMPARE(languagesOf(orderCatalogueSubs(tracksOf(given))), ordered);
    }

    void names_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("numbered") << "ara-2" << "Arabic 2";
        QTest::newRow("Farsi") << "fa" << "Farsi";
        QTest::newRow("per is Farsi too") << "per-2" << "Farsi 2";
        QTest::newRow("alias") << "es" << "Spanish";
        QTest::newRow("three letters") << "fre" << "French";
        QTest::newRow("English") << "en" << "English";
        // A code without a known name is shown in capitals, while a text that is no code comes
        // back unchanged, as the "English SDH" row shows.
        QTest::newRow("unknown code") << "xx" << "XX";
        QTest::newRow("und") << "und" << "UND";
        QTest::newRow("not a code") << "English SDH" << "English SDH";
        QTest::newRow("upper case is not a code") << "ENG" << "ENG";
    }
    void names()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QCOMPARE(catalogueSubName(language), name);
    }

    void fit_data()
    {
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QStringList>("kept");
        // One hour is 3'600'000 ms. Track b ends exactly 60 s later and is kept, while c ends 100
        // s later and is dropped, so a last cue may run somewhat past the end. A track without a
        // last cue is kept whatever the duration.
        QTest::newRow("an hour") << qint64(3'600'000) << QStringList{"a", "b", "none"};
        // Zero and negative durations both mean unknown, and then nothing is dropped; comparing
        // against 0 would lose a, b and c.
        QTest::newRow("unknown duration") << qint64(0) << QStringList{"a", "b", "c", "none"};
        QTest::newRow("negative duration") << qint64(-5) << QStringList{"a", "b", "c", "none"};
        QTest::newRow("a short clip") << qint64(20'000) << QStringList{"none"};
    }
    void fit()
    {
        QFETCH(qint64, durationMs);
        QFETCH(QStringList, kept);
        const QList<CatalogueSubTrack> tracks{track("a", 3'659'000), track("b", 3'660'000),
                                              track("c", 3'700'000), track("none")};
        QCOMPARE(languagesOf(catalogueSubsThatFit(tracks, std::chrono::milliseconds(durationMs))), kept);
    }

    void englishFallback_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("picked"); // empty: none
        // Length decides, not position: "en" is last in the list but shorter than "eng" and
        // "eng-2".
        QTest::newRow("shortest") << QStringList{"ara", "eng-2", "eng", "en"} << "en";
        QTest::newRow("earliest among equals") << QStringList{"eng-2", "en-3", "eng-1"} << "en-3";
        QTest::newRow("numbered only") << QStringList{"eng-12", "eng-2"} << "eng-2";
        // Starting with "en" or "eng" is not enough; the whole code has to be English, otherwise
        // no track is picked.
        QTest::newRow("english is not a prefix of others") << QStringList{"engl", "enx", "ara"} << "";
        QTest::newRow("none") << QStringList{} << "";
    }
    void englishFallback()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, picked);
        const auto chosen = pickCatalogueSub(tracksOf(languages));
        // No choice becomes an empty QString, which compares equal to the empty cell in the table.
        QCOMPARE(chosen ? chosen->language : QString(), picked);
    }

    void sameLanguage_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        // A missing number and the number 0 are the same, and so are the two- and three-letter
        // codes; "eng-2" against "eng" differs by number alone.
        QTest::newRow("alias and number 0") << "en" << "eng-0" << true;
        QTest::newRow("other number") << "eng-2" << "eng" << false;
        QTest::newRow("same number") << "ara-2" << "ar-2" << true;
        QTest::newRow("Farsi forms") << "per" << "fa" << true;
        QTest::newRow("French forms") << "fra-1" << "fre-1" << true;
        QTest::newRow("different languages") << "ara" << "fas" << false;
        QTest::newRow("texts compare whole") << "English" << "English" << true;
        QTest::newRow("a text is no code") << "ENG" << "eng" << false;
    }
    void sameLanguage()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(sameCatalogueLanguage(a, b), same);
        // The answer must not depend on the order of the arguments, so each row is checked both
        // ways.
        QCOMPARE(sameCatalogueLanguage(b, a), same);
    }

    void entriesFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("track");
        QTest::addColumn<bool>("throws");
        QTest::newRow("defaults") << R"({"key":"a"})" << true << false;
        // An entry without a usable key is skipped quietly, but a field that is present with the
        // wrong kind throws. The two cases differ for the listing, which is lost as a whole when
        // an entry throws.
        QTest::newRow("no key") << R"({"language":"eng"})" << false << false;
        QTest::newRow("empty key") << R"({"key":""})" << false << false;
        QTest::newRow("not an object") << R"("a")" << false << false;
        QTest::newRow("language of the wrong kind") << R"({"key":"a","language":3})" << false << true;
        QTest::newRow("last cue of the wrong kind") << R"({"key":"a","lastCueMs":"9"})" << false << true;
    }
    void entriesFromJson()
    {
        QFETCH(QString, json);
        QFETCH(bool, track);
        QFETCH(bool, throws);
        bool threw = false;
        std::optional<CatalogueSubTrack> read;
        try {
            read = CatalogueSubTrack::fromJson(Json::parse(json.toStdString()));
        } catch (const FormatError &) {
            // Only a FormatError counts as the expected throw; another kind of exception is not
            // mistaken for it.
            threw = true;
        }
        QCOMPARE(threw, throws);
        QCOMPARE(read.has_value(), track);
        // The row with nothing but a key is recognised by its JSON, as it alone has its defaults
        // checked in full. The parentheses around the braced track keep its commas from splitting
        // the macro's arguments.
        if (read && json == QLatin1String(R"({"key":"a"})"))
            QCOMPARE(*read, (CatalogueSubTrack{"a", "und", "und", std::nullopt}));
    }

    void listingOfAFilmAndAnEpisode()
    {
        AuthRig rig(m_service->origin());
        // Signing in comes first, because without a premium session the listing is empty, as
        // listingNeedsPremium shows.
        QVERIFY(rig.signIn(kAda));
        const auto film = QCoro::waitFor(fetchCatalogueSubTracks(kTitle, std::nullopt, std::nullopt, rig.client));
        // "xx" is listed although its file is not WebVTT, so the listing says nothing about
        // whether a track's text can be used; that shows when it is fetched.
        QCOMPARE(languagesOf(film), (QStringList{"en", "eng-2", "ara", "ara-2", "fa", "fre", "spa", "und", "xx"}));
        QCOMPARE(film[0], (CatalogueSubTrack{QStringLiteral("lib/4242/film/en.vtt"), "en", "English", 58'000}));
        QCOMPARE(film[4].label, QStringLiteral("fa")); // no label: the language
        // A last cue the service does not give stays absent and does not become 0.
        QCOMPARE(film[2].lastCueMs, std::nullopt);
        QCOMPARE(film[7].key, QStringLiteral("lib/4242/film/und.vtt"));

        // The episode comes before the season in this call: 4, 2 is season 2, episode 4, as the
        // key "s2e4" and the query confirm. Swapping them compiles without complaint.
        const auto episode = QCoro::waitFor(fetchCatalogueSubTracks(kTitle, 4, 2, rig.client));
        QCOMPARE(episode.size(), film.size());
        QCOMPARE(episode[0].key, QStringLiteral("lib/4242/s2e4/en.vtt"));
        const auto requests = m_service->log(QStringLiteral("/svc/api/premium/stream/4242/catalogue-subs"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].query, QByteArray());
        QCOMPARE(requests[1].query, QByteArray("season=2&episode=4"));
    }

    void listingFailuresGiveNothing_data()
    {
        QTest::addColumn<Answer>("answer");
        // The failure is scripted for five answers, so a repeated request would meet it again and
        // not the real listing.
        QTest::newRow("server error") << Answer{.status = 500, .times = 5};
        QTest::newRow("no tracks list") << Answer{.json = Json{{"tracks", "en"}}};
        QTest::newRow("a bare list") << Answer{.json = Json::array({Json{{"key", "a"}}})};
        // The first entry is good by itself, yet the result is empty: one entry of the wrong kind
        // discards the whole list.
        QTest::newRow("an entry of the wrong kind")
            << Answer{.json = Json{{"tracks", Json::array({Json{{"key", "a"}}, Json{{"key", "b"}, {"label", 5}}})}}};
        QTest::newRow("not JSON") << Answer{.body = "<html>", .times = 5};
    }
    void listingFailuresGiveNothing()
    {
        QFETCH(Answer, answer);
        AuthRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        m_service->script(QStringLiteral("/svc/api/premium/stream/4242/catalogue-subs"), {answer});
        // Failures arrive as an empty list and not as an exception, so a caller cannot tell them
        // from a title without subtitles.
        QVERIFY(QCoro::waitFor(fetchCatalogueSubTracks(kTitle, std::nullopt, std::nullopt, rig.client)).isEmpty());
    }

    // Signed out, and then signed in as kBen, the same call gives an empty list, just as a failure
    // does.
    void listingNeedsPremium()
    {
        AuthRig rig(m_service->origin());
        QVERIFY(QCoro::waitFor(fetchCatalogueSubTracks(kTitle, std::nullopt, std::nullopt, rig.client)).isEmpty());
        QVERIFY(rig.signIn(kBen));
        QVERIFY(QCoro::waitFor(fetchCatalogueSubTracks(kTitle, std::nullopt, std::nullopt, rig.client)).isEmpty());
    }

    void webVtt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // empty: none
        QTest::newRow("listed") << "lib/4242/film/ara-2.vtt"
                                << "WEBVTT\n\n00:00:00.500 --> 00:00:02.500\nLibrary ara-2\n";
        // White space before the header does not stop the text from counting as WebVTT, and it is
        // not trimmed from the result.
        QTest::newRow("blank lines first, kept as received")
            << "lib/4242/film/fa.vtt" << "\n  \nWEBVTT\n\n00:00:00.500 --> 00:00:02.500\nLibrary fa\n";
        QTest::newRow("an episode") << "lib/4242/s1e3/en.vtt"
                                    << "WEBVTT\n\n00:00:00.500 --> 00:00:02.500\nLibrary en s1e3\n";
        QTest::newRow("not WebVTT") << "lib/4242/film/xx.vtt" << "";
        QTest::newRow("never listed") << "lib/4242/film/zz.vtt" << "";
        QTest::newRow("another title's") << "lib/77/film/en.vtt" << "";
        QTest::newRow("a path out") << "../../etc/passwd" << "";
    }
    void webVtt()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        AuthRig rig(m_service->origin());
        QVERIFY(rig.signIn(kAda));
        const auto answer = QCoro::waitFor(fetchCatalogueSubVtt(kTitle, key, rig.client));
        // The answer as received: its first cue, then more of the same.
        QCOMPARE(answer.value_or(QString()).left(text.size()), text);
        // For rows that expect no text, left(0) is empty whatever came back, so the comparison
        // above passes by itself; this line is what decides them.
        QCOMPARE(answer.has_value(), !text.isEmpty());
        const auto requests = m_service->log(QStringLiteral("/svc/api/premium/stream/4242/catalogue-subs/file"));
        // A request is expected in every row, including the keys that give no text: the client
        // passes the key on instead of judging it first.
        QVERIFY(!requests.isEmpty());
        // The slashes in the key may be percent-encoded in the query, so it is fully decoded
        // before comparing.
        QCOMPARE(requests.last().queryItems().queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded), key);
    }

    void choicePerTitle()
    {
        AuthRig rig(m_service->origin());
        PrefStore &store = storeOf(rig.storage);
        // A value under the legacy key is not carried over to a title: load still finds no choice,
        // and removes the old entry on the way.
        store.setString(QString::fromLatin1(CatalogueSubChoice::kLegacyKey), QStringLiteral("fre"));
        QCOMPARE(QCoro::waitFor(CatalogueSubChoice::load(kTitle, rig.storage)), std::nullopt);
        QVERIFY(!store.contains(QString::fromLatin1(CatalogueSubChoice::kLegacyKey)));

        settle(CatalogueSubChoice::save(kTitle, QStringLiteral("ara-2"), rig.storage));
        // The key is spelled out here, not taken from keyFor, so a change to its form fails this
        // line. Choices already stored under the old form would no longer be found.
        QCOMPARE(store.getString(QStringLiteral("qn:player:catalogueSubLang:v1:4242")), QStringLiteral("ara-2"));
        QCOMPARE(QCoro::waitFor(CatalogueSubChoice::load(kTitle, rig.storage)), QStringLiteral("ara-2"));
        QCOMPARE(QCoro::waitFor(CatalogueSubChoice::load(kTitle + 1, rig.storage)), std::nullopt);

        // An empty stored text reads as no choice, the same as a missing key.
        store.setString(CatalogueSubChoice::keyFor(kTitle + 1), QString());
        QCOMPARE(QCoro::waitFor(CatalogueSubChoice::load(kTitle + 1, rig.storage)), std::nullopt);

        // Saving an empty text removes the entry, and so does saving nullopt. "en" is saved in
        // between so that the second removal has something to remove.
        settle(CatalogueSubChoice::save(kTitle, QString(), rig.storage));
        QVERIFY(!store.contains(CatalogueSubChoice::keyFor(kTitle)));
        settle(CatalogueSubChoice::save(kTitle, QStringLiteral("en"), rig.storage));
        settle(CatalogueSubChoice::save(kTitle, std::nullopt, rig.storage));
        QVERIFY(!store.contains(CatalogueSubChoice::keyFor(kTitle)));
    }

    void withoutAStore()
    {
        QTemporaryDir dir;
        AppStorage::Config config = storageIn(dir.path());
        // With no preferences file there is no store to write to: save has to finish without
        // failing, and load reports no choice. The folder is declared before the storage and so
        // outlives it.
        config.prefsFile.clear();
        AppStorage storage(config);
        settle(CatalogueSubChoice::save(kTitle, QStringLiteral("en"), storage));
        QCOMPARE(QCoro::waitFor(CatalogueSubChoice::load(kTitle, storage)), std::nullopt);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestCatalogueSubs)
#include "test_catalogue_subs.moc"
