// The tracks panel's rows over the player's track list, and its sync read-out and steps, as
// tables.

#include "features/player/widgets/tracks_panel.h"
#include "support/test_main.h"

#include <QTest>


namespace {

// The parameters put the language before the title so that a row can leave the title out; the
// braces then pass them on as id, title, language, codec.
PlayerTrack track(const QString &id, const QString &language, const QString &title = {},
                  const QString &codec = QStringLiteral("aac"))
{
    return {id, title, language, codec};
}

// The second value, true, sets these apart from the choices of elsewhere(), and no stream option
// goes with them.
AudioChoice inFile(const QString &code, const QString &label)
{
    return {code, true, label, std::nullopt, std::nullopt};
}

// Carries a stream option whose name differs from the label, so a row that showed the option's
// name instead of the label would fail the comparison.
AudioChoice elsewhere(const QString &code, const QString &label)
{
    StreamOption option;
    option.name = QStringLiteral("other copy");
    return {code, false, label, option, std::nullopt};
}

// "label" for a plain row, "*label" for a selected one, "label!" for a disabled one.
QStringList shown(const QList<TracksPanelRow> &rows)
{
    QStringList out;
    // One string per row lets a single list comparison check order, selection and enabled state
    // together; a row both selected and disabled would read "*label!".
    for (const TracksPanelRow &r : rows)
        out.append((r.selected ? QStringLiteral("*") : QString()) + r.label + (r.enabled ? QString() : QStringLiteral("!")));
    return out;
}

} // namespace

