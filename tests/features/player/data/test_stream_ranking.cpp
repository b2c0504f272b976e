// How the launcher orders a film's copies and picks a series' season and episode: the rank terms
// one by one, the 720p rule, the link budget, the season variant with two audio tracks, the
// episode index, the probe arithmetic and the start-over wording.

#include "core/stream/stream_catalogue.h"
#include "features/player/data/stream_ranking.h"
#include "support/test_metatypes.h"
#include "support/test_main.h"

#include <QTest>

using OptText = std::optional<QString>;
using OptInt = std::optional<qint64>;

namespace {

// Typed as qint64 so that products such as 30 * kGiB are worked out in 64 bits. They would
// overflow an int.
constexpr qint64 kGiB = 1'073'741'824;

// By default a copy has no bitrate, no duration and the same small size as the others. Copies
// built this way tie on those points, and their order comes from the name and resolution.
StreamCandidate candidate(qint64 message, const QString &name, OptText resolution = {}, OptInt bitrate = {},
                          OptInt duration = {}, qint64 size = 1000)
{
    StreamCandidate c;
    c.channelId = -100;
    c.messageId = message;
    c.name = name;
    c.resolution = resolution;
    c.videoBitrateKbps = bitrate;
    c.durationSeconds = duration;
    c.sizeBytes = size;
    return c;
}

// Reduces a ranked list to its message ids, so one comparison checks the order and also that no
// copy was lost or repeated.
QList<qint64> messages(const QList<StreamCandidate> &list)
{
    QList<qint64> out;
    for (const StreamCandidate &c : list)
        out.append(c.messageId);
    return out;
}

// The braces fill SeasonVariant by position, so this must follow any change in its field order.
// The last field is left empty.
SeasonVariant variant(const char *key, const char *label, std::optional<qint64> season)
{
    return SeasonVariant{QString::fromUtf8(key), QString::fromUtf8(label), season, std::nullopt};
}

} // namespace

// A copy's rank is a list of numbers in which a lower value is better and earlier terms outweigh
// later ones. The first slots check single terms, the next ones the reordering applied to a list,
// and the rest the choice of season and episode and two small helpers.
class TestStreamRanking : public QObject
{
    Q_OBJECT

private slots:
    // Each row names one term by its position and the value expected there, and says nothing of
    // the other terms. Adding a term in the middle of the list would shift the numbers of all
    // later rows.
    void termsOneByOne_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptText>("resolution");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<OptInt>("duration");
        QTest::addColumn<OptInt>("bitrate");
        QTest::addColumn<int>("term");
        QTest::addColumn<qint64>("value");

