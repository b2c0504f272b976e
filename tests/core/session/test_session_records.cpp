// The session's records: the signed-in user, mark changes, resume entries and the progress
// records exchanged with the service.

#include "core/session/auth_user.h"
#include "core/session/continue_entry.h"
#include "core/session/interaction.h"
#include "core/session/interaction_events.h"
#include "core/session/playback_progress_sync.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Lets the tests pass raw string literals directly. The table-driven tests keep their JSON as
// QByteArray and call parseJson themselves.
Json parsed(const char *text)
{
    return parseJson(QByteArray(text));
}

} // namespace

// Plain value tests that need no service. Most conversions are checked by feeding in JSON text and
// comparing fields, or by dumping a record and comparing the exact text, so key order and omitted
// keys count too. A function ending in _data fills the table for the test of the same name, which
// Qt then runs once per row. The rules differ by source: stored entries, service items and the
// signed-in user each treat a value of the wrong kind in their own way.
class TestSessionRecords : public QObject
{
    Q_OBJECT

private slots:
    void authUserReadsTheSessionAnswer()
    {
        // The id arrives as a number and is kept as text. The answer leaves out several settings
        // on purpose, so that the checks below can show their defaults.
        const AuthUser user = AuthUser::fromJson(parsed(R"({"id": 42, "displayUsername": "ada_l",
            "email": "ada@example.test", "isPremium": true, "role": 7, "privacyLikes": "nobody"})"));
        QCOMPARE(user.id, QStringLiteral("42"));
        QCOMPARE(user.name, QStringLiteral("ada_l")); // no "name": the display username
        QCOMPARE(user.username, std::optional(QStringLiteral("ada_l")));
        QCOMPARE(user.email, std::optional(QStringLiteral("ada@example.test")));
        QVERIFY(user.isPremium);
        QVERIFY(!user.role); // a role that is no text counts as absent
        QVERIFY(!user.isAdmin());
        // From here the keys are missing from the answer: a verified address and trailer autoplay
        // default to on, watched and reviews to "everyone", and the watchlist to the narrower
        // "friends".
        QVERIFY(user.emailVerified);
        QVERIFY(user.trailerAutoplay);
        QCOMPARE(user.privacyWatched, QStringLiteral("everyone"));
        QCOMPARE(user.privacyReviews, QStringLiteral("everyone"));
        QCOMPARE(user.privacyWatchlist, QStringLiteral("friends"));
        QCOMPARE(user.privacyLikes, QStringLiteral("nobody"));
        QCOMPARE(user.handle(), QStringLiteral("@ada_l"));
        // The first letter of the name, "ada_l", in upper case.
        QCOMPARE(user.initial(), QStringLiteral("A"));

        // A null reads like a missing key and does not throw. With nothing to take a letter from,
        // the initial becomes a question mark.
        const AuthUser bare = AuthUser::fromJson(parsed(R"({"id": "u1", "name": null, "username": null})"));
        QCOMPARE(bare.name, QString());
        QCOMPARE(bare.initial(), QStringLiteral("?"));
        QCOMPARE(bare.handle(), QString()); // no username: the name
    }

