// How the player picks audio and subtitle tracks, as tables over the engine layer's track
// lists; the stored audio language in a real preference store; the audio boost's commands and
// its fall-back road over a runner that answers as the engine would.

#include "support/client_rig.h"

#include "features/player/data/audio_boost.h"
#include "features/player/data/audio_choices.h"
#include "features/player/data/audio_language_prefs.h"
#include "features/player/data/track_choice.h"
#include "support/test_main.h"

#include <QTest>

// Calls the rules for track choice, the stored audio language and the volume boost, and compares
// their answers with expected values. Qt Test runs a slot once for each row that its partner
// ending in _data fills in, and QFETCH reads the row's columns by name and type. The table slots
// share the small track builders below, and an optional result is turned into its id before it is
// compared. The stored language is checked in one plain slot instead, whose steps build on each
// other. The declaration here lets an optional track be a column of such a table.
Q_DECLARE_METATYPE(std::optional<PlayerTrack>)

namespace {

// Takes the language before the title, while the braces follow the field order of PlayerTrack: id,
// title, language, codec. The default codec is a text format, so a row that gives no codec is a
// text track.
PlayerTrack pickTrack(const QString &id, const QString &language = {}, const QString &codec = QStringLiteral("subrip"),
                  const QString &title = {})
{
    return {id, title, language, codec};
}

// Marks the track as added by the user rather than found in the file. The language is fixed at
// eng, so a row that pairs it with an ara entry of the same title shows that the title decides,
// not the language.
PlayerTrack added(const QString &id, const QString &title)
{
    PlayerTrack t{id, title, QStringLiteral("eng")};
    t.data = true;
    return t;
}

const PlayerTrack kNo = PlayerTrack::noTrack();
const PlayerTrack kAuto = PlayerTrack::autoTrack();

// The dash stands for no track at all, which keeps it apart from the off row, whose id is "no".
QString idOf(const std::optional<PlayerTrack> &t)
{
    return t ? t->id : QStringLiteral("-");
}

} // namespace

