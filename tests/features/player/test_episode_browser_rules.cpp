// The episode browser's rules as tables: columns of the grid, the jump to the playing card, a
// card's progress, metadata, title and sub line, and where the season overlay opens.

#include "features/player/episode_browser_rules.h"

#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// Builds an episode whose file name carries S02E05 whatever the label says, so the rows with an
// empty label show that metadata is found by place and not read from the name. The default size is
// 700 * 1024 * 1024 bytes, which the cards print as "700 MB".
StreamEpisode browserEpisode(const QString &label, const QString &name = QStringLiteral("Show.S02E05.mkv"),
                      qint64 bytes = 734'003'200)
{
    StreamEpisode e;
    e.label = label;
    e.name = name;
    e.sizeBytes = bytes;
    return e;
}

// Title and running time stay unset unless given, so a case can tell missing metadata from
// metadata that lacks one field.
EpisodeMeta meta(int season, int number, std::optional<QString> title = std::nullopt,
                 std::optional<qint64> seconds = std::nullopt)
{
    EpisodeMeta m;
    m.season = season;
    m.number = number;
    m.title = title;
    m.durationSeconds = seconds;
    return m;
}

// An unset season makes an unnumbered one, such as specials or an arc, which the rules then know
// by its label. The last field of the variant is left unset here.
SeasonVariant browserVariant(const char *key, std::optional<qint64> season, const char *label = "")
{
    return SeasonVariant{QString::fromLatin1(key), QString::fromUtf8(label), season, std::nullopt};
}

} // namespace

using OptReal = std::optional<double>;
using OptInt = std::optional<qint64>;

