// The viewer's subtitle settings in a real preference store in a temporary folder: the
// language list (cleaning, seeding from the system language, the settings card's slots, the
// ranking the player picks tracks by) and its sync with the account on the stand-in; the code
// page, the look, the per-title delay and the dialogue-only switch.

#include "core/session/session_rig.h"

#include "features/player/data/subtitle_codepage_prefs.h"
#include "features/player/data/subtitle_delay_memory.h"
#include "features/player/data/subtitle_dialogue_prefs.h"
#include "features/player/data/subtitle_language_prefs.h"
#include "features/player/data/subtitle_style_prefs.h"
#include "support/test_main.h"

#include <QTest>

using Answer = StandIn::Answer;

namespace {


// Tests write this key straight into the store to plant values that save() might not let through,
// and read it back to see the raw text, a comma-separated list such as "fre,eng".
const QString kLanguagesKey = QString::fromLatin1(SubtitleLanguagePrefs::kKey);
const QString kPrefsPath = QStringLiteral("/svc/api/me/playback-prefs");

QList<Json> putBodies(StandIn &service)
{
    QList<Json> bodies;
    for (const auto &r : service.log(kPrefsPath))
        if (r.method == "PUT")
            bodies.append(r.json());
    return bodies;
}

// A storage whose preference store cannot exist.
AppStorage::Config noStore(const QString &dir)
{
    AppStorage::Config c = storageIn(dir);
    // Clearing only the prefs file leaves the rest of the configuration as storageIn() built it,
    // so a test that uses it sees the effect of the absent store alone.
    c.prefsFile.clear();
    return c;
}

} // namespace

