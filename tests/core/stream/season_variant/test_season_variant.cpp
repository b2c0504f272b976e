// The variant of another season that matches the copy being watched: same resolution and codec
// first, then 720p h264, 720p hevc, any h264, any hevc, in catalogue order among equals.

#include "core/stream/season_variant.h"
#include "support/test_main.h"

#include <QTest>

namespace {

// "key=label" entries of season 2 after a season 1 copy of each kind.
SeriesCatalogue catalogueOf(const QStringList &seasonTwo)
{
    SeriesCatalogue c;
    const auto add = [&c](const QString &key, const QString &label, qint64 season) {
        SeasonVariant v;
        v.key = key;
        v.label = label;
        v.season = season;
        c.seasons << v;
    };
    add(QStringLiteral("s1-1080-hevc"), QStringLiteral("S1 1080p x265"), 1);
    add(QStringLiteral("s1-720-h264"), QStringLiteral("S1 720p x264 Dual Audio"), 1);
    add(QStringLiteral("s1-plain"), QStringLiteral("Season 1"), 1);
    for (const QString &entry : seasonTwo) {
        // Every entry needs an "=", since at(1) requires a second part. A label must not contain
        // another one, or the rest of it would be lost.
        const auto parts = entry.split(QLatin1Char('='));
        add(parts.at(0), parts.at(1), 2);
    }
    // Its season is left unset although its label reads 720p x264, the favoured fallback. It would
    // win several rows below if the season were not checked.
    SeasonVariant arc;
    arc.key = QStringLiteral("arc");
    arc.label = QStringLiteral("Harbor Arc / Part 1 720p x264");
    c.seasons << arc;
    return c;
}

} // namespace

// Each row gives the season 2 entries, the key being watched, the wanted season and the expected
// key; choice() builds a fresh catalogue from them and compares one result.
class TestSeasonVariant : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("seasonTwo");
        QTest::addColumn<QString>("current");
        // Row values must match the column type exactly, hence the qint64(...) around each season;
        // a plain int would fail Qt Test's type check.
        QTest::addColumn<qint64>("season");
        QTest::addColumn<QString>("chosen");

        const QStringList all{"a=S2 2160p x265", "b=S2 1080p x264", "c=S2 720p HEVC", "d=S2 720p x264",
                              "e=S2 1080p x265"};
        // The match stands last in the list, so taking the first entry cannot pass. "x265" in a
        // label and "HEVC" count as the same codec.
        QTest::newRow("same resolution and codec") << all << "s1-1080-hevc" << qint64(2) << "e";
        QTest::newRow("same pair, 720p h264") << all << "s1-720-h264" << qint64(2) << "d";
        // Half a match does not count: "a" shares only the codec and "b" only the resolution, so
        // both lose to "d".
        QTest::newRow("no match: 720p h264 first")
            << QStringList{"a=S2 2160p x265", "b=S2 1080p x264", "c=S2 720p HEVC", "d=S2 720p x264"}
            << "s1-1080-hevc" << qint64(2) << "d";
        QTest::newRow("then 720p hevc")
            << QStringList{"a=S2 2160p x265", "b=S2 1080p x264", "c=S2 720p HEVC"} << "s1-1080-hevc" << qint64(2)
            << "c";
        // Both "b" and "f" are h264, and the earlier one wins; 480p being closer to 720p plays no
        // part.
        QTest::newRow("then any h264")
            << QStringList{"a=S2 2160p x265", "b=S2 1080p x264", "f=S2 480p x264"} << "s1-720-h264" << qint64(2)
            << "b";
        QTest::newRow("then any hevc")
            << QStringList{"a=S2 Dual Audio", "b=S2 2160p x265"} << "s1-720-h264" << qint64(2) << "b";
        QTest::newRow("else the first in order")
            << QStringList{"a=Season 2 Dub", "b=Season 2"} << "s1-720-h264" << qint64(2) << "a";
        // Having neither resolution nor codec is itself a pair to match, so "b" beats the 720p
        // h264 entry.
        QTest::newRow("a plain label matches a plain label")
            << QStringList{"a=S2 720p x264", "b=Season 2"} << "s1-plain" << qint64(2) << "b";
        QTest::newRow("an unknown current key: a plain label")
            << QStringList{"a=S2 720p x264", "b=Season 2"} << "gone" << qint64(2) << "b";
        // The season 1 copy and the arc both fit by label, but neither is in season 3, so the
        // viewer's present key comes back.
        QTest::newRow("no variant of that season: the current key")
            << QStringList{"a=S2 720p x264"} << "s1-720-h264" << qint64(3) << "s1-720-h264";
        QTest::newRow("season 1 from season 2") << QStringList{"a=S2 1080p x265"} << "a" << qint64(1)
                                                << "s1-1080-hevc";
    }
    void choice()
    {
        QFETCH(QStringList, seasonTwo);
        QFETCH(QString, current);
        QFETCH(qint64, season);
        QFETCH(QString, chosen);
        QCOMPARE(seasonVariantKeyFor(catalogueOf(seasonTwo), season, current), chosen);
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestSeasonVariant)

#include "test_season_variant.moc"