    // A missing or null value is tolerated, but one of the wrong kind makes the whole read fail.
    // The role is the exception, as the test above shows with its 7.
    void authUserFailsOnAValueOfTheWrongKind_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("isPremium as text") << QByteArray(R"({"isPremium": "true"})");
        QTest::newRow("emailVerified as number") << QByteArray(R"({"emailVerified": 1})");
        QTest::newRow("name as number") << QByteArray(R"({"name": 5})");
        // With no "name" in the record the display username is the key chosen for the name, and
        // its kind is then checked just as strictly.
        QTest::newRow("chosen fallback name key") << QByteArray(R"({"displayUsername": []})");
        QTest::newRow("email as object") << QByteArray(R"({"email": {}})");
        QTest::newRow("privacy as bool") << QByteArray(R"({"privacyWatched": false})");
        // The date must be text, so a numeric timestamp is refused. Text that is no date is
        // accepted and merely gives no label, as the next table shows.
        QTest::newRow("createdAt as number") << QByteArray(R"({"createdAt": 1700000000})");
    }
    void authUserFailsOnAValueOfTheWrongKind()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(FormatError, AuthUser::fromJson(parseJson(json)));
    }

    // The role column covers how admin is recognised: the text may list several roles separated by
    // commas, spaces and letter case do not matter, and a role must match as a whole, so
    // "administrator" does not count.
    void adminRoleAndMemberSince_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("admin among roles, UTC instant")
            << "editor, Admin" << true << "2024-03-05T10:00:00Z" << "March 2024";
        // 23:30 at five hours behind UTC is 04:30 on 1 January in UTC, so both the month and the
        // year move on.
        QTest::newRow("offset read in UTC") << "admin" << true << "2024-12-31T23:30:00-05:00" << "January 2025";
        QTest::newRow("fraction of a second") << "user" << false << "2023-07-20T16:45:00.123Z" << "July 2023";
        // Ten past midnight on the first of the month would slip into January under a shift to the
        // west. The label stays in February because a time without a zone is not converted.
        QTest::newRow("no zone: as written") << "administrator" << false << "2022-02-01T00:10:00" << "February 2022";
        QTest::newRow("not a date") << "" << false << "last spring" << "";
    }
    void adminRoleAndMemberSince()
    {
        QFETCH(QString, role);
        QFETCH(bool, admin);
        QFETCH(QString, createdAt);
        QFETCH(QString, label);
        Json json = Json::object();
        json["role"] = role.toStdString();
        json["createdAt"] = createdAt.toStdString();
        const AuthUser user = AuthUser::fromJson(json);
        QCOMPARE(user.isAdmin(), admin);
        // An unreadable date gives no label at all; value_or turns that into the empty text the
        // table can hold.
        QCOMPARE(user.memberSinceLabel().value_or(QString()), label);
    }

    void copyWithReplacesOnlyTheGivenSettings()
    {
        const AuthUser user = AuthUser::fromJson(parsed(R"({"id": "u1", "name": "Ada", "email": "a@x.test"})"));
        // A setting left unset in Changes means "keep the current value", so just the two assigned
        // below may differ in the copy.
        AuthUser::Changes changes;
        changes.trailerAutoplay = false;
        changes.privacyLikes = QStringLiteral("everyone");
        const AuthUser edited = user.copyWith(changes);
        // Autoplay was missing from the JSON and had defaulted to on, so false can only come from
        // the change.
        QVERIFY(!edited.trailerAutoplay);
        QCOMPARE(edited.privacyLikes, QStringLiteral("everyone"));
        QCOMPARE(edited.privacyWatchlist, user.privacyWatchlist);
        QCOMPARE(edited.email, user.email);
        QCOMPARE(edited.id, user.id);
    }

    void interactionTexts()
    {
        QCOMPARE(toString(Interaction::watched), QStringLiteral("Interaction.watched"));
        QCOMPARE(pathWord(Interaction::watchlist), QStringLiteral("watchlist"));
        // After the kind and the id, the three flags are active, settled and rollback. The first
        // always appears in the text; the other two add a word when set and are left out when not.
        QCOMPARE((InteractionChange{Interaction::watched, 42, true, true, false}).toString(),
                 QStringLiteral("InteractionChange(watched, 42, active: true, settled)"));
        QCOMPARE((InteractionChange{Interaction::watchlist, 7, true, false, true}).toString(),
                 QStringLiteral("InteractionChange(watchlist, 7, active: true, rollback)"));
        QCOMPARE((InteractionChange{Interaction::liked, 1, false, false, false}).toString(),
                 QStringLiteral("InteractionChange(liked, 1, active: false)"));
    }

    // The serial exists because last() alone cannot reveal a repeat: after two equal announcements
    // it holds the same value, while the serial has gone from 1 to 2.
    void eventsNotifyEveryAnnouncementAndReload()
    {
        InteractionEvents events;
        QSignalSpy changed(&events, &InteractionEvents::changed);
        const InteractionChange change{Interaction::liked, 3, true, false, false};
        events.announce(change);
        events.announce(change); // equal changes in a row still notify
        QCOMPARE(changed.count(), 2);
        QCOMPARE(events.serial(), 2);
        QCOMPARE(events.last(), std::optional(change));
        events.wholesale();
        // A reload also raises the serial but clears the last change, so a listener can tell
        // "reread everything" from a change to one title.
        QCOMPARE(events.serial(), 3);
        QCOMPARE(events.last(), std::nullopt);
    }

    // The time left is rounded to whole minutes and then split into hours and minutes. Nothing
    // left gives no label.
    void remainingLabel_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing left") << 0 << "";
        // 29 seconds would round to zero minutes; the label does not go below one minute while
        // something is left.
        QTest::newRow("29 s") << 29 << "1m left";
        QTest::newRow("90 s: halves away from zero") << 90 << "2m left";
        // 59.98 minutes round to 60, which must read as an hour and not as "60m". The zero minutes
        // are left out.
        QTest::newRow("3,599 s") << 3599 << "1h left";
        QTest::newRow("3,600 s") << 3600 << "1h left";
        // 61.5 minutes round up to 62, hence one hour and two minutes.
        QTest::newRow("3,690 s") << 3690 << "1h 2m left";
    }
    void remainingLabel()
    {
        QFETCH(int, left);
        QFETCH(QString, label);
        ContinueEntry entry;
        entry.duration = 7200;
        // The label is computed from duration minus position, so the wanted remainder is set up by
        // placing the position that far from the end.
        entry.position = 7200 - left;
        QCOMPARE(entry.remainingLabel(), label);
    }

    void entryProgressAndEpisodeProgress()
    {
        ContinueEntry entry;
        entry.seasonKey = QStringLiteral("s1");
        entry.episodeIndex = 4;
        entry.position = 300;
        entry.duration = 1200;
        // A mark's key is the episode index, an @ and the season key. Its values are position,
        // duration and an optional file key, so this one stands for 600 of 1500 seconds, or 0.4.
        entry.episodes.put(QStringLiteral("3@s1"), {600, 1500, QStringLiteral("9:1")});
        entry.episodes.put(QStringLiteral("2@s1"), {0, 1500, std::nullopt});
        entry.episodes.put(QStringLiteral("1@s1"), {100, 0, std::nullopt});
        QCOMPARE(entry.progress(), 0.25);
        // Episode 4 has no mark of its own. It is the episode the entry itself stands at, so the
        // entry's 300 of 1200 is used.
        QCOMPARE(entry.episodeProgress(QStringLiteral("s1"), 4), std::optional(0.25));
        QCOMPARE(entry.episodeProgress(QStringLiteral("s1"), 3), std::optional(0.4));
        QCOMPARE(entry.episodeProgress(QStringLiteral("s1"), 2), std::nullopt); // 0: none
        QCOMPARE(entry.episodeProgress(QStringLiteral("s1"), 1), std::nullopt); // no duration
        QCOMPARE(entry.episodeProgress(QStringLiteral("s1"), 9), std::nullopt);
        entry.duration = 0;
        // Without a duration the entry reports 0.0 instead of dividing by zero, whereas an episode
        // in that state reports no value.
        QCOMPARE(entry.progress(), 0.0);
    }

    void continueItemShowsTheEpisodeAndTheBestImage()
    {
        ContinueEntry entry;
        entry.title = QStringLiteral("Night Harbour");
        entry.episodeLabel = QStringLiteral("S1 E4");
        entry.poster = QStringLiteral("p.jpg");
        entry.position = 900;
        entry.duration = 3600;
        ContinueItem item = ContinueItem::fromEntry(entry);
        // The episode label is appended after a middle dot with two spaces on either side. Without
        // a label, as further down, the title stands alone with no separator.
        QCOMPARE(item.title, QStringLiteral("Night Harbour  \u00B7  S1 E4"));
        QCOMPARE(item.image, QStringLiteral("p.jpg"));
        QCOMPARE(item.progress, 0.25);
        // 3600 minus 900 leaves 2700 seconds, or 45 minutes.
        QCOMPARE(item.remainingLabel, QStringLiteral("45m left"));
        entry.backdrop = QStringLiteral("b.jpg");
        entry.episodeLabel.reset();
        item = ContinueItem::fromEntry(entry);
        QCOMPARE(item.title, QStringLiteral("Night Harbour"));
        // The poster is still set, so this shows that the backdrop is preferred and the poster is
        // the fallback.
        QCOMPARE(item.image, QStringLiteral("b.jpg"));
        entry.backdrop.reset();
        entry.poster.reset();
        QCOMPARE(ContinueItem::fromEntry(entry).image, QString());
    }

    void storedEntryRoundTripsWithItsKeysAndMarksInOrder()
    {
        ContinueEntry entry;
        entry.contentId = 77;
        entry.title = QStringLiteral("Night Harbour");
        entry.poster = QStringLiteral("p.jpg");
        entry.episodeLabel = QStringLiteral("S1 E4");
        entry.seasonKey = QStringLiteral("s1");
        entry.episodeIndex = 4;
        entry.fileKey = QStringLiteral("12:34");
        entry.position = 300;
        entry.duration = 1200;
        // Milliseconds since the epoch: the first instant of 2026 in UTC plus 123 ms. The value
        // does not fit in 32 bits, so the round trip also guards its width.
        entry.updatedAt = 1'767'225'600'123;
        // Out of key order on purpose: the order of first appearance is what must survive.
        entry.episodes.put(QStringLiteral("9@s1"), {60, 1500, std::nullopt});
        entry.episodes.put(QStringLiteral("2@s1"), {600, 1500, QStringLiteral("1:2")});
        const Json json = entry.toJson();
        // The comparison is on the text, so the order in which toJson writes its keys is part of
        // the stored format. The unset backdrop is left out, and a mark without a file key is
        // written with two elements instead of three.
        QCOMPARE(dumpJson(json),
                 QByteArray(R"({"contentId":77,"title":"Night Harbour","poster":"p.jpg","episodeLabel":"S1 E4",)"
                            R"("seasonKey":"s1","episodeIndex":4,"fileKey":"12:34","position":300,"duration":1200,)"
                            R"("updatedAt":1767225600123,"episodes":{"9@s1":[60,1500],"2@s1":[600,1500,"1:2"]}})"));
        // Goes through text and back, so the marks must return in the same order, 9 before 2.
        QCOMPARE(ContinueEntry::fromJson(parseJson(dumpJson(json))), entry);

        ContinueEntry film;
        film.contentId = 5;
        film.position = 20;
        film.duration = 100;
        // Optional fields and an empty set of marks are omitted, but the title, position, duration
        // and updatedAt are written even when empty or zero.
        QCOMPARE(dumpJson(film.toJson()),
                 QByteArray(R"({"contentId":5,"title":"","position":20,"duration":100,"updatedAt":0})"));
    }

    // A readable row gives the text the entry has when it is written out again; an unreadable one
    // must throw. The entry's own fields are strict about kind, while the marks inside episodes
    // are read leniently, so one odd mark does not cost the whole entry.
    void storedEntryReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("asStored");
        // Fractions are cut off, not rounded: 9.7 becomes 9 and 20.9 becomes 20.
        QTest::newRow("numbers truncated, missing keys defaulted")
            << QByteArray(R"({"contentId": 9.7, "position": 20.9})") << true
            << QByteArray(R"({"contentId":9,"title":"","position":20,"duration":0,"updatedAt":0})");
        // In the first mark the text "x" reads as 0 and the 7 is dropped because a file key must
        // be text, which leaves [0,5]. An empty array gives [0,0], the object under 3@s is skipped
        // altogether, and [1.5] becomes [1,0].
        QTest::newRow("marks: lenient elements, non-array values skipped")
            << QByteArray(R"({"contentId": 1, "episodes": {"1@s": ["x", 5, 7], "2@s": [], "3@s": {"a": 1}, "4@s": [1.5]}})")
            << true
            << QByteArray(R"({"contentId":1,"title":"","position":0,"duration":0,"updatedAt":0,)"
                          R"("episodes":{"1@s":[0,5],"2@s":[0,0],"4@s":[1,0]}})");
        QTest::newRow("episodes that are no object") << QByteArray(R"({"contentId": 1, "episodes": [1]})") << true
                                                     << QByteArray(R"({"contentId":1,"title":"","position":0,"duration":0,"updatedAt":0})");
        // Stored numbers must be real JSON numbers. Service items are more lenient here and accept
        // "5" for 5.
        QTest::newRow("number as text") << QByteArray(R"({"contentId": "9"})") << false << QByteArray();
        QTest::newRow("text as number") << QByteArray(R"({"title": 3})") << false << QByteArray();
        QTest::newRow("file key as number") << QByteArray(R"({"fileKey": 3})") << false << QByteArray();
        // True must not pass as the number 1.
        QTest::newRow("bool as number") << QByteArray(R"({"duration": true})") << false << QByteArray();
    }
    void storedEntryReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(QByteArray, asStored);
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(FormatError, ContinueEntry::fromJson(parseJson(json)));
            // These rows have no stored form to compare, so the test ends once the exception has
            // been seen.
            return;
        }
        QCOMPARE(dumpJson(ContinueEntry::fromJson(parseJson(json)).toJson()), asStored);
    }

    // Unlike the stored form, which omits unset fields, the record for the service names each of
    // its keys and writes null where there is no value.
    void outgoingProgressRecordCarriesEveryKey()
    {
        ContinueEntry entry;
        entry.contentId = 12;
        entry.title = QStringLiteral("Tidewater");
        entry.position = 120;
        entry.duration = 5400;
        // The timestamp and the mark below are set so that their absence from the expected text
        // proves something: neither is sent.
        entry.updatedAt = 99;
        entry.episodes.put(QStringLiteral("1@s1"), {30, 60, std::nullopt});
        QCOMPARE(dumpJson(PlaybackProgressSync::outgoingRecord(entry)),
                 QByteArray(R"({"contentId":12,"position":120,"duration":5400,"seasonKey":null,"episodeIndex":null,)"
                            R"("episodeLabel":null,"payload":{"title":"Tidewater","poster":null,"backdrop":null,"fileKey":null}})"));
        entry.seasonKey = QStringLiteral("s2");
        entry.episodeIndex = 3;
        entry.episodeLabel = QStringLiteral("S2 E3");
        entry.poster = QStringLiteral("p");
        entry.fileKey = QStringLiteral("4:5");
        // With the fields filled in, the season and episode stand at the top level, while title,
        // images and file key belong to the payload. The backdrop stays null because it was not
        // set.
        QCOMPARE(dumpJson(PlaybackProgressSync::outgoingRecord(entry)),
                 QByteArray(R"({"contentId":12,"position":120,"duration":5400,"seasonKey":"s2","episodeIndex":3,)"
                            R"("episodeLabel":"S2 E3","payload":{"title":"Tidewater","poster":"p","backdrop":null,"fileKey":"4:5"}})"));
    }

    // What the sync takes from the service's list: the position and duration rules and the
    // tests of each field.
    void serviceItemFilter_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("title");
        // A valid timestamp shared by the rows built with the helper below, so that a row is
        // refused for the field it is about and not for a missing date.
        const QByteArray at = R"("updatedAt": "2026-01-01T10:00:00.250Z")";
        auto item = [&](const char *fields) { return QByteArray("{") + fields + ", " + at + "}"; };
        // 15 is the lowest position accepted: the rows with 10 and 14 are refused. With no payload
        // the title falls back to the placeholder.
        QTest::newRow("plain") << item(R"("contentId": 5, "position": 15, "duration": 100)") << true
                               << "Continue watching";
        QTest::newRow("numbers as text") << item(R"("contentId": "5", "position": "60", "duration": "100")")
                                         << true << "Continue watching";
        QTest::newRow("position 10") << item(R"("contentId": 5, "position": 10, "duration": 100)") << false << "";
        QTest::newRow("position 14") << item(R"("contentId": 5, "position": 14, "duration": 100)") << false << "";
        // The position must lie strictly below the duration, so an item watched to the very end is
        // not taken.
        QTest::newRow("position equals duration")
            << item(R"("contentId": 5, "position": 100, "duration": 100)") << false << "";
        QTest::newRow("fractional position") << item(R"("contentId": 5, "position": 20.5, "duration": 100)")
                                             << false << "";
        // JSON keeps 20.0 as a real, and the position has to be an integer, so it is refused
        // although its value is whole.
        QTest::newRow("whole number written as real")
            << item(R"("contentId": 5, "position": 20.0, "duration": 100)") << false << "";
        QTest::newRow("no duration") << item(R"("contentId": 5, "position": 20)") << false << "";
        QTest::newRow("content id 0") << item(R"("contentId": 0, "position": 20, "duration": 100)") << false << "";
        QTest::newRow("negative content id") << item(R"("contentId": -3, "position": 20, "duration": 100)")
                                             << false << "";
        QTest::newRow("downloaded file") << item(R"("contentId": 5, "position": 20, "duration": 100, "seasonKey": "local:abc")")
                                         << false << "";
        // A season key of the wrong kind is ignored and the item kept. A title or episode label of
        // the wrong kind, in contrast, rejects the item, as rows below show.
        QTest::newRow("season key of another kind reads as none")
            << item(R"("contentId": 5, "position": 20, "duration": 100, "seasonKey": 4)") << true << "Continue watching";
        // Once the series title is found the plain title is not looked at, so its wrong kind does
        // no harm here, although the same value rejects the item when it is the one chosen.
        QTest::newRow("series title first")
            << item(R"("contentId": 5, "position": 20, "duration": 100, "payload": {"seriesTitle": "Show", "title": 3})")
            << true << "Show";
        QTest::newRow("title of the payload") << item(R"("contentId": 5, "position": 20, "duration": 100, "payload": {"title": "Film"})")
                                              << true << "Film";
        // A payload of another kind is treated like a missing one, which leads to the placeholder
        // title.
        QTest::newRow("payload that is no object")
            << item(R"("contentId": 5, "position": 20, "duration": 100, "payload": [1])") << true << "Continue watching";
        QTest::newRow("title of the wrong kind")
            << item(R"("contentId": 5, "position": 20, "duration": 100, "payload": {"title": 3})") << false << "";
        QTest::newRow("episode label of the wrong kind")
            << item(R"("contentId": 5, "position": 20, "duration": 100, "episodeLabel": 2)") << false << "";
        // Built without the helper, since the timestamp is what is missing. An item without a
        // readable time is refused instead of being given a default.
        QTest::newRow("no updatedAt") << QByteArray(R"({"contentId": 5, "position": 20, "duration": 100})") << false << "";
        QTest::newRow("updatedAt unparseable")
            << QByteArray(R"({"contentId": 5, "position": 20, "duration": 100, "updatedAt": "yesterday"})") << false << "";
        QTest::newRow("not an object") << QByteArray("[5, 20, 100]") << false << "";
    }
    void serviceItemFilter()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, taken);
        QFETCH(QString, title);
        // readItem reports an unusable item through an empty optional and does not throw, so one
        // bad item need not spoil the list it came in.
        const auto entry = PlaybackProgressSync::readItem(parseJson(item));
        QCOMPARE(entry.has_value(), taken);
        // A refused row has no entry to look into; its title column is just a filler.
        if (taken) {
            QCOMPARE(entry->title, title);
            QCOMPARE(entry->contentId, qint64(5));
            // 10:00:00.250 UTC on 1 January 2026 in milliseconds, with the quarter second
            // preserved.
            QCOMPARE(entry->updatedAt, qint64(1'767'261'600'250));
            // Service items carry no marks for single episodes, so a freshly read entry has none.
            QVERIFY(entry->episodes.isEmpty());
        }
    }

    // Uses a different value for each text field, so two fields swapped by mistake would show. The
    // episode index is sent as text to check that it is converted to a number.
    void serviceItemFieldsLandWhereTheyBelong()
    {
        const auto entry = PlaybackProgressSync::readItem(parsed(
            R"({"contentId": 8, "position": 600, "duration": 1500, "seasonKey": "s1", "episodeIndex": "3",
                "episodeLabel": "S1 E3", "updatedAt": "2026-01-01T12:00:00+02:00",
                "payload": {"title": "T", "poster": "p", "backdrop": "b", "fileKey": "1:2"}})"));
        QVERIFY(entry);
        QCOMPARE(entry->seasonKey, std::optional(QStringLiteral("s1")));
        QCOMPARE(entry->episodeIndex, std::optional(3));
        QCOMPARE(entry->episodeLabel, std::optional(QStringLiteral("S1 E3")));
        QCOMPARE(entry->poster, std::optional(QStringLiteral("p")));
        QCOMPARE(entry->backdrop, std::optional(QStringLiteral("b")));
        QCOMPARE(entry->fileKey, std::optional(QStringLiteral("1:2")));
        // Noon at two hours ahead of UTC is 10:00 UTC, so the offset has been applied before the
        // time is stored.
        QCOMPARE(entry->updatedAt, qint64(1'767'261'600'000));
        const auto badIndex = PlaybackProgressSync::readItem(parsed(
            R"({"contentId": 8, "position": 600, "duration": 1500, "episodeIndex": "x", "updatedAt": "2026-01-01T10:00:00Z"})"));
        QVERIFY(badIndex);
        // An index that cannot be read is dropped and the item survives, unlike an unreadable
        // position, which rejects it.
        QCOMPARE(badIndex->episodeIndex, std::nullopt);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSessionRecords)
#include "test_session_records.moc"