// Q_OBJECT in a .cpp file needs the moc output included at the end of the file. Without that
// include the meta object is missing and the test does not link.
class TestTrackChoice : public QObject
{
    Q_OBJECT

private slots:
    void pictureSubtitles_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("picture");
        QTest::newRow("pgs") << "hdmv_pgs_subtitle" << true;
        // The spaces and capitals are part of the case: the codec name is trimmed and compared
        // without regard to case.
        QTest::newRow("dvd") << " DVD_SUBTITLE " << true;
        QTest::newRow("dvb") << "dvb_subtitle" << true;
        QTest::newRow("xsub") << "xsub" << true;
        QTest::newRow("vobsub") << "VobSub" << true;
        QTest::newRow("srt") << "subrip" << false;
        QTest::newRow("ass") << "ass" << false;
        // A blank codec counts as text, so a track of unknown format stays open to being picked.
        QTest::newRow("none") << "  " << false;
    }
    void pictureSubtitles()
    {
        QFETCH(QString, codec);
        QFETCH(bool, picture);
        QCOMPARE(isPictureSubtitle(pickTrack("3", "eng", codec)), picture);
    }

    void rowSelected_data()
    {
        QTest::addColumn<PlayerTrack>("listed");
        QTest::addColumn<PlayerTrack>("wanted");
        QTest::addColumn<bool>("selected");
        QTest::newRow("same id") << pickTrack("3") << pickTrack("3") << true;
        QTest::newRow("other id") << pickTrack("3") << pickTrack("4") << false;
        // The ids differ, "5" against "x", since the listed row carries its own id. For an added
        // track an equal title is enough to mark the row as selected.
        QTest::newRow("an added track by its title") << pickTrack("5", "eng", "subrip", "My file") << added("x", "My file") << true;
        // Both titles are empty here, and two empty titles must not count as a match, or an added
        // track without a name would select any untitled row.
        QTest::newRow("an added track without a title") << pickTrack("5") << added("x", QString()) << false;
        // Two file tracks may well share a title such as "Full", so between them the id alone
        // decides.
        QTest::newRow("titles of file tracks do not count")
            << pickTrack("5", "eng", "subrip", "Full") << pickTrack("6", "eng", "subrip", "Full") << false;
    }
    void rowSelected()
    {
        QFETCH(PlayerTrack, listed);
        QFETCH(PlayerTrack, wanted);
        QFETCH(bool, selected);
        QCOMPARE(subtitleRowSelected(listed, wanted), selected);
    }

    void preferredAudioTrack()
    {
        const QList<PlayerTrack> tracks{kNo, kAuto, pickTrack("1", "English"), pickTrack("2", "hin"), pickTrack("3", "hi")};
        // Tracks 2 and 3 carry the three-letter and the two-letter code of the same language; the
        // earlier one in the list is taken.
        QCOMPARE(idOf(preferredAudio(tracks, QStringLiteral("hin"))), QStringLiteral("2"));
        // The track says "English" and the wish says "eng", so the language name has to be brought
        // to its code before the two are compared.
        QCOMPARE(idOf(preferredAudio(tracks, QStringLiteral("eng"))), QStringLiteral("1"));
        QCOMPARE(idOf(preferredAudio(tracks, QStringLiteral("ara"))), QStringLiteral("-"));
        // The auto and off rows are not real tracks and must not be returned, even for an
        // undetermined language.
        QCOMPARE(idOf(preferredAudio({kAuto, kNo}, QStringLiteral("und"))), QStringLiteral("-"));
    }

    void seededAudio_data()
    {
        QTest::addColumn<QString>("stored"); // empty: nothing
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("seeded");
        // With nothing stored English is seeded, although hin comes first among the offered codes.
        QTest::newRow("nothing stored") << "" << QStringList{"hin", "eng"} << "eng";
        QTest::newRow("stored and offered") << "hin" << QStringList{"hin", "eng"} << "hin";
        // A stored language that this title does not offer is passed over, and the choice falls to
        // English as if nothing were stored.
        QTest::newRow("stored, not offered") << "hin" << QStringList{"eng", "ara"} << "eng";
    }
    void seededAudio()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, codes);
        QFETCH(QString, seeded);
        // An empty cell in the table becomes nullopt here, so the function gets a true absence and
        // not an empty language.
        QCOMPARE(seededAudioLanguage(stored.isEmpty() ? std::nullopt : std::optional(stored), codes), seeded);
    }

    void preferredSubtitleTrack_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QString>("picked");
        // Track 1 is Arabic but a picture format, track 3 is Arabic text. A wish for ara must
        // therefore pass over 1 and reach 3.
        const QList<PlayerTrack> mixed{kNo, kAuto, pickTrack("1", "ara", "hdmv_pgs_subtitle"), pickTrack("2", "eng"),
                                       pickTrack("3", "ara")};
        QTest::newRow("the most wanted text track") << mixed << QStringList{"ara", "eng"} << "3";
        // The same tracks with the wishes swapped give 2: the order of the wishes counts first,
        // the order of the list after it.
        QTest::newRow("wanted order first") << mixed << QStringList{"eng", "ara"} << "2";
        QTest::newRow("no match: English") << mixed << QStringList{"fre"} << "2";
        // The last resort is the first real text track, so the off and auto rows ahead of it are
        // passed over and 4 is picked.
        QTest::newRow("no match, no English: the first")
            << QList<PlayerTrack>{kNo, kAuto, pickTrack("4", "ger"), pickTrack("5", "fre")} << QStringList{"ara"} << "4";
        // " EN-us" is matched after trimming, without regard to case and by its beginning, which
        // puts track 5 ahead of the German one listed first.
        QTest::newRow("English by its prefix")
            << QList<PlayerTrack>{pickTrack("4", "ger"), pickTrack("5", " EN-us")} << QStringList{"ara"} << "5";
        // Even a picture track in the wanted language is not picked automatically; the answer is
        // no track.
        QTest::newRow("only pictures")
            << QList<PlayerTrack>{kNo, kAuto, pickTrack("1", "eng", "hdmv_pgs_subtitle")} << QStringList{"eng"} << "-";
        QTest::newRow("nothing") << QList<PlayerTrack>{kNo, kAuto} << QStringList{"eng"} << "-";
    }
    void preferredSubtitleTrack()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(QStringList, wanted);
        QFETCH(QString, picked);
        QCOMPARE(idOf(preferredSubtitle(tracks, wanted)), picked);
    }

    void subtitleCycle_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("steps");
        const QList<PlayerTrack> two{kNo, kAuto, pickTrack("1", "eng"), pickTrack("2", "ara")};
        // From auto the first step is off, then the text tracks in list order, then off again: no,
        // 1, 2, no, 1.
        QTest::newRow("from auto: off, A, B, off, A") << two << "auto" << QStringList{"no", "1", "2", "no", "1"};
        QTest::newRow("from a track") << two << "1" << QStringList{"2", "no", "1"};
        // With track 1 a picture format the ring holds just off and track 2, so three steps give
        // no, 2, no.
        QTest::newRow("pictures are skipped")
            << QList<PlayerTrack>{kNo, kAuto, pickTrack("1", "eng", "hdmv_pgs_subtitle"), pickTrack("2", "ara")} << "auto"
            << QStringList{"no", "2", "no"};
        // Without a text track there is nothing to cycle through, so the answer is no track rather
        // than a step to off.
        QTest::newRow("only pictures: nothing")
            << QList<PlayerTrack>{kNo, kAuto, pickTrack("1", "eng", "dvd_subtitle")} << "auto" << QStringList{"-"};
        QTest::newRow("no tracks: nothing") << QList<PlayerTrack>{kNo, kAuto} << "no" << QStringList{"-"};
    }
    void subtitleCycle()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(QString, current);
        QFETCH(QStringList, steps);
        QStringList seen;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // Each answer becomes the current id of the next call, so one row checks a whole walk
            // round the ring and not a single step.
            const auto next = nextSubtitleInCycle(tracks, current);
            seen.append(idOf(next));
            // The missing step is recorded as a dash before the loop ends, and the id below is not
            // read from an empty optional.
            if (!next)
                break;
            current = next->id;
        }
        QCOMPARE(seen, steps);
    }

    void afterPick_data()
    {
        QTest::addColumn<std::optional<PlayerTrack>>("remembered");
        QTest::addColumn<PlayerTrack>("picked");
        QTest::addColumn<QString>("after");
        const PlayerTrack file = added(QStringLiteral("WEBVTT..."), QStringLiteral("Arabic 2"));
        QTest::newRow("nothing remembered") << std::optional<PlayerTrack>() << pickTrack("1") << "-";
        // The engine lists the added file under its own id 7. The match goes by title, and what
        // stays remembered is the added track with its original id, not the engine's entry.
        QTest::newRow("the engine's entry of it") << std::optional(file) << pickTrack("7", "ara", "webvtt", "Arabic 2")
                                                  << file.id;
        QTest::newRow("another track") << std::optional(file) << pickTrack("2", "eng", "subrip", "English") << "-";
        // Turning subtitles off also forgets the added file, just as picking another track does.
        QTest::newRow("off") << std::optional(file) << kNo << "-";
    }
    void afterPick()
    {
        QFETCH(std::optional<PlayerTrack>, remembered);
        QFETCH(PlayerTrack, picked);
        QFETCH(QString, after);
        QCOMPARE(idOf(externalSubtitleAfterPick(remembered, picked)), after);
    }

    void landed_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<PlayerTrack>("addedTrack");
        QTest::addColumn<bool>("landed");
        // Three rows, which is the count that landed() passes as the length before the file was
        // added. Change one and the other must follow.
        const QList<PlayerTrack> before{kNo, kAuto, pickTrack("1", "eng")};
        QTest::newRow("not longer") << before << added("x", "Mine") << false;
        QTest::newRow("longer, with its title") << (before + QList{pickTrack("2", "", "subrip", "Mine")})
                                                << added("x", "Mine") << true;
        // A longer list alone is not proof: the new row may be a different track, so a title that
        // was asked for has to be there.
        QTest::newRow("longer, another title") << (before + QList{pickTrack("2", "", "subrip", "Other")})
                                               << added("x", "Mine") << false;
        // With no title to look for, the growth from three rows to four is enough.
        QTest::newRow("longer, no title asked") << (before + QList{pickTrack("2")}) << added("x", "") << true;
    }
    void landed()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(PlayerTrack, addedTrack);
        QFETCH(bool, landed);
        QCOMPARE(addedSubtitleLanded(tracks, addedTrack, 3), landed);
    }

    void restoreTarget_data()
    {
        QTest::addColumn<PlayerTrack>("previous");
        QTest::addColumn<QList<PlayerTrack>>("listed");
        QTest::addColumn<QString>("target");
        const QList<PlayerTrack> listed{kNo, kAuto, pickTrack("1", "eng"), pickTrack("4", "ara", "webvtt", "Arabic 2")};
        QTest::newRow("a file track is its own") << pickTrack("1", "eng") << listed << "1";
        QTest::newRow("off stays off") << kNo << listed << "no";
        // The id "text" is not in the list, so the entry is found by its title and its id 4 is
        // what gets selected again.
        QTest::newRow("an added one: its entry") << added("text", "Arabic 2") << listed << "4";
        // An added track whose entry is missing gives no target, so the caller has to cope with an
        // empty answer.
        QTest::newRow("an added one that is gone") << added("text", "Gone") << listed << "-";
    }
    void restoreTarget()
    {
        QFETCH(PlayerTrack, previous);
        QFETCH(QList<PlayerTrack>, listed);
        QFETCH(QString, target);
        QCOMPARE(idOf(subtitleRestoreTarget(previous, listed)), target);
    }

    void storedAudioLanguage()
    {
        // Declared before the storage, so it is destroyed after it and the directory outlives the
        // store that uses it.
        QTemporaryDir dir;
        AppStorage storage(storageIn(dir.path()));
        QCOMPARE(QCoro::waitFor(AudioLanguagePrefs::load(storage)), std::nullopt);
        PrefStore *store = QCoro::waitFor(storage.prefs());
        QVERIFY(store);
        // Written straight to the store, past save(), to show that load() itself turns a name such
        // as "Hindi" into its code.
        store->setString(QString::fromLatin1(AudioLanguagePrefs::kKey), QStringLiteral("Hindi"));
        QCOMPARE(QCoro::waitFor(AudioLanguagePrefs::load(storage)), QStringLiteral("hin"));
        // An undetermined language is no preference, so it reads back as if nothing were stored.
        store->setString(QString::fromLatin1(AudioLanguagePrefs::kKey), QStringLiteral("und"));
        QCOMPARE(QCoro::waitFor(AudioLanguagePrefs::load(storage)), std::nullopt);
        settle(AudioLanguagePrefs::save(QStringLiteral("ara"), storage));
        QCOMPARE(QCoro::waitFor(AudioLanguagePrefs::load(storage)), QStringLiteral("ara"));

        AppStorage::Config none = storageIn(dir.path());
        // A storage without a preference file: saving must still finish, and loading gives
        // nothing, although the first storage in the same directory holds ara.
        none.prefsFile.clear();
        AppStorage without(none);
        settle(AudioLanguagePrefs::save(QStringLiteral("hin"), without));
        QCOMPARE(QCoro::waitFor(AudioLanguagePrefs::load(without)), std::nullopt);
    }

    void boostValues_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("softVolume");
        QTest::addColumn<QString>("levelIn");
        // The soft volume is 100 times the cube root of level/100, times the player volume: the
        // cube root of 1.5 is 1.1447, hence 114.47. The filter takes the plain factor, 1.50.
        QTest::newRow("150 at full") << 150.0 << 1.0 << "114.47" << "1.50";
        QTest::newRow("200 at full") << 200.0 << 1.0 << "125.99" << "2.00";
        // The player volume scales the result after the cube root: 125.99 halved is 63.00. The
        // filter's level_in does not depend on it.
        QTest::newRow("200 at half") << 200.0 << 0.5 << "63.00" << "2.00";
        QTest::newRow("100 at half") << 100.0 << 0.5 << "50.00" << "1.00";
        QTest::newRow("250 is 200") << 250.0 << 1.0 << "125.99" << "2.00";
        // A level that is not a number counts as 100, and the volume of 2.0 is held to 1.0.
        QTest::newRow("not a number is 100") << qQNaN() << 2.0 << "100.00" << "1.00";
        // Both values lie below their range: level 20 is raised to 100 and volume -1 to 0.
        QTest::newRow("below 100") << 20.0 << -1.0 << "0.00" << "1.00";
    }
    void boostValues()
    {
        QFETCH(double, level);
        QFETCH(double, volume);
        QFETCH(QString, softVolume);
        QFETCH(QString, levelIn);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(AudioBoost::softGain(level, volume), (QStringList{"set", "volume", softVolume}));
        QCOMPARE(AudioBoost::filter(level),
                 (QStringList{"af", "add",
                              "@qn-volume-boost:lavfi=[alimiter=level_in=" + levelIn
                                  + ":limit=0.95:level=disabled:attack=5:release=50:latency=1]"}));
    }

    void applied_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<bool>("applied");
        const QStringList add = AudioBoost::filter(150);
        const QStringList remove{"af", "remove", "@qn-volume-boost"};
        // The engine's answer is compared as a number, after trimming: 114.475 is 0.005 away from
        // 114.47 and so counts as applied.
        QTest::newRow("volume within 0.01") << QStringList{"set", "volume", "114.47"} << " 114.475 " << true;
        QTest::newRow("volume off") << QStringList{"set", "volume", "114.47"} << "100.000000" << false;
        // Empty text does not parse as a number, and that must read as not applied rather than as
        // volume 0.
        QTest::newRow("volume not a number") << QStringList{"set", "volume", "114.47"} << "" << false;
        QTest::newRow("filter in place")
            << add << "@qn-volume-boost:lavfi=[alimiter=level_in=1.50:limit=0.95:level=disabled:attack=5:release=50:latency=1]"
            << true;
        // The filter's label matches but level_in is 1.80 where 1.50 was asked for, so the label
        // alone does not prove the command took effect.
        QTest::newRow("filter of another level")
            << add << "@qn-volume-boost:lavfi=[alimiter=level_in=1.80:limit=0.95:level=disabled:attack=5:release=50:latency=1]"
            << false;
        QTest::newRow("no filter") << add << "" << false;
        QTest::newRow("removed") << remove << "" << true;
        // Removal is judged by the label: as long as it is in the list the command has not worked,
        // whatever the filter holds.
        QTest::newRow("still there") << remove << "@qn-volume-boost:lavfi=[x]" << false;
        // A command other than the volume and filter ones is not confirmed, even when the text
        // read back equals its argument.
        QTest::newRow("another command") << QStringList{"seek", "10"} << "10" << false;
    }
    void applied()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, readBack);
        QFETCH(bool, applied);
        QCOMPARE(AudioBoost::commandApplied(command, readBack), applied);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestTrackChoice)
#include "test_track_choice.moc"