        // Most rows reuse this name and change one input. On its own it gives grade 0, source 0,
        // height 1, codec 0 and encoder 1, so a different value in a row comes from what that row
        // changed.
        const QString plain = QStringLiteral("Film.2020.1080p.BluRay.x264-GalaxyRG.mkv");
        const OptText p1080 = QStringLiteral("1080p");
        // Grade.
        QTest::newRow("grade ordinary") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 0 << qint64(0);
        // A remux gets grade 2 although its source is Blu-ray. As grade is the first term, this
        // puts it behind ordinary copies whatever their other terms are.
        QTest::newRow("grade remux") << QStringLiteral("Film.2020.2160p.BluRay.REMUX.HEVC-FGT") << OptText()
                                     << qint64(1) << OptInt() << OptInt() << 0 << qint64(2);
        QTest::newRow("grade camera") << QStringLiteral("Film.2020.HDCAM.x264-[TGx]") << OptText() << qint64(1)
                                      << OptInt() << OptInt() << 0 << qint64(3);
        // No duration is given in this row, and the term is then 1.
        QTest::newRow("runtime fit") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 1 << qint64(1);
        QTest::newRow("10-bit burden") << QStringLiteral("Film.2020.1080p.WEB-DL.10bit.x265-PSA.mkv") << p1080
                                       << qint64(1) << OptInt() << OptInt() << 2 << qint64(1);
        // The same name costs a 1 in the 10-bit term just before and earns the better 0 here. The
        // two are judged separately, and the 10-bit term weighs more because it comes first.
        QTest::newRow("PSA 1080p preferred") << QStringLiteral("Film.2020.1080p.WEB-DL.10bit.x265-PSA.mkv") << p1080
                                             << qint64(1) << OptInt() << OptInt() << 3 << qint64(0);
        QTest::newRow("Pahe 480p not preferred") << QStringLiteral("Film.2020.480p.WEB.x264-Pahe") << OptText()
                                                 << qint64(1) << OptInt() << OptInt() << 3 << qint64(1);
        QTest::newRow("source blu-ray") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 4 << qint64(0);
        QTest::newRow("source webrip") << QStringLiteral("Film (2020) [720p] [WEBRip] [YTS.MX].mp4") << OptText()
                                       << qint64(1) << OptInt() << OptInt() << 4 << qint64(2);
        // Bitrate: given, from size and duration, or from the size alone.
        QTest::newRow("bitrate given 4000") << plain << p1080 << qint64(1) << OptInt() << OptInt(4000) << 5
                                            << qint64(0);
        QTest::newRow("bitrate given 15000") << plain << p1080 << qint64(1) << OptInt() << OptInt(15000) << 5
                                             << qint64(2);
        QTest::newRow("bitrate given 25000") << plain << p1080 << qint64(1) << OptInt() << OptInt(25000) << 5
                                             << qint64(3);
        // 3,000,000,000 bytes × 8 / 3600 s is about 6666 kbps, which falls between the given 4000
        // (value 0) and 15000 (value 2).
        QTest::newRow("bitrate from size 6666") << plain << p1080 << qint64(3'000'000'000) << OptInt(3600)
                                                << OptInt() << 5 << qint64(1);
        // A bitrate of 0 means unknown, so the value is worked out from size and duration as in
        // the row before. Taken literally, 0 would look like the lightest copy.
        QTest::newRow("bitrate 0 falls back to size") << plain << p1080 << qint64(3'000'000'000) << OptInt(3600)
                                                      << OptInt(0) << 5 << qint64(1);
        // With nothing to work from, the term is 1 and not the best value, so an unknown copy does
        // not pass one known to be light.
        QTest::newRow("no size") << plain << p1080 << qint64(0) << OptInt() << OptInt() << 5 << qint64(1);
        // The product is formed before the division, which keeps 6.5 GiB exact: 13 / 2 first would
        // give 6. With neither bitrate nor duration the size alone decides, and this is the
        // largest size that still gets 0.
        QTest::newRow("6.5 GiB") << plain << p1080 << 13 * kGiB / 2 << OptInt() << OptInt() << 5 << qint64(0);
        // One byte over the limit moves to the next value, which fixes the bound as inclusive.
        QTest::newRow("6.5 GiB and a byte") << plain << p1080 << 13 * kGiB / 2 + 1 << OptInt() << OptInt() << 5
                                            << qint64(1);
        QTest::newRow("20 GiB") << plain << p1080 << 20 * kGiB << OptInt() << OptInt() << 5 << qint64(2);
        QTest::newRow("30 GiB") << plain << p1080 << 30 * kGiB << OptInt() << OptInt() << 5 << qint64(3);
        // Height: the label first, else the name.
        QTest::newRow("720p") << plain << OptText(QStringLiteral("720p")) << qint64(1) << OptInt() << OptInt() << 6
                              << qint64(0);
        // The height values follow a preference and not the number of lines: 720p is 0, 1080p is
        // 1, 480p is 2 and 2160p is 3.
        QTest::newRow("1080p") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 6 << qint64(1);
        QTest::newRow("480p from the name") << QStringLiteral("Film.2020.480p.DVDRip.XviD") << OptText() << qint64(1)
                                            << OptInt() << OptInt() << 6 << qint64(2);
        // The name says 1080p, which would give 1. The 3 shows that the label is read first.
        QTest::newRow("2160p") << plain << OptText(QStringLiteral("2160p")) << qint64(1) << OptInt() << OptInt() << 6
                               << qint64(3);
        // A height outside the four preferred ones gets the same 4 as a copy whose height is
        // unknown.
        QTest::newRow("360p") << plain << OptText(QStringLiteral("360p")) << qint64(1) << OptInt() << OptInt() << 6
                              << qint64(4);
        QTest::newRow("no height") << QStringLiteral("Film.2020.HDCAM") << OptText() << qint64(1) << OptInt()
                                   << OptInt() << 6 << qint64(4);
        // Codec.
        QTest::newRow("h264") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 7 << qint64(0);
        QTest::newRow("hevc") << QStringLiteral("Film.2020.1080p.WEB.x265") << p1080 << qint64(1) << OptInt()
                              << OptInt() << 7 << qint64(1);
        QTest::newRow("no codec") << QStringLiteral("Film.2020.1080p.WEB") << p1080 << qint64(1) << OptInt()
                                  << OptInt() << 7 << qint64(2);
        // AV1 ranks behind even a name that gives no codec, which has 2.
        QTest::newRow("av1") << QStringLiteral("Film.2020.1080p.WEB.AV1.Opus-NTb.mkv") << p1080 << qint64(1)
                             << OptInt() << OptInt() << 7 << qint64(3);
        // The slot passes false for both flags, so the 1 here comes from the name alone.
        QTest::newRow("hdr in the name") << QStringLiteral("Film.2020.2160p.WEB.HDR10.x265") << OptText() << qint64(1)
                                         << OptInt() << OptInt() << 8 << qint64(1);
        QTest::newRow("encoder GalaxyRG") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 9 << qint64(1);
        QTest::newRow("encoder other") << QStringLiteral("Film.2020.1080p.WEB.x264-NTb") << p1080 << qint64(1)
                                       << OptInt() << OptInt() << 9 << qint64(4);
        QTest::newRow("extended cut") << QStringLiteral("Film.2020.Extended.Cut.1080p.BluRay.x264-SPARKS.mkv") << p1080
                                      << qint64(1) << OptInt() << OptInt() << 10 << qint64(0);
        QTest::newRow("no subtitles") << plain << p1080 << qint64(1) << OptInt() << OptInt() << 11 << qint64(1);
        // The size enters as the raw byte count, so between copies equal in the terms before it
        // the smaller one goes first.
        QTest::newRow("size") << plain << p1080 << qint64(123456) << OptInt() << OptInt() << 12 << qint64(123456);
    }
    void termsOneByOne()
    {
        QFETCH(QString, name);
        QFETCH(OptText, resolution);
        QFETCH(qint64, size);
        QFETCH(OptInt, duration);
        QFETCH(OptInt, bitrate);
        QFETCH(int, term);
        QFETCH(qint64, value);
        // Everything not in a column is fixed here. The 3 is the one argument that reappears
        // unchanged, as the last term, where it settles a tie between copies that are otherwise
        // equal.
        const RankTerms terms =
            streamRankTerms(duration, false, 3, false, name, resolution, size,
                            {.bitrateKbps = bitrate, .lowTrust = false, .source = std::nullopt});
        // Checked before the lookup, since the positions in the table are valid for a list of
        // exactly this length.
        QCOMPARE(terms.size(), std::size_t(14));
        QCOMPARE(terms.at(std::size_t(term)), value);
        QCOMPARE(terms.back(), qint64(3));
    }

    // The name is an ordinary WEB-DL with no HDR mark, so grade 3, the same as a camera copy, can
    // come just from lowTrust, and the HDR term just from its flag.
    void lowTrustAndFlags()
    {
        const QString name = QStringLiteral("Film.2020.1080p.WEB-DL.x264");
        const RankTerms low = streamRankTerms(std::nullopt, true, 0, true, name, std::nullopt, 1,
                                              {.bitrateKbps = std::nullopt, .lowTrust = true, .source = std::nullopt});
        QCOMPARE(low.at(0), qint64(3));
        QCOMPARE(low.at(8), qint64(1)); // the HDR flag
        QCOMPARE(low.at(11), qint64(0)); // subtitles
    }

    // When the top copy is taller than 720p, the first 720p copy of the same grade is moved in
    // front of it and the others keep their order. The order column lists positions in the input.
    void sevenTwentyRule_data()
    {
        QTest::addColumn<QList<int>>("heights");
        QTest::addColumn<QList<int>>("grades");
        QTest::addColumn<QList<int>>("order");
        // Position 2 is the first 720p copy and goes to the front. The second one, at position 3,
        // stays last, so the rule moves one copy and does not gather them all.
        QTest::newRow("720p of the same grade moves up") << QList<int>{1080, 2160, 720, 720} << QList<int>{0, 0, 0, 0}
                                                         << QList<int>{2, 0, 1, 3};
        QTest::newRow("a worse 720p stays") << QList<int>{2160, 720} << QList<int>{0, 2} << QList<int>{0, 1};
        QTest::newRow("720p on top already") << QList<int>{720, 1080} << QList<int>{0, 0} << QList<int>{0, 1};
        // A top copy below 720p is left in place, so the rule steps down from a taller copy but
        // does not step up.
        QTest::newRow("480p on top") << QList<int>{480, 720} << QList<int>{0, 0} << QList<int>{0, 1};
        QTest::newRow("no 720p") << QList<int>{1080, 480} << QList<int>{0, 0} << QList<int>{0, 1};
        QTest::newRow("one copy") << QList<int>{1080} << QList<int>{0} << QList<int>{0};
        // A height of 0 stands for unreadable and is passed on as an empty optional. With nothing
        // to compare against 720, the order stays.
        QTest::newRow("unreadable top") << QList<int>{0, 720} << QList<int>{0, 0} << QList<int>{0, 1};
    }
    void sevenTwentyRule()
    {
        QFETCH(QList<int>, heights);
        QFETCH(QList<int>, grades);
        QFETCH(QList<int>, order);
        QList<std::pair<int, RankTerms>> pairs;
        for (int i = 0; i < heights.size(); ++i)
            pairs.append({i, RankTerms{grades.at(i), 1, 0}});
        const QList<int> out = sevenTwentyFirst<int>(pairs, [&](const int &i) -> std::optional<int> {
            return heights.at(i) > 0 ? std::optional(heights.at(i)) : std::nullopt;
        });
        QCOMPARE(out, order);
    }

    void rankedCandidatesSortThenPreferSevenTwenty()
    {
        // Blu-ray ranks above WEB-DL, then the 720p copy of the same grade goes first.
        const QList<StreamCandidate> ranked = rankedCandidates({
            candidate(1, QStringLiteral("Film.2020.720p.WEB-DL.x264-NTb.mkv"), QStringLiteral("720p")),
            candidate(2, QStringLiteral("Film.2020.1080p.BluRay.x264-NTb.mkv"), QStringLiteral("1080p")),
            candidate(3, QStringLiteral("Film.2020.HDCAM.x264-[TGx]")),
        });
        // Copies 1 and 2 both have grade 0, so after sorting to 2, 1, 3 the 720p copy may move up.
        // The camera copy has grade 3 and stays last.
        QCOMPARE(messages(ranked), (QList<qint64>{1, 2, 3}));
        // A 2160p copy on top and a remuxed 720p: the order stands.
        const QList<StreamCandidate> kept = rankedCandidates({
            candidate(4, QStringLiteral("Film.2020.720p.BluRay.REMUX.x264"), QStringLiteral("720p")),
            candidate(5, QStringLiteral("Film.2020.2160p.BluRay.x265-NTb"), QStringLiteral("2160p")),
        });
        // The remux has grade 2 and the 2160p copy grade 0. The grades differ, so the 720p rule
        // does not apply.
        QCOMPARE(messages(kept), (QList<qint64>{5, 4}));
    }

    // The budget is three quarters of the link speed, so 8000 leaves 6000 kbps. Copies within it
    // go ahead of those above it, and a copy that does not fit is moved back but not dropped.
    void linkBudget_data()
    {
        QTest::addColumn<OptInt>("link");
        QTest::addColumn<QList<qint64>>("demands"); // 0: unknown
        QTest::addColumn<QList<qint64>>("order");
        QTest::newRow("fitting ones first") << OptInt(8000) << QList<qint64>{9000, 4000, 5000}
                                            << QList<qint64>{1, 2, 0};
        // All three are above 6000. The lowest, at position 1, is brought to the front and the
        // other two keep their order: 9000 stays before 8000, so this is not a full sort.
        QTest::newRow("none fits: the lowest first") << OptInt(8000) << QList<qint64>{9000, 7000, 8000}
                                                     << QList<qint64>{1, 0, 2};
        // The budget is 750 and nothing is known to fit. The unknown copy is not taken as the
        // lowest, so 7000 leads.
        QTest::newRow("unknown counts as higher") << OptInt(1000) << QList<qint64>{0, 9000, 7000}
                                                  << QList<qint64>{2, 0, 1};
        // 6000 is exactly three quarters of 8000 and counts as fitting, while 7000 does not.
        QTest::newRow("exactly the budget fits") << OptInt(8000) << QList<qint64>{7000, 6000}
                                                 << QList<qint64>{1, 0};
        QTest::newRow("no link speed") << OptInt() << QList<qint64>{9000, 4000} << QList<qint64>{0, 1};
        QTest::newRow("one copy") << OptInt(100) << QList<qint64>{9000} << QList<qint64>{0};
    }
    void linkBudget()
    {
        QFETCH(OptInt, link);
        QFETCH(QList<qint64>, demands);
        QFETCH(QList<qint64>, order);
        QList<StreamCandidate> list;
        // The position serves as the message id, so the result reads as an order. A demand of 0
        // becomes a missing bitrate, and as the helper sets no duration either, the demand stays
        // unknown.
        for (int i = 0; i < demands.size(); ++i)
            list.append(candidate(i, QStringLiteral("c"), {}, demands.at(i) > 0 ? OptInt(demands.at(i)) : OptInt()));
        QCOMPARE(messages(budgetedCandidates(list, link)), order);
    }

    void candidateDemand()
    {
        QCOMPARE(candidateDemandKbps(candidate(1, {}, {}, 3000)), OptInt(3000));
        // A bitrate of 0 is passed over for size and duration: 1,000,000,000 bytes × 8 / 2000 s is
        // 4000 kbps. The two checks after this one lack the duration or the size and give nothing,
        // not 0.
        QCOMPARE(candidateDemandKbps(candidate(1, {}, {}, 0, 2000, 1'000'000'000)), OptInt(4000));
        QCOMPARE(candidateDemandKbps(candidate(1, {}, {}, {}, {}, 1'000'000'000)), OptInt());
        QCOMPARE(candidateDemandKbps(candidate(1, {}, {}, {}, 2000, 0)), OptInt());
    }

    void bestVariant()
    {
        SeriesCatalogue catalogue;
        catalogue.seasons = {variant("s1", "S1 1080p x265", 1), variant("s1-dual", "S1 720p x264 Dual Audio", 1),
                             variant("s2", "Season 2", 2)};
        catalogue.defaultSeasonKey = QStringLiteral("s1");
        // The default key points at s1, but that settles just the season. Among the variants of
        // season 1 the one with two audio tracks wins, although its resolution differs.
        QCOMPARE(bestVariantKey(catalogue), OptText(QStringLiteral("s1-dual")));
        // Asking for s2 moves the choice to season 2, where the dual-audio variant of season 1
        // does not compete.
        QCOMPARE(bestVariantKey(catalogue, QStringLiteral("s2")), OptText(QStringLiteral("s2")));
        // Without two audio tracks the better height wins, then the key asked for.
        catalogue.seasons = {variant("a", "S1 1080p x265", 1), variant("b", "S1 720p x264", 1)};
        catalogue.defaultSeasonKey.reset();
        // The 720p variant wins although it is second in the list, matching the height order used
        // for copies.
        QCOMPARE(bestVariantKey(catalogue), OptText(QStringLiteral("b")));
        catalogue.seasons = {variant("a", "Season 1", 1), variant("b", "Season 1", 1)};
        // The labels are equal, so nothing but the key separates the two. It picks b over the
        // earlier a.
        QCOMPARE(bestVariantKey(catalogue, QStringLiteral("b")), OptText(QStringLiteral("b")));
        QCOMPARE(bestVariantKey(SeriesCatalogue{}), OptText());
    }

    void seasonChoice()
    {
        SeriesCatalogue catalogue;
        catalogue.seasons = {variant("s1", "Season 1", 1), variant("s2", "Season 2", 2)};
        catalogue.defaultSeasonKey = QStringLiteral("s1");
        // The second argument is tried first, then the third, then the catalogue's default. A key
        // the catalogue does not hold is skipped, as the "gone" cases below show.
        QCOMPARE(seriesLaunchSeasonKey(catalogue, QStringLiteral("s2"), QStringLiteral("s1")),
                 OptText(QStringLiteral("s2")));
        QCOMPARE(seriesLaunchSeasonKey(catalogue, QStringLiteral("gone"), QStringLiteral("s2")),
                 OptText(QStringLiteral("s2")));
        QCOMPARE(seriesLaunchSeasonKey(catalogue, {}, QStringLiteral("gone")), OptText(QStringLiteral("s1")));
    }

    // Indexes start at 0, so five episodes allow 0 to 4. A request decides before a saved
    // position, and a saved position counts when it belongs to the season being launched and is in
    // range. Whatever is left over starts at 0.
    void episodeIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<std::optional<int>>("requested");
        QTest::addColumn<std::optional<int>>("saved");
        QTest::addColumn<OptText>("savedSeason");
        QTest::addColumn<int>("index");
        const OptText s1 = QStringLiteral("s1");
        // The saved position 3 would be usable, yet the answer is 0: a request out of range starts
        // the season over and does not fall back to the saved one.
        QTest::newRow("7 of 5 gives 0") << 5 << std::optional(7) << std::optional(3) << s1 << 0;
        QTest::newRow("requested in range") << 5 << std::optional(3) << std::optional(1) << s1 << 3;
        QTest::newRow("negative request") << 5 << std::optional(-1) << std::optional(1) << s1 << 0;
        QTest::newRow("saved in this season") << 5 << std::optional<int>() << std::optional(2) << s1 << 2;
        // Position 2 exists in this season too, but it was saved for s2 and would point at an
        // unrelated episode.
        QTest::newRow("saved in another season") << 5 << std::optional<int>() << std::optional(2)
                                                 << OptText(QStringLiteral("s2")) << 0;
        QTest::newRow("saved out of range") << 5 << std::optional<int>() << std::optional(9) << s1 << 0;
        QTest::newRow("nothing") << 5 << std::optional<int>() << std::optional<int>() << OptText() << 0;
    }
    void episodeIndex()
    {
        QFETCH(int, count);
        QFETCH(std::optional<int>, requested);
        QFETCH(std::optional<int>, saved);
        QFETCH(OptText, savedSeason);
        QFETCH(int, index);
        QCOMPARE(seriesLaunchIndex(count, requested, saved, savedSeason, QStringLiteral("s1")), index);
    }

    void probeArithmetic()
    {
        QCOMPARE(probeKbps(32767, 100), OptInt());
        // Bytes × 8 / milliseconds is kbps directly: 32768 × 8 / 100 = 2621.44, cut to 2621. This
        // is the smallest sample accepted, as one byte fewer gives nothing in the check above.
        QCOMPARE(probeKbps(32768, 100), OptInt(2621));
        QCOMPARE(probeKbps(40000, 320), OptInt(1000));
        // The sample is large enough, so it is the elapsed time of 0 that leads to no result, and
        // nothing is divided by it.
        QCOMPARE(probeKbps(65536, 0), OptInt());
    }

    void startOverWording_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<OptText>("text");
        const QString end = QStringLiteral(" is left. Carry on from there, or start it again from the beginning?");
        QTest::newRow("30 s") << 30 << OptText(QStringLiteral("About 1 minute of Dune") + end);
        // 24 / 60 is 0.4 and rounds to 0 minutes, which gets its own wording instead of "About 0
        // minutes".
        QTest::newRow("24 s") << 24 << OptText(QStringLiteral("Less than a minute of Dune") + end);
        // 150 / 60 is exactly 2.5. Rounding halves to the even number would give 2, so this row
        // tells the two ways apart, which 90 s (1.5, giving 2 in both) cannot.
        QTest::newRow("150 s") << 150 << OptText(QStringLiteral("About 3 minutes of Dune") + end);
        QTest::newRow("90 s rounds away from zero") << 90 << OptText(QStringLiteral("About 2 minutes of Dune") + end);
        QTest::newRow("not near the end") << 600 << OptText();
    }
    void startOverWording()
    {
        QFETCH(int, left);
        QFETCH(OptText, text);
        // The function takes the position and not the time left, so 30 s left of an hour is passed
        // as 3570.
        QCOMPARE(startOverText(3600 - left, 3600, QStringLiteral("Dune")), text);
        // At position 0 there is nothing to carry on from, and with a length of 0 the time left is
        // unknown, so neither case asks the question.
        QCOMPARE(startOverText(0, 3600, QStringLiteral("Dune")), OptText());
        QCOMPARE(startOverText(10, 0, QStringLiteral("Dune")), OptText());
    }
};

QUINTARO_TEST_GUILESS_MAIN(TestStreamRanking)
#include "test_stream_ranking.moc"