// Each rule is called directly, with no window, network or stored state, so a failing row points
// at one function. Qt pairs a slot with the "_data" slot of the same name and runs it once per
// row. The values of a row must follow the order and types of its columns, which is why absent
// values are written as OptReal() or OptInt().
class TestEpisodeBrowserRules : public QObject
{
    Q_OBJECT

private slots:
    // 1000 and 1004 stand on either side of the step from two columns to three. The 120 row holds
    // the lower limit: a width too small for two cards still gives two columns.
    void columns_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("700") << 700.0 << 2;
        QTest::newRow("1000") << 1000.0 << 2;
        QTest::newRow("1004") << 1004.0 << 3;
        QTest::newRow("1346") << 1346.0 << 4;
        QTest::newRow("never below two") << 120.0 << 2;
    }
    void columns()
    {
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(episodeGridColumns(width), columns);
    }

    // In the wide layout the offset is the card's row times 276: index 7 in three columns is in
    // row 7 / 3 = 2, so 552, and in two columns in row 3, so 828. The narrow layout is a single
    // row of cards 342 apart, so the column count plays no part: 7 * 342 = 2394.
    void scrollTarget_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("offset");
        QTest::newRow("index 7 in three columns") << 7 << 3 << true << 552.0;
        QTest::newRow("first row") << 2 << 3 << true << 0.0;
        QTest::newRow("two columns") << 7 << 2 << true << 828.0;
        QTest::newRow("narrow row") << 7 << 3 << false << 2394.0;
    }
    void scrollTarget()
    {
        QFETCH(int, index);
        QFETCH(int, columns);
        QFETCH(bool, wide);
        QFETCH(double, offset);
        QCOMPARE(episodeScrollOffset(index, columns, wide), offset);
    }

    void progress_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shownKey");
        QTest::addColumn<OptReal>("progress");
        // The entry stands at episode 4 of "s1"; episode 2 keeps a mark at a quarter.
        QTest::newRow("the current episode") << 300 << 4 << "s1" << OptReal(0.25);
        QTest::newRow("current at 0 shows no bar, whatever older mark") << 0 << 4 << "s1" << OptReal();
        QTest::newRow("a marked episode") << 300 << 2 << "s1" << OptReal(0.25);
        QTest::newRow("an unmarked episode") << 300 << 3 << "s1" << OptReal();
        QTest::newRow("the same index of another season") << 300 << 4 << "s2" << OptReal();
    }
    void progress()
    {
        QFETCH(int, position);
        QFETCH(int, index);
        QFETCH(QString, shownKey);
        QFETCH(OptReal, progress);
        ContinueEntry entry;
        entry.contentId = 5;
        entry.seasonKey = QStringLiteral("s1");
        entry.episodeIndex = 4;
        // The current episode is measured by the entry's own position: 300 of 1200 gives 0.25.
        entry.position = position;
        entry.duration = 1200;
        // Marks are keyed by episode index and season key. This one gives 150 / 600 = 0.25 from
        // its own duration, not the entry's 1200.
        entry.episodes.put(QStringLiteral("2@s1"), EpisodeMark{150, 600});
        // A trap for the current episode: this mark would give 0.5, but at position 0 the expected
        // answer is no bar, so the entry must win over its mark.
        entry.episodes.put(QStringLiteral("4@s1"), EpisodeMark{600, 1200});
        entry.episodes.put(QStringLiteral("9@s1"), EpisodeMark{10, 0});
        QCOMPARE(episodeProgressFor(entry, shownKey, index), progress);
        // Without a resume entry there is no progress, whichever row is running.
        QCOMPARE(episodeProgressFor(std::nullopt, shownKey, index), OptReal());
    }

    // The label is tried first and beats both the card's place and the season shown. Failing that,
    // the place counts, with the index one below the episode number: index 2 in season 2 finds
    // episode 3. An unnumbered season has no number to look up by place, so an unlabelled card
    // there gets nothing, and index 8 asks for episode 9, which the map lacks.
    void metaOfCards_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        QTest::addColumn<OptInt>("season");
        QTest::addColumn<QString>("title"); // "" for none
        QTest::newRow("S02E05 on the first card") << "S02E05" << 0 << OptInt(2) << "Two five";
        QTest::newRow("S02E05 in an unnumbered season") << "S02E05" << 0 << OptInt() << "Two five";
        QTest::newRow("third unlabelled card of season 2") << "" << 2 << OptInt(2) << "Two three";
        QTest::newRow("a label without its metadata falls back to the place") << "S03E01" << 2 << OptInt(2) << "Two three";
        QTest::newRow("an unlabelled card of an unnumbered season") << "" << 2 << OptInt() << "";
        QTest::newRow("past the guide") << "" << 8 << OptInt(2) << "";
    }
    void metaOfCards()
    {
        QFETCH(QString, label);
        QFETCH(int, index);
        QFETCH(OptInt, season);
        QFETCH(QString, title);
        EpisodeMetaMap map;
        map.insert(WatchApi::metaKey(2, 5), meta(2, 5, QStringLiteral("Two five")));
        map.insert(WatchApi::metaKey(2, 3), meta(2, 3, QStringLiteral("Two three")));
        const auto found = episodeMetaFor(map, browserEpisode(label), index, season);
        // Both entries in the map have titles, so an empty string here can only mean that nothing
        // was found.
        QCOMPARE(found ? found->title.value_or(QString()) : QString(), title);
        QVERIFY(!episodeMetaFor({}, browserEpisode(QStringLiteral("S02E05")), 0, 2));
    }

    // Titles are trimmed before use, and one of blanks alone counts as missing. The sub line
    // starts with the running time, 2700 s as "45m" and 5400 s as "1h 30m", or with the file size
    // when no time is known, and the audio follows it.
    void titleAndSub_data()
    {
        QTest::addColumn<QString>("metaTitle"); // "-" for no metadata
        QTest::addColumn<int>("seconds");       // 0 for none
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sub"); // "" for no line
        QTest::newRow("metadata title, running time and audio")
            << "  The Lantern  " << 2700 << "S01E01" << "English · Hindi" << "The Lantern" << "45m · English · Hindi";
        QTest::newRow("a blank title falls back to the label") << "   " << 5400 << "S01E02" << "" << "S01E02" << "1h 30m";
        QTest::newRow("no metadata: label and size") << "-" << 0 << "S01E03" << "" << "S01E03" << "700 MB";
        QTest::newRow("no label: the file name") << "-" << 0 << "" << "Dual audio" << "Show.S02E05.mkv"
                                                 << "700 MB · Dual audio";
    }
    void titleAndSub()
    {
        QFETCH(QString, metaTitle);
        QFETCH(int, seconds);
        QFETCH(QString, label);
        QFETCH(QString, audio);
        QFETCH(QString, title);
        QFETCH(QString, sub);
        std::optional<EpisodeMeta> m;
        // "-" marks absent metadata because a blank title is a case of its own.
        if (metaTitle != QStringLiteral("-"))
            m = meta(1, 1, metaTitle, seconds > 0 ? std::optional<qint64>(seconds) : std::nullopt);
        const StreamEpisode e = browserEpisode(label);
        QCOMPARE(episodeCardTitle(m, e), title);
        const auto line = episodeCardSub(m, e, audio.isEmpty() ? std::nullopt : std::optional(audio));
        QCOMPARE(line.value_or(QString()), sub);
        // With no metadata, a size of 0 and no audio there is nothing to print, and the answer is
        // no line at all rather than an empty one.
        QVERIFY(!episodeCardSub(std::nullopt, browserEpisode(label, QStringLiteral("x"), 0), std::nullopt));
    }

    void seasonTexts()
    {
        // A numbered season is named from its number, so the "720p" of its label does not reach
        // the chip.
        QCOMPARE(seasonChipText(browserVariant("s2", 2, "Season 2 720p")), QStringLiteral("Season 2"));
        QCOMPARE(seasonChipText(browserVariant("sp", std::nullopt, "Specials")), QStringLiteral("Specials"));
        // A blank label and a missing variant end in the same plain word, so the chip is not left
        // empty.
        QCOMPARE(seasonChipText(browserVariant("x", std::nullopt, "")), QStringLiteral("Season"));
        QCOMPARE(seasonChipText(std::nullopt), QStringLiteral("Season"));
        QCOMPARE(seasonRowLabel(browserVariant("sp", std::nullopt, "Harbor Arc / Part 1")), QStringLiteral("Harbor Arc / Part 1"));
        // The languages come out of the label's brackets, with the hyphen between them replaced by
        // a dot. A label that names none, as in the next check, gives no summary.
        QCOMPARE(seasonAudioSummary(browserVariant("a", 2, "Season 2 720p x264 Dual Audio [English-Hindi]")).value_or(QString()),
                 QStringLiteral("English · Hindi"));
        QCOMPARE(seasonAudioSummary(browserVariant("b", 1, "Season 1 1080p x265")), std::optional<QString>());
    }

    // Rows are 62.4 high, and the offset is the current season's place in the list times that.
    // Season 3 stands at index 2 because the unnumbered arc sits before it, so the place counts
    // and not the season number.
    void overlayOpening_data()
    {
        QTest::addColumn<OptInt>("current");
        QTest::addColumn<double>("offset");
        QTest::newRow("the first season stays at the top") << OptInt(1) << 0.0;
        QTest::newRow("season 3 is third") << OptInt(3) << 2 * 62.4;
        QTest::newRow("an unnumbered current opens at the first unnumbered") << OptInt() << 62.4;
        QTest::newRow("a season not listed stays at the top") << OptInt(9) << 0.0;
    }
    void overlayOpening()
    {
        QFETCH(OptInt, current);
        QFETCH(double, offset);
        const QList<SeasonVariant> seasons{browserVariant("s1", 1), browserVariant("arc", std::nullopt, "Arc"), browserVariant("s3", 3),
                                           browserVariant("sp", std::nullopt, "Specials")};
        QCOMPARE(seasonOverlayOpeningOffset(seasons, current), offset);
        // The last season is unnumbered, so it is current exactly when the current season has no
        // number. The list still opens at the arc, the first unnumbered entry, although this one
        // counts as current too.
        QCOMPARE(seasonIsCurrent(seasons[3], current), !current.has_value());
    }
};

QUINTARO_TEST_MAIN(TestEpisodeBrowserRules)
#include "test_episode_browser_rules.moc"