class TestSubtitlePrefs : public QObject
{
    Q_OBJECT

private:
    // Created once for the whole run and shared by all tests, so its state must be reset between
    // them.
    std::unique_ptr<StandIn> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<StandIn>(); }
    // Qt Test calls init() before every data row as well as every plain test. The exact PUT counts
    // below depend on this, because a push logged by an earlier row would otherwise be counted
    // again.
    void init() { m_service->reset(); }

    // "en" and "eng" are the same language and collapse into one "eng", "ara-2" loses its suffix,
    // and "xx" and "und" are dropped. Two usable codes remain, so the German system language adds
    // nothing.
    void storedListIsCleaned()
    {
        SessionRig rig(m_service->origin());
        storeOf(rig.storage).setString(kLanguagesKey, QStringLiteral("en,eng,ara-2,xx,und"));
        QCOMPARE(QCoro::waitFor(SubtitleLanguagePrefs::load(rig.storage, QStringLiteral("de"))),
                 (QStringList{"eng", "ara"}));
    }

    // Without a usable stored list the seed is the system language in its three-letter form
    // followed by English. The "-" marker is needed because an empty string is itself a stored
    // value with its own row.
    void seeding_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("Hebrew system") << "-" << "he" << QStringList{"heb", "eng"};
        QTest::newRow("German system") << "-" << "de" << QStringList{"ger", "eng"};
        // English would be both the system language and the fallback; it must appear once.
        QTest::newRow("English system") << "-" << "en" << QStringList{"eng"};
        QTest::newRow("Arabic system") << "-" << "ar" << QStringList{"ara", "eng"};
        // Amharic is missing from the offered languages, as offeredLanguages() checks, so only the
        // English fallback is left.
        QTest::newRow("a language not offered") << "-" << "am" << QStringList{"eng"};
        QTest::newRow("no language") << "-" << "C" << QStringList{"eng"};
        // Cleaning removes both codes, and a list that ends up empty is treated like one never
        // stored: "he" gives "heb", then "eng".
        QTest::newRow("nothing usable stored") << "xx,und" << "he" << QStringList{"heb", "eng"};
        QTest::newRow("an empty list stored") << "" << "de" << QStringList{"ger", "eng"};
    }
    void seeding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, system);
        QFETCH(QStringList, languages);
        SessionRig rig(m_service->origin());
        if (stored != QLatin1String("-"))
            storeOf(rig.storage).setString(kLanguagesKey, stored);
        QCOMPARE(QCoro::waitFor(SubtitleLanguagePrefs::load(rig.storage, system)), languages);
        // The seeded list is not written back.
        const auto after = storeOf(rig.storage).getString(kLanguagesKey);
        // Only the presence of the key is compared. If load() saved its seed, the key would appear
        // in the "-" rows and a guess from the system language would look like the viewer's
        // choice.
        QCOMPARE(after.has_value(), stored != QLatin1String("-"));
    }

    void systemLanguageIsACurrentCode()
    {
        // Whatever the machine runs in, the toolkit's answer is a code, never a name.
        const QString code = SubtitleLanguagePrefs::systemUiLanguage();
        // The code depends on the machine that runs the test, so nothing more exact than a
        // non-empty answer can be required here.
        QVERIFY(!code.isEmpty());
        // "iw" and "in" are the withdrawn codes for Hebrew and Indonesian. Qt has to turn them
        // into "he" and "id", the current forms; the seeding rows above use "he" for a Hebrew
        // system.
        QCOMPARE(QLocale::languageToCode(QLocale(QStringLiteral("iw")).language()), QStringLiteral("he"));
        QCOMPARE(QLocale::languageToCode(QLocale(QStringLiteral("in")).language()), QStringLiteral("id"));
    }

    void withoutAStoreLoadsSeedAndSavesNothing()
    {
        QTemporaryDir dir;
        AppStorage storage(noStore(dir.path()));
        // The rig supplies only the signed-in client. Every call below gets the separate storage
        // without a store, never rig.storage.
        SessionRig rig(m_service->origin());
        // Signing in rules out a missing account as the reason why no push is seen at the end.
        QVERIFY(rig.signIn(kAda));
        QCOMPARE(QCoro::waitFor(SubtitleLanguagePrefs::load(storage, QStringLiteral("he"))),
                 (QStringList{"heb", "eng"}));
        // The push is asked for with true, yet without a store the list must not reach the account
        // either.
        QCoro::waitFor(SubtitleLanguagePrefs::save({"fre"}, true, storage, rig.client));
        QCOMPARE(QCoro::waitFor(SubtitleCodepagePrefs::load(storage)), QStringLiteral("auto"));
        QCOMPARE(QCoro::waitFor(SubtitleStylePrefs::load(storage)), SubtitleStyle::defaults());
        QCoro::waitFor(SubtitleStylePrefs::save(SubtitleStyle::defaults().copyWith(20.0), storage));
        QCOMPARE(QCoro::waitFor(SubtitleDelayMemory::load(42, storage)), 0.0);
        QCoro::waitFor(SubtitleDelayMemory::save(42, 2.0, storage));
        QCOMPARE(QCoro::waitFor(SubtitleDialoguePrefs::load(storage)), false);
        QCoro::waitFor(SubtitleDialoguePrefs::save(true, storage));
        // An absent request cannot be polled for, so the test gives a late push 200 ms to show up
        // before checking that there is none.
        QTest::qWait(200);
        QVERIFY(putBodies(*m_service).isEmpty()); // nothing written, nothing pushed
    }

    void savePushesTheList()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kBen));
        QCoro::waitFor(SubtitleLanguagePrefs::save({"fre", "eng"}, true, rig.storage, rig.client));
        QCOMPARE(storeOf(rig.storage).getString(kLanguagesKey), QStringLiteral("fre,eng"));
        // save() may return before its PUT has reached the service, so the count is polled instead
        // of read once.
        QTRY_COMPARE(putBodies(*m_service).size(), 1);
        QVERIFY(putBodies(*m_service).first() == (Json{{"subtitleLanguages", "fre,eng"}}));
        QVERIFY(m_service->control("GET", "/__control/playback-prefs?user=u-ben")["prefs"]["subtitleLanguages"]
                == Json("fre,eng"));

        // With false the list is stored on the device only. The count must stay at 1, the PUT from
        // the first save.
        QCoro::waitFor(SubtitleLanguagePrefs::save({"ita"}, false, rig.storage, rig.client));
        QCOMPARE(storeOf(rig.storage).getString(kLanguagesKey), QStringLiteral("ita"));
        QTest::qWait(200);
        QCOMPARE(putBodies(*m_service).size(), 1);
    }

    void pushFailureIsIgnored()
    {
        SessionRig rig(m_service->origin()); // signed out: 401
        // An exception from save() would come out of waitFor() and fail the test, so returning
        // normally is part of the check. The refused PUT is still logged, and the local list stays
        // as saved.
        QCoro::waitFor(SubtitleLanguagePrefs::save({"fre"}, true, rig.storage, rig.client));
        QTRY_COMPARE(putBodies(*m_service).size(), 1);
        QCOMPARE(storeOf(rig.storage).getString(kLanguagesKey), QStringLiteral("fre"));
    }

    void syncFromServer_data()
    {
        QTest::addColumn<QString>("account");   // "": signed out
        // 500 scripts a failing service, while 200 scripts a successful reply whose JSON is an
        // array where an object is expected.
        QTest::addColumn<int>("failStatus");    // 0: the service answers
        QTest::addColumn<QString>("storedAfter"); // "-": nothing stored
        QTest::addColumn<QStringList>("loaded");
        QTest::addColumn<QString>("pushed");    // "-": nothing pushed
        // Locally "fre" is stored before each sync, except in the seeded row.
        QTest::newRow("the account's list wins") << "ada" << 0 << "ara,eng" << QStringList{"ara", "eng"} << "-";
        // An account list that exists but is empty still wins: "fre" is overwritten with an empty
        // string, the key stays, and the next load seeds "ger,eng" from the "de" system language.
        QTest::newRow("an empty account list empties the local one")
            << "ben" << 0 << "" << QStringList{"ger", "eng"} << "-";
        // This account has no list at all, unlike the empty one above, so the local "fre" is kept
        // and uploaded.
        QTest::newRow("no prefs: the local list goes up") << "cleo" << 0 << "fre" << QStringList{"fre"} << "fre";
        // A failed read says nothing about what the account holds. Pushing here could overwrite a
        // list the client never saw, so neither side may change.
        QTest::newRow("service failure: local list untouched") << "ada" << 500 << "fre" << QStringList{"fre"} << "-";
        QTest::newRow("signed out: local list untouched") << "" << 0 << "fre" << QStringList{"fre"} << "-";
        QTest::newRow("not an object: local list untouched") << "ada" << 200 << "fre" << QStringList{"fre"} << "-";
    }
    void syncFromServer()
    {
        QFETCH(QString, account);
        QFETCH(int, failStatus);
        QFETCH(QString, storedAfter);
        QFETCH(QStringList, loaded);
        QFETCH(QString, pushed);
        SessionRig rig(m_service->origin());
        if (account == QLatin1String("ada"))
            QVERIFY(rig.signIn(kAda));
        else if (account == QLatin1String("ben"))
            QVERIFY(rig.signIn(kBen));
        else if (account == QLatin1String("cleo"))
            QVERIFY(rig.signIn(kCleo));
        // Written directly to the store and not through save(), so that any PUT in the log comes
        // from the sync.
        storeOf(rig.storage).setString(kLanguagesKey, QStringLiteral("fre"));
        if (failStatus == 500)
            m_service->script(kPrefsPath, {Answer{.status = 500, .times = 3}}, "GET");
        else if (failStatus == 200)
            m_service->script(kPrefsPath, {Answer{.json = Json::array({"ara"})}}, "GET");

        QCoro::waitFor(SubtitleLanguagePrefs::syncFromServer(rig.client, rig.storage, QStringLiteral("de")));
        const auto stored = storeOf(rig.storage).getString(kLanguagesKey);
        // An absent key reads as "-" and a stored empty list as "", which keeps the two apart in
        // the row where the account's list is empty.
        QCOMPARE(stored.value_or(QStringLiteral("-")), storedAfter);
        QCOMPARE(QCoro::waitFor(SubtitleLanguagePrefs::load(rig.storage, QStringLiteral("de"))), loaded);
        if (pushed == QLatin1String("-")) {
            QTest::qWait(200);
            QVERIFY(putBodies(*m_service).isEmpty());
        } else {
            QTRY_COMPARE(putBodies(*m_service).size(), 1);
            QVERIFY(putBodies(*m_service).first() == (Json{{"subtitleLanguages", pushed.toStdString()}}));
        }
    }

    // With no local key the sync uploads what load() would return for a Hebrew system, "heb,eng".
    // The account receives the seed although the device does not store it.
    void syncPushesTheSeededListWhenNothingIsStored()
    {
        SessionRig rig(m_service->origin());
        QVERIFY(rig.signIn(kCleo));
        QCoro::waitFor(SubtitleLanguagePrefs::syncFromServer(rig.client, rig.storage, QStringLiteral("he")));
        QTRY_COMPARE(putBodies(*m_service).size(), 1);
        QVERIFY(putBodies(*m_service).first() == (Json{{"subtitleLanguages", "heb,eng"}}));
        QVERIFY(!storeOf(rig.storage).getString(kLanguagesKey)); // the seed stays unstored
    }

    // Slots run from 0 to 2 in order of preference, and an empty code clears a slot. The result
    // holds no gaps, no repeats and no more than three languages.
    void subtitleLanguagesWith_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("result");
        // Slot 1 takes "eng", which replaces "ara" and repeats slot 0, so a single "eng" is left.
        QTest::newRow("a language stands in one slot") << QStringList{"eng", "ara"} << 1 << "eng" << QStringList{"eng"};
        QTest::newRow("the first slot cannot be cleared") << QStringList{"eng", "ara"} << 0 << "" << QStringList{"eng", "ara"};
        QTest::newRow("third slot") << QStringList{"eng", "ara"} << 2 << "fre" << QStringList{"eng", "ara", "fre"};
        QTest::newRow("clearing the second") << QStringList{"eng", "ara"} << 1 << "" << QStringList{"eng"};
        QTest::newRow("replacing the first") << QStringList{"eng", "ara"} << 0 << "heb" << QStringList{"heb", "ara"};
        // An index outside 0 to 2 returns the list unchanged; it neither appends nor fails.
        QTest::newRow("slot out of range") << QStringList{"eng"} << 3 << "fre" << QStringList{"eng"};
        QTest::newRow("negative slot") << QStringList{"eng"} << -1 << "fre" << QStringList{"eng"};
        // Replacing slot 1 gives eng, ita, fre, ger, and the fourth entry is cut off.
        QTest::newRow("beyond the third is dropped")
            << QStringList{"eng", "ara", "fre", "ger"} << 1 << "ita" << QStringList{"eng", "ita", "fre"};
        // Slot 1 is empty here, so "fre" set in slot 2 moves up to index 1.
        QTest::newRow("third slot of a short list") << QStringList{"eng"} << 2 << "fre" << QStringList{"eng", "fre"};
    }
    void subtitleLanguagesWith()
    {
        QFETCH(QStringList, languages);
        QFETCH(int, slot);
        QFETCH(QString, code);
        QFETCH(QStringList, result);
        // The leading :: is required: inside the class the plain name finds this test method,
        // which hides the free function under test.
        QCOMPARE(::subtitleLanguagesWith(languages, slot, code), result);
    }

    void pickByLanguage_data()
    {
        QTest::addColumn<QStringList>("tracks");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<int>("index");
        // The wanted list is searched in its own order, so "ara" at track 1 beats "en" at track 0
        // even though English is wanted too.
        QTest::newRow("wanted order decides") << QStringList{"en", "ara"} << QStringList{"ara", "eng"} << 1;
        // "eng-2" and "en" both count as "eng"; the lower track index, 1, is taken although the
        // later code is the plainer one.
        QTest::newRow("earliest track of a language") << QStringList{"fre", "eng-2", "en"} << QStringList{"eng"} << 1;
        QTest::newRow("no match") << QStringList{"fre"} << QStringList{"eng"} << -1;
        QTest::newRow("no tracks") << QStringList{} << QStringList{"eng"} << -1;
        QTest::newRow("names match too") << QStringList{"und", "Arabic"} << QStringList{"ara"} << 1;
    }
    void pickByLanguage()
    {
        QFETCH(QStringList, tracks);
        QFETCH(QStringList, wanted);
        QFETCH(int, index);
        QCOMPARE(::pickByLanguage(tracks, wanted), index);
    }

    // The rank is the lowest position in the wanted list that any of the languages reaches, so
    // smaller is better. With no match it is the length of the wanted list, here 2, which sorts
    // after every real match.
    void bestLanguageRank_data()
    {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<int>("rank");
        QTest::newRow("no wanted language") << QStringList{"fre"} << QStringList{"eng", "ara"} << 2;
        QTest::newRow("second wanted") << QStringList{"fre", "ar"} << QStringList{"eng", "ara"} << 1;
        // "ara" reaches rank 1 and "en-US" counts as "eng" with rank 0; the better of the two is
        // returned, whatever their order.
        QTest::newRow("first wanted") << QStringList{"ara", "en-US"} << QStringList{"eng", "ara"} << 0;
        QTest::newRow("empty ranks last") << QStringList{} << QStringList{"eng", "ara"} << 2;
    }
    void bestLanguageRank()
    {
        QFETCH(QStringList, languages);
        QFETCH(QStringList, wanted);
        QFETCH(int, rank);
        QCOMPARE(::bestLanguageRank(languages, wanted), rank);
    }

    void offeredLanguages()
    {
        QCOMPARE(stockedSubtitleLanguages().size(), 91);
        // "per" is the bibliographic ISO 639-2 code for Persian and "isl" the terminological one
        // for Icelandic. The list mixes the two forms, so converting it to either one would break
        // these lookups.
        QVERIFY(stockedSubtitleLanguages().contains(QStringLiteral("per")));
        QVERIFY(stockedSubtitleLanguages().contains(QStringLiteral("isl")));
        QVERIFY(!stockedSubtitleLanguages().contains(QStringLiteral("amh")));
        const auto &options = subtitleLanguageOptions();
        QCOMPARE(options.size(), 91);
        // The options are ordered by display name and not by code, running from Abkhazian to
        // Welsh.
        QCOMPARE(options.first(), (QPair<QString, QString>{"abk", "Abkhazian"}));
        QCOMPARE(options.last(), (QPair<QString, QString>{"wel", "Welsh"}));
        QStringList names;
        for (const auto &o : options)
            names.append(o.second);
        const qsizetype sami = names.indexOf(QStringLiteral("Northern Sami"));
        // Stops here if the name is missing, since mid() with -1 would otherwise report a
        // misleading mismatch.
        QVERIFY(sami >= 0);
        // The four neighbours pin the order inside the list: by name, with plain "Norwegian" ahead
        // of its two longer forms.
        QCOMPARE(names.mid(sami, 4), (QStringList{"Northern Sami", "Norwegian", "Norwegian Bokmål", "Norwegian Nynorsk"}));
    }

    void codepage_data()
    {
        QTest::addColumn<QString>("stored"); // "-": nothing stored
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("property");
        QTest::newRow("nothing stored") << "-" << "auto" << "auto";
        // The lookup is case-sensitive: "CP1256" is not taken for "cp1256" and falls back to
        // "auto".
        QTest::newRow("upper case is unknown") << "CP1256" << "auto" << "auto";
        // A chosen code page gets a leading "+" in the player property, while "auto" is passed on
        // bare.
        QTest::newRow("cp1256") << "cp1256" << "cp1256" << "+cp1256";
        QTest::newRow("utf-8") << "utf-8" << "utf-8" << "+utf-8";
        QTest::newRow("unknown") << "latin9" << "auto" << "auto";
    }
    void codepage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        QFETCH(QString, property);
        ClientRig rig(m_service->origin());
        if (stored != QLatin1String("-"))
            storeOf(rig.storage).setString(QString::fromLatin1(SubtitleCodepagePrefs::kKey), stored);
        const QString value = QCoro::waitFor(SubtitleCodepagePrefs::load(rig.storage));
        QCOMPARE(value, loaded);
        // The property is built from the loaded value, not the stored text, so an unknown name
        // such as "latin9" has already become "auto" by then.
        QCOMPARE(subCodepageProperty(value), property);
    }

    void codepageSaveKeepsKnownValuesOnly()
    {
        ClientRig rig(m_service->origin());
        const QString key = QString::fromLatin1(SubtitleCodepagePrefs::kKey);
        QCoro::waitFor(SubtitleCodepagePrefs::save(QStringLiteral("cp1251"), rig.storage));
        QCOMPARE(storeOf(rig.storage).getString(key), QStringLiteral("cp1251"));
        // "utf-8" is known but "UTF-8" is not. The save still writes, replacing the earlier
        // "cp1251" with "auto" and not leaving the old choice in place.
        QCoro::waitFor(SubtitleCodepagePrefs::save(QStringLiteral("UTF-8"), rig.storage));
        QCOMPARE(storeOf(rig.storage).getString(key), QStringLiteral("auto"));
        QCOMPARE(subtitleCodepages().size(), 9);
        QCOMPARE(subtitleCodepages().first().second, QStringLiteral("Detect automatically"));
    }

    // The rows show the limits applied on load: size 16 to 52, background opacity 0 to 1 and lift
    // 0 to 180. A colour is not moved to a near one; if it is not in the palette, as with black in
    // the first row, it becomes white.
    void styleLimits_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("background");
        QTest::addColumn<double>("lift");
        QTest::addColumn<qint64>("color");
        QTest::addColumn<double>("sizeLoaded");
        QTest::addColumn<double>("backgroundLoaded");
        QTest::addColumn<double>("liftLoaded");
        QTest::addColumn<qint64>("colorLoaded");
        QTest::newRow("too large, too low") << 80.0 << 1.5 << -5.0 << qint64(0xFF000000) << 52.0 << 1.0 << 0.0
                                            << qint64(0xFFFFFFFF);
        QTest::newRow("too small, too high") << 4.0 << -0.2 << 400.0 << qint64(0xFF5AB8FF) << 16.0 << 0.0 << 180.0
                                             << qint64(0xFF5AB8FF);
        QTest::newRow("in range") << 40.0 << 0.5 << 24.0 << qint64(0xFFFF5252) << 40.0 << 0.5 << 24.0
                                  << qint64(0xFFFF5252);
        // The low 32 bits of 0x1FFFF5252 are 0xFFFF5252, a palette colour. The stored number must
        // be compared at full width, because narrowing it first would let this value pass as that
        // colour.
        QTest::newRow("a palette colour beyond 32 bits") << 34.0 << 0.7 << 0.0 << qint64(0x1FFFF5252LL) << 34.0 << 0.7
                                                         << 0.0 << qint64(0xFFFFFFFF);
    }
    void styleLimits()
    {
        QFETCH(double, size);
        QFETCH(double, background);
        QFETCH(double, lift);
        QFETCH(qint64, color);
        QFETCH(double, sizeLoaded);
        QFETCH(double, backgroundLoaded);
        QFETCH(double, liftLoaded);
        QFETCH(qint64, colorLoaded);
        ClientRig rig(m_service->origin());
        PrefStore &store = storeOf(rig.storage);
        // The values go in under their separate keys, without save(), so that load() alone has to
        // deal with them.
        store.setDouble(QString::fromLatin1(SubtitleStylePrefs::kSizeKey), size);
        store.setDouble(QString::fromLatin1(SubtitleStylePrefs::kBackgroundKey), background);
        store.setDouble(QString::fromLatin1(SubtitleStylePrefs::kLiftKey), lift);
        store.setInt(QString::fromLatin1(SubtitleStylePrefs::kColorKey), color);
        const SubtitleStyle style = QCoro::waitFor(SubtitleStylePrefs::load(rig.storage));
        QCOMPARE(style.fontSize, sizeLoaded);
        QCOMPARE(style.backgroundOpacity, backgroundLoaded);
        QCOMPARE(style.lift, liftLoaded);
        QCOMPARE(qint64(style.color), colorLoaded);
    }

    void styleDefaultsAndRoundTrip()
    {
        ClientRig rig(m_service->origin());
        QCOMPARE(QCoro::waitFor(SubtitleStylePrefs::load(rig.storage)), SubtitleStyle::defaults());
        QCOMPARE(SubtitleStyle::defaults().fontSize, 34.0);
        QCOMPARE(SubtitleStyle::defaults().backgroundOpacity, 0.7);
        QCOMPARE(SubtitleStyle::defaults().color, 0xFFFFFFFFu);
        QCOMPARE(subtitleColors().size(), 9);

        // An argument of std::nullopt keeps the current value, so the background stays at 0.7
        // while size, lift and colour change. All of them are within the limits, which is why the
        // loaded style can equal the saved one.
        const SubtitleStyle style = SubtitleStyle::defaults().copyWith(28.0, std::nullopt, 12.0, subtitleColors()[2]);
        QCOMPARE(style.backgroundOpacity, 0.7);
        QCoro::waitFor(SubtitleStylePrefs::save(style, rig.storage));
        QCOMPARE(QCoro::waitFor(SubtitleStylePrefs::load(rig.storage)), style);
        // Saved as given; only the load limits.
        QCoro::waitFor(SubtitleStylePrefs::save(style.copyWith(99.0), rig.storage));
        QCOMPARE(storeOf(rig.storage).getDouble(QString::fromLatin1(SubtitleStylePrefs::kSizeKey)), 99.0);
        QCOMPARE(QCoro::waitFor(SubtitleStylePrefs::load(rig.storage)).fontSize, 52.0);
    }

    void delay_data()
    {
        QTest::addColumn<double>("saved");
        QTest::addColumn<bool>("keyKept");
        QTest::addColumn<double>("loaded");
        // Zero is also what load() returns for a title with no key, so nothing is lost by removing
        // the entry.
        QTest::newRow("zero removes the key") << 0.0 << false << 0.0;
        QTest::newRow("in range") << -1.25 << true << -1.25;
        QTest::newRow("limited when saved") << -15.0 << true << -10.0;
    }
    void delay()
    {
        QFETCH(double, saved);
        QFETCH(bool, keyKept);
        QFETCH(double, loaded);
        ClientRig rig(m_service->origin());
        const QString key = SubtitleDelayMemory::keyFor(42);
        QCOMPARE(key, QStringLiteral("player.subtitle.delay.42"));
        // A delay of 3.0 is already there, so the zero row proves that saving removes a key, and
        // the other rows that it overwrites one.
        storeOf(rig.storage).setDouble(key, 3.0);
        QCoro::waitFor(SubtitleDelayMemory::save(42, saved, rig.storage));
        QCOMPARE(storeOf(rig.storage).contains(key), keyKept);
        QCOMPARE(QCoro::waitFor(SubtitleDelayMemory::load(42, rig.storage)), loaded);
        // Each title has its own key, so saving for 42 leaves 43 without a delay.
        QCOMPARE(QCoro::waitFor(SubtitleDelayMemory::load(43, rig.storage)), 0.0);
    }

    void storedDelayIsLimitedOnLoad()
    {
        ClientRig rig(m_service->origin());
        // Bypasses save() to plant a value beyond the range. 12.5 has to come back as 10.0, which
        // together with the -15 row above gives a range of -10 to 10.
        storeOf(rig.storage).setDouble(SubtitleDelayMemory::keyFor(7), 12.5);
        QCOMPARE(QCoro::waitFor(SubtitleDelayMemory::load(7, rig.storage)), 10.0);
    }

    void dialogueOnly()
    {
        ClientRig rig(m_service->origin());
        // With nothing stored the switch is off, so the true read back below can only come from
        // the save.
        QCOMPARE(QCoro::waitFor(SubtitleDialoguePrefs::load(rig.storage)), false);
        QCoro::waitFor(SubtitleDialoguePrefs::save(true, rig.storage));
        QCOMPARE(QCoro::waitFor(SubtitleDialoguePrefs::load(rig.storage)), true);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would not be linked in.
QUINTARO_TEST_GUILESS_MAIN(TestSubtitlePrefs)
#include "test_subtitle_prefs.moc"