// Each slot runs once per row of the table its _data twin fills, and fetches its columns by name.
// The audio and subtitle tables both go through shown(), so a change to the order or marking of
// rows shows up as a difference between string lists.
class TestTracksPanelRows : public QObject
{
    Q_OBJECT

private slots:
    void delayLabels_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("label");
        QTest::newRow("half") << 0.5 << "+0.5s";
        QTest::newRow("negative") << -1.2 << "-1.2s";
        QTest::newRow("zero") << 0.0 << "0.0s";
        // The plus sign follows the rounded value: 0.04 is positive but rounds to zero, so it gets
        // no sign.
        QTest::newRow("below a half tenth") << 0.04 << "0.0s";
        QTest::newRow("half tenth away from zero") << -0.05 << "-0.1s";
        QTest::newRow("ten") << 10.0 << "+10.0s";
    }
    void delayLabels()
    {
        QFETCH(double, seconds);
        QFETCH(QString, label);
        QCOMPARE(timingDelayLabel(seconds), label);
    }

    void delaySteps_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("next");
        QTest::newRow("up") << 0.0 << 1 << 0.1;
        // 0.26 plus a tenth is 0.36, which comes out as 0.4: a step lands on a whole tenth even
        // when it starts between two.
        QTest::newRow("snaps to the tenth") << 0.26 << 1 << 0.4;
        // A full step would reach -10.05, so the limit of -10 cuts it short.
        QTest::newRow("clamped low") << -9.95 << -1 << -10.0;
        QTest::newRow("clamped high") << 10.0 << 1 << 10.0;
        QTest::newRow("down") << 1.5 << -1 << 1.4;
    }
    void delaySteps()
    {
        QFETCH(double, seconds);
        QFETCH(int, step);
        QFETCH(double, next);
        QCOMPARE(stepTimingDelay(seconds, step), next);
    }

    // The current track is given by id. "auto" is the id of none of the listed tracks, so in those
    // rows the language has to decide what is selected.
    void audioRows_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QList<AudioChoice>>("choices");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("rows");
        const QList<PlayerTrack> engJpn{track("1", "eng"), track("2", "jpn")};
        // With a single choice the tracks themselves are listed, so Japanese appears, and is
        // selected, though no choice names it.
        QTest::newRow("one choice: every track")
            << engJpn << "2" << QList<AudioChoice>{inFile("eng", "English")} << "" << QStringList{"English", "*Japanese"};
        // Tracks 2 and 3 are both Hindi; the earlier one is selected, and the title in brackets
        // tells the other apart.
        QTest::newRow("current not listed: first in the language")
            << QList<PlayerTrack>{track("1", "eng"), track("2", "hin"), track("3", "hin", "Commentary")} << "auto"
            << QList<AudioChoice>{} << "hin" << QStringList{"English", "*Hindi", "Hindi (Commentary)"};
        QTest::newRow("another copy's language")
            << engJpn << "1"
            << QList<AudioChoice>{inFile("eng", "English"), inFile("jpn", "Japanese"), elsewhere("fre", "French")} << ""
            << QStringList{"*English", "Japanese", "French"};
        // Only the language with two tracks is numbered; Japanese has one track and keeps its
        // plain label.
        QTest::newRow("two tracks of one language keep their labels")
            << QList<PlayerTrack>{track("1", "eng"), track("2", "eng"), track("3", "jpn")} << "2"
            << QList<AudioChoice>{inFile("eng", "English"), inFile("jpn", "Japanese")} << ""
            << QStringList{"English 1", "*English 2", "Japanese"};
        // Korean is first in the file but has no choice, so it moves behind both choices and still
        // keeps its selection.
        QTest::newRow("tracks no choice covers come last")
            << QList<PlayerTrack>{track("1", "kor"), track("2", "eng")} << "1"
            << QList<AudioChoice>{inFile("eng", "English"), elsewhere("fre", "French")} << ""
            << QStringList{"English", "French", "*Korean"};
        // French is selected although no track in the list is French: the language in force is
        // matched against the choices too.
        QTest::newRow("the other copy's language in force")
            << engJpn << "auto" << QList<AudioChoice>{inFile("eng", "English"), elsewhere("fre", "French")} << "fre"
            << QStringList{"English", "*French", "Japanese"};
    }
    void audioRows()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(QString, current);
        QFETCH(QList<AudioChoice>, choices);
        QFETCH(QString, language);
        QFETCH(QStringList, rows);
        // When no listed track has this id, the builder gets a track with an id and no language,
        // as in the "auto" rows; otherwise the loop swaps in the full entry.
        PlayerTrack cur{current};
        for (const PlayerTrack &t : tracks)
            if (t.id == current)
                cur = t;
        const auto inForce = language.isEmpty() ? std::nullopt : std::optional<QString>(language);
        const QList<TracksPanelRow> built = tracksPanelAudioRows(tracks, cur, choices, inForce);
        QCOMPARE(shown(built), rows);
        // The labels don't show what a click would do, so this ties the action to the row's data:
        // a row with a choice switches language, one without picks a track.
        for (const TracksPanelRow &r : built)
            QCOMPARE(r.action, r.choice ? TracksPanelRow::Action::language : TracksPanelRow::Action::audio);
    }

    void subtitleRows_data()
    {
        QTest::addColumn<QList<PlayerTrack>>("tracks");
        QTest::addColumn<PlayerTrack>("current");
        QTest::addColumn<QStringList>("rows");
        const PlayerTrack no = PlayerTrack::noTrack();
        const PlayerTrack eng = track("1", "eng", {}, QStringLiteral("subrip"));
        const PlayerTrack ara = track("2", "ara", {}, QStringLiteral("ass"));
        const PlayerTrack pgs = track("3", "eng", {}, QStringLiteral("hdmv_pgs_subtitle"));
        QTest::newRow("off selected") << QList<PlayerTrack>{no, eng, ara} << no << QStringList{"*Off", "English", "Arabic"};
        QTest::newRow("a track selected") << QList<PlayerTrack>{no, eng, ara} << ara << QStringList{"Off", "English", "*Arabic"};
        // The wanted language is "eng" in every run, so automatic marks the English track and not
        // Off.
        QTest::newRow("automatic stands for the wanted language")
            << QList<PlayerTrack>{no, eng, ara} << PlayerTrack::autoTrack() << QStringList{"Off", "*English", "Arabic"};
        // The only English track is a picture format, which is listed but disabled, so automatic
        // selects nothing, not even Off.
        QTest::newRow("automatic with pictures only")
            << QList<PlayerTrack>{no, pgs} << PlayerTrack::autoTrack() << QStringList{"Off", "English · Picture!"};
        // The added file is known by its path while the track list calls it "4", so the ids can't
        // match and the title has to.
        PlayerTrack added{QStringLiteral("/x/movie.srt"), QStringLiteral("movie.srt")};
        added.uri = true;
        QTest::newRow("an added file by its title")
            << QList<PlayerTrack>{no, eng, track("4", "auto", QStringLiteral("movie.srt"), QStringLiteral("subrip"))}
            << added << QStringList{"Off", "English", "*movie.srt"};
    }
    void subtitleRows()
    {
        QFETCH(QList<PlayerTrack>, tracks);
        QFETCH(PlayerTrack, current);
        QFETCH(QStringList, rows);
        // QCOMPARE prints the first differing entry of the two lists, which points to the row at
        // fault.
        QCOMPARE(shown(tracksPanelSubtitleRows(tracks, current, {QStringLiteral("eng")})), rows);
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same unit.
QUINTARO_TEST_GUILESS_MAIN(TestTracksPanelRows)
#include "test_tracks_panel_rows.moc"
