// The download sheet's pure rules and the Premium folder listings: the listing parser and the
// episode labels, the opening quality, the chip options and their counts, filters, search, the
// three sorts and the best mark, the row badges, the route popup's placement, and the two listing
// requests against the stand-in (paths, paging, repeats and holes).

#include "core/api/api_client.h"
#include "core/stream/download_file.h"
#include "features/download/sheet/download_sheet_rules.h"
#include "features/download/sheet/premium_download_api.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QTest>
#include <QCoroTask>

namespace {

// Only the id and the name are required. An empty label, a size of 0, a missing language and no
// tags are the defaults, so a test spells out just the fields its rule reads. Fields not listed
// here, such as durationSeconds, keep the defaults of DownloadFile and are set by the test itself.
DownloadFile file(qint64 id, const QString &name, const QString &label = {}, qint64 size = 0,
                  std::optional<QString> language = std::nullopt, QStringList tags = {})
{
    DownloadFile f;
    f.id = id;
    f.fileName = name;
    f.resolutionLabel = label;
    f.sizeBytes = size;
    f.language = std::move(language);
    f.tags = std::move(tags);
    return f;
}

// Ids count from 1 and names from 0, because both are taken from the list's size before the new
// file is appended: the first label gives id 1 and "f0.mkv".
QList<DownloadFile> labelled(const QStringList &labels)
{
    QList<DownloadFile> out;
    for (const QString &label : labels)
        out << file(out.size() + 1, QStringLiteral("f%1.mkv").arg(out.size()), label);
    return out;
}

QStringList names(const QList<DownloadFile> &files)
{
    QStringList out;
    for (const DownloadFile &f : files)
        out << f.fileName;
    return out;
}

// Flattens the options to text such as "English=3 Hindi=1" in the order received, so one
// comparison checks the values, the counts and the order together.
QString pairs(const DownloadOptionList &options)
{
    QStringList out;
    for (const auto &[value, n] : options)
        out << value + QLatin1Char('=') + QString::number(n);
    return out.join(QLatin1Char(' '));
}

// The film of the filter tests: two languages, three qualities, tags spread over them.
QList<DownloadFile> film()
{
    const QString en = QStringLiteral("English");
    const QString hi = QStringLiteral("Hindi");
    // The sizes fall from 2,000 to 400 in list order, so sorting by size must give back this same
    // order. File 4 has no language, and file 2 has no tags although its name says hevc. The
    // expected counts further down depend on both, so changing a row here changes them too.
    return {
        file(1, QStringLiteral("Film.2019.1080p.BluRay.x265-GRP.mkv"), QStringLiteral("1080p"), 2'000,
             en, {QStringLiteral("BluRay"), QStringLiteral("x265"), QStringLiteral("Subtitle")}),
        file(2, QStringLiteral("Film.2019.1080p.WEB-DL.hevc.mkv"), QStringLiteral("1080p"), 1'800, hi, {}),
        file(3, QStringLiteral("Film.2019.720p.WEBRip.x264.mkv"), QStringLiteral("720p"), 900, en,
             {QStringLiteral("x264")}),
        file(4, QStringLiteral("alpha.720p.mkv"), QStringLiteral("720p"), 650, std::nullopt,
             {QStringLiteral("For TV")}),
        file(5, QStringLiteral("Zeta.480p.mkv"), QStringLiteral("480p"), 400, en, {QStringLiteral("x264")}),
    };
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus "_data"
// first to fill its table. The two names must stay in step, and the column names and types must
// match the QFETCH lines.
class TestDownloadSheetRules : public QObject
{
    Q_OBJECT

private slots:
    // The expected text is the listing flattened by listingParser(). A node reads
    // id|label|kind|count, with "-" for an absent kind or count. A file listing reads
    // total/offset/pageSize, then fileId:channelId:messageId:name:size for each file.
    void listingParser_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare list") << QByteArray("[]") << qint64(0) << QStringLiteral("nodes:");
        QTest::newRow("nodes without list") << QByteArray(R"({"kind":"nodes"})") << qint64(0)
                                            << QStringLiteral("nodes:");
        // No "kind" is given, so the "files" key alone makes this a file listing. Without paging
        // fields, total and page size fall back to the 3 files and the offset to the 100 passed
        // in. A file id may come as text, fractions are cut (9.7 gives 9, 5.9 gives 5), and a
        // missing name or size becomes empty or 0.
        QTest::newRow("three files, no paging") << QByteArray(
            R"({"files":[{"fileId":1,"channelId":5,"messageId":6,"name":"a"},
                         {"fileId":"2","channelId":5,"messageId":7,"name":"b","sizeBytes":9.7},
                         {"fileId":3,"channelId":5.9,"messageId":8}]})")
                                                << qint64(100)
                                                << QStringLiteral("files 3/100/3: 1:5:6:a:0 2:5:7:b:9 3:5:8::0");
        // A numeric id becomes text, and "buttonId" wins over "button_id" when both are present.
        // The entry without an id and the bare 7 are dropped without failing the reply. The last
        // entry has no label, which shows as the empty field between the bars, and its count of
        // 3.9 is cut to 3.
        QTest::newRow("button_id as number") << QByteArray(
            R"({"kind":"nodes","nodes":[{"button_id":42,"label":"S1"},{"label":"no id"},7,
                                         {"buttonId":"x/y z","button_id":1,"kind":"menu","fileCount":3.9}]})")
                                             << qint64(0) << QStringLiteral("nodes: 42|S1|-|- x/y z||menu|3");
        // Three of the four entries fall out: one has a null messageId, one has no fileId and one
        // is not an object. The total stays at the server's 40 instead of shrinking to 1, and the
        // reply's own offset of 50 wins over the 0 passed in.
        QTest::newRow("holes dropped, server total kept") << QByteArray(
            R"({"kind":"files","total":40,"offset":50,"pageSize":2,
                "files":[{"fileId":1,"channelId":1,"messageId":null},{"channelId":1,"messageId":2},"x",
                         {"fileId":7,"channelId":1,"messageId":3}]})")
                                                          << qint64(0) << QStringLiteral("files 40/50/2: 7:1:3::0");
    }
    void listingParser()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, offset);
        QFETCH(QString, expected);
        const PremiumListing listing = PremiumDownloadApi::parseListing(Json::parse(reply.toStdString()), offset);
        QString got;
        // A listing holds either nodes or files. The else branch takes the files with std::get,
        // which throws if the variant holds something else, so a third alternative would need its
        // own branch here.
        if (const auto *nodes = std::get_if<PremiumNodes>(&listing)) {
            got = QStringLiteral("nodes:");
            for (const PremiumNode &n : nodes->nodes)
                got += QLatin1Char(' ') + n.buttonId + QLatin1Char('|') + n.label + QLatin1Char('|')
                       + n.kind.value_or(QStringLiteral("-")) + QLatin1Char('|')
                       + (n.fileCount ? QString::number(*n.fileCount) : QStringLiteral("-"));
        } else {
            const auto &files = std::get<PremiumFiles>(listing);
            got = QStringLiteral("files %1/%2/%3:").arg(files.total).arg(files.offset).arg(files.pageSize);
            for (const PremiumNodeFile &f : files.files)
                got += QStringLiteral(" %1:%2:%3:%4:%5").arg(f.fileId).arg(f.channelId).arg(f.messageId).arg(f.name).arg(
                    f.sizeBytes);
        }
        QCOMPARE(got, expected);
    }

    // The counterpart to the dropped holes above: a value that is present but of the wrong type
    // rejects the whole reply. The leniency also differs by field, since a fileId may be the text
    // "2" while a channelId of "5" as text is an error.
    void wrongTypesFail_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("nodes not a list") << QByteArray(R"({"kind":"nodes","nodes":"none"})");
        QTest::newRow("files not a list") << QByteArray(R"({"files":{}})");
        QTest::newRow("label not text") << QByteArray(R"({"kind":"nodes","nodes":[{"buttonId":1,"label":2}]})");
        QTest::newRow("channel as text") << QByteArray(R"({"files":[{"fileId":1,"channelId":"5","messageId":6}]})");
        QTest::newRow("name not text") << QByteArray(R"({"files":[{"fileId":1,"channelId":5,"messageId":6,"name":[]}]})");
    }
    void wrongTypesFail()
    {
        QFETCH(QByteArray, reply);
        // The replies are all well-formed JSON, so what is rejected is the type of a value and not
        // the syntax.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 PremiumDownloadApi::parseListing(Json::parse(reply.toStdString()), 0));
    }

    // An empty label stands for "no episode found". The accepted rows show that letter case does
    // not matter and that one dot or underscore may stand between the season and the episode.
    void episodeLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("dotted") << QStringLiteral("Show.S1E5.1080p.mkv") << QStringLiteral("S01E05");
        QTest::newRow("underscore") << QStringLiteral("show s03_e07") << QStringLiteral("S03E07");
        QTest::newRow("three digits") << QStringLiteral("Show S01.E100") << QStringLiteral("S01E100");
        // Numbers are padded to at least two digits and otherwise keep their digits: S1 becomes
        // S01, but E005 keeps both zeros and is not reduced to E05.
        QTest::newRow("kept as written") << QStringLiteral("S1E005") << QStringLiteral("S01E005");
        QTest::newRow("1x05") << QStringLiteral("Show 1x05") << QString();
        QTest::newRow("words") << QStringLiteral("Season 2 Episode 3") << QString();
        // A four-digit season is refused outright. It is not shortened to a part that would fit,
        // such as S20 or S24.
        QTest::newRow("year-like season") << QStringLiteral("S2024E01") << QString();
        QTest::newRow("two separators") << QStringLiteral("S01 - E02") << QString();
        QTest::newRow("arabic-indic digits") << QStringLiteral("S\u0661E\u0662") << QString();
    }
    void episodeLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(episodeLabelOf(name).value_or(QString()), label);
    }

    // Two digits are a minimum width and not a limit, so episode 123 is written in full.
    void episodeLabelForPads()
    {
        QCOMPARE(episodeLabelFor(1, 5), QStringLiteral("S01E05"));
        QCOMPARE(episodeLabelFor(12, 123), QStringLiteral("S12E123"));
        QCOMPARE(episodeLabelFor(10, 100), QStringLiteral("S10E100"));
    }

    // A height of 0 stands for "no usable number". The 4k row shows that surrounding spaces are
    // ignored and that 4k maps to 2160 instead of being read as the digit 4.
    void qualityHeight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("height");
        QTest::newRow("1080p") << QStringLiteral("1080p") << qint64(1080);
        QTest::newRow("4k spaced") << QStringLiteral("  4k ") << qint64(2160);
        QTest::newRow("HD") << QStringLiteral("HD") << qint64(0);
        // All digits of the label are joined before they are read, so "1080" and "10" give 108010.
        // The row pins that result, and a change that reads only the first run of digits would
        // fail here.
        QTest::newRow("two runs") << QStringLiteral("1080p 10bit") << qint64(108010);
        // Twenty nines exceed the largest signed 64-bit value, about 9.2 times 10 to the 18th, and
        // the result is 0 instead of a wrapped number.
        QTest::newRow("over 64 bits") << QStringLiteral("99999999999999999999p") << qint64(0);
        QTest::newRow("other digits") << QStringLiteral("\u0667\u0662\u0660p") << qint64(0);
    }
    void qualityHeight()
    {
        QFETCH(QString, label);
        QFETCH(qint64, height);
        QCOMPARE(DownloadSheetFilters::_qualityHeight(label), height);
    }

    // Without a remembered choice, 720p comes first, then the lowest quality above it, then the
    // highest below it. An empty expected value means that no quality is preselected.
    void openingQuality_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("720 wins") << QStringList{"1080p", "720p", "480p"} << QString() << QStringLiteral("720p");
        QTest::newRow("lowest above") << QStringList{"2160p", "1080p"} << QString() << QStringLiteral("1080p");
        QTest::newRow("4K alone") << QStringList{"4K"} << QString() << QStringLiteral("4K");
        QTest::newRow("highest below") << QStringList{"480p", "360p"} << QString() << QStringLiteral("480p");
        // A single quality below 720p is not preselected, while 4K alone in the row above is. An
        // empty label does not count as a second quality, so the row with "" and "480p" also ends
        // with none.
        QTest::newRow("lone low") << QStringList{"480p"} << QString() << QString();
        // HD has no digits and ranks as 0, yet it still counts as a second quality. Both lie below
        // 720, so the higher one, 480p, is chosen.
        QTest::newRow("HD counts 0") << QStringList{"HD", "480p"} << QString() << QStringLiteral("480p");
        QTest::newRow("first of equals") << QStringList{"1080p", "1080P"} << QString() << QStringLiteral("1080p");
        QTest::newRow("empty labels skipped") << QStringList{"", "480p"} << QString() << QString();
        QTest::newRow("remembered") << QStringList{"1080p", "720p"} << QStringLiteral("1080p")
                                    << QStringLiteral("1080p");
        // The remembered label must match exactly. "1080P" is not among the labels, so the usual
        // rule applies and picks 720p.
        QTest::newRow("remembered case differs") << QStringList{"1080p", "720p"} << QStringLiteral("1080P")
                                                 << QStringLiteral("720p");
    }
    void openingQuality()
    {
        QFETCH(QStringList, labels);
        QFETCH(QString, remembered);
        QFETCH(QString, expected);
        // An empty column stands for "nothing remembered" and has to be passed as nullopt, not as
        // an empty label.
        const auto got = DownloadSheetFilters::_openingQuality(
            labelled(labels), remembered.isEmpty() ? std::nullopt : std::optional(remembered));
        QCOMPARE(got.value_or(QString()), expected);
    }

    // Each list ignores its own filter and the search; the quick list always has "Subtitle".
    void optionCounts()
    {
        DownloadSheetFilters f;
        const auto files = film();
        // Only four of the five files are counted, because the one without a language adds no
        // option of its own.
        QCOMPARE(pairs(f._audioOptions(files)), QStringLiteral("English=3 Hindi=1"));
        // Qualities are listed from low to high by height. Plain text order would put 1080p first.
        QCOMPARE(pairs(f._qualityOptions(files)), QStringLiteral("480p=1 720p=2 1080p=2"));
        // The counts come from the tags alone: file 2 has hevc in its name but no tags, so x265
        // stays at 1. "Subtitle" is listed last, out of alphabetical order.
        QCOMPARE(pairs(f._quickFilterOptions(files)),
                 QStringLiteral("BluRay=1 For TV=1 x264=2 x265=1 Subtitle=1"));

        f._audio = {QStringLiteral("English")};
        f._quality = QStringLiteral("1080p");
        f._quick = QStringLiteral("x264");
        // No file name contains this text, so a list that applied the search would come out empty.
        f._search = QStringLiteral("nothing matches this");
        // The quick tag narrows this list but the chosen quality does not. x264 is on files 3 and
        // 5, both English, which gives 2. No 1080p file carries that tag, so applying the quality
        // as well would leave nothing.
        QCOMPARE(pairs(f._audioOptions(files)), QStringLiteral("English=2"));
        // Audio and quick tag both apply here: English with x264 leaves file 3 at 720p and file 5
        // at 480p.
        QCOMPARE(pairs(f._qualityOptions(files)), QStringLiteral("480p=1 720p=1"));
        // Only the audio choice applies. The English files are 1, 3 and 5, so "For TV" from file 4
        // disappears and x264 keeps its 2. Had 1080p been applied too, only file 1 would remain.
        QCOMPARE(pairs(f._quickFilterOptions(files)), QStringLiteral("BluRay=1 x264=2 x265=1 Subtitle=1"));

        DownloadSheetFilters none;
        // A file without tags still gets the "Subtitle" option, with a count of 0.
        QCOMPARE(pairs(none._quickFilterOptions({file(9, QStringLiteral("a.mkv"))})), QStringLiteral("Subtitle=0"));
    }

    // The filters combine, so a file must pass every one that is set. Empty text in the quality or
    // quick column leaves that filter unset.
    void filterSearchAndSort_data()
    {
        QTest::addColumn<QStringList>("audio");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("quick");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("size") << QStringList{} << QString() << QString() << QString() << QStringLiteral("size")
                              << QStringList{"Film.2019.1080p.BluRay.x265-GRP.mkv", "Film.2019.1080p.WEB-DL.hevc.mkv",
                                             "Film.2019.720p.WEBRip.x264.mkv", "alpha.720p.mkv", "Zeta.480p.mkv"};
        // Names compare by character code and not alphabetically: "F" is 70 and "a" is 97, so
        // capitals come before small letters.
        QTest::newRow("name, code units") << QStringList{} << QStringLiteral("720p") << QString() << QString()
                                          << QStringLiteral("name")
                                          << QStringList{"Film.2019.720p.WEBRip.x264.mkv", "alpha.720p.mkv"};
        // The search keeps the two names containing ".720p", and the name order then puts the
        // capital F first.
        QTest::newRow("Z before a") << QStringList{} << QString() << QString() << QStringLiteral(".7") << QStringLiteral("name")
                                    << QStringList{"Film.2019.720p.WEBRip.x264.mkv", "alpha.720p.mkv"};
        QTest::newRow("search trimmed, any case") << QStringList{} << QString() << QString() << QStringLiteral("  HEVC ")
                                                  << QStringLiteral("name")
                                                  << QStringList{"Film.2019.1080p.WEB-DL.hevc.mkv"};
        // Several languages widen the result: a file passes if its language is any one of those
        // chosen.
        QTest::newRow("audio several") << QStringList{"English", "Hindi"} << QStringLiteral("1080p") << QString()
                                       << QString() << QStringLiteral("size")
                                       << QStringList{"Film.2019.1080p.BluRay.x265-GRP.mkv",
                                                      "Film.2019.1080p.WEB-DL.hevc.mkv"};
        // Files 3 and 4 are both 720p, but file 4 has no language and drops out as soon as any
        // audio choice is set.
        QTest::newRow("no language only unfiltered") << QStringList{"English"} << QStringLiteral("720p") << QString()
                                                     << QString() << QStringLiteral("size")
                                                     << QStringList{"Film.2019.720p.WEBRip.x264.mkv"};
        QTest::newRow("quick tag") << QStringList{} << QString() << QStringLiteral("x264") << QString()
                                   << QStringLiteral("size")
                                   << QStringList{"Film.2019.720p.WEBRip.x264.mkv", "Zeta.480p.mkv"};
        // The only Hindi file is 1080p, so this pair matches nothing. The filter returns an empty
        // list and does not quietly drop the quality.
        QTest::newRow("stale quality") << QStringList{"Hindi"} << QStringLiteral("480p") << QString() << QString()
                                       << QStringLiteral("size") << QStringList{};
    }
    void filterSearchAndSort()
    {
        QFETCH(QStringList, audio);
        QFETCH(QString, quality);
        QFETCH(QString, quick);
        QFETCH(QString, search);
        QFETCH(QString, sort);
        QFETCH(QStringList, expected);
        DownloadSheetFilters f;
        f._audio = QSet<QString>(audio.cbegin(), audio.cend());
        if (!quality.isEmpty())
            f._quality = quality;
        if (!quick.isEmpty())
            f._quick = quick;
        f._search = search;
        f._sort = sort;
        QCOMPARE(names(f._filtered(film(), 120)), expected);
    }

    // "Best" is the top of the release ranking whatever the order shown.
    void bestStaysOnTheTopRanked()
    {
        DownloadSheetFilters f;
        f._quality.reset();
        const auto ranked = f._filtered(film(), 120);
        // The reference id is read from the default order, as _sort has not been touched yet. This
        // holds only while that default shows the release ranking.
        const qint64 best = ranked.constFirst().id;
        for (const char *sort : {"position", "size", "name"}) {
            f._sort = QString::fromLatin1(sort);
            // bestId receives the list already reordered by the current sort, so it cannot simply
            // take the first entry: it has to rank the files again.
            QCOMPARE(DownloadSheetFilters::bestId(f._filtered(film(), 120), 120), std::optional(best));
        }
        QCOMPARE(DownloadSheetFilters::bestId({}, 120), std::nullopt);
        const auto single = QList<DownloadFile>{file(7, QStringLiteral("one.mkv"))};
        // A single file is the best one even when the second argument is absent.
        QCOMPARE(DownloadSheetFilters::bestId(single, std::nullopt), std::optional(qint64(7)));
    }

    // An empty source or codec means that no badge is shown.
    void badges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("codec");
        // x265 wins when both codecs are tagged, whatever their order in the name or in the tags.
        QTest::newRow("both tags") << QStringLiteral("a.x264.x265.mkv") << QStringList{"x264", "x265"} << QString()
                                   << QStringLiteral("x265");
        QTest::newRow("avc in name") << QStringLiteral("Film.2019.1080p.WEB-DL.AVC.mkv") << QStringList{}
                                     << QStringLiteral("WEB-DL") << QStringLiteral("H.264");
        // The codec label follows the spelling found: HEVC stays HEVC and is not turned into x265,
        // whereas AVC in the row above is shown as H.264.
        QTest::newRow("hevc") << QStringLiteral("Film.BluRay.HEVC.mkv") << QStringList{} << QStringLiteral("BluRay")
                              << QStringLiteral("HEVC");
        QTest::newRow("webrip av1") << QStringLiteral("Film.WEBRip.AV1.mkv") << QStringList{} << QStringLiteral("WEBRip")
                                    << QStringLiteral("AV1");
        // HDTV has no label of its own and is shown as HDRip.
        QTest::newRow("hdtv") << QStringLiteral("Film.HDTV.mkv") << QStringList{} << QStringLiteral("HDRip") << QString();
        QTest::newRow("nothing") << QStringLiteral("Film.mkv") << QStringList{} << QString() << QString();
    }
    void badges()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, tags);
        QFETCH(QString, source);
        QFETCH(QString, codec);
        const DownloadFile f = file(1, name, {}, 0, std::nullopt, tags);
        QCOMPARE(sourceLabel(f).value_or(QString()), source);
        QCOMPARE(codecLabel(f).value_or(QString()), codec);
    }

    void runtimeAndLongerCut()
    {
        DownloadFile f = file(1, QStringLiteral("Film.2019.1080p.mkv"));
        QCOMPARE(runtimeLabel(f), std::nullopt);
        // Twenty seconds round to 0 minutes, and the result is no label at all instead of "0m".
        f.durationSeconds = 20;
        QCOMPARE(runtimeLabel(f), std::nullopt);
        f.durationSeconds = 5400;
        QCOMPARE(runtimeLabel(f), std::optional(QStringLiteral("1h 30m")));
        // Ninety seconds are 1.5 minutes and round up to 2.
        f.durationSeconds = 90;
        QCOMPARE(runtimeLabel(f), std::optional(QStringLiteral("2m")));
        // 1.05 times the runtime and more than 239 s longer.
        f.durationSeconds = 100 * 60 + 300;
        // The runtime is in minutes and the duration in seconds. 100 minutes are 6,000 s, and
        // 6,300 s is exactly 1.05 times that, so the ratio limit itself still counts as longer.
        QVERIFY(isLongerCut(f, 100));
        f.durationSeconds = 100 * 60 + 200;
        // 6,200 s is only 200 s over, which misses both limits.
        QVERIFY(!isLongerCut(f, 100));
        // Without both times, the name tells.
        QVERIFY(isLongerCut(file(2, QStringLiteral("Film.2019.Extended.Cut.1080p.mkv")), std::nullopt));
        // The same kind of name without "Extended" or "Cut" is not a longer cut.
        QVERIFY(!isLongerCut(file(3, QStringLiteral("Film.2019.1080p.mkv")), std::nullopt));
        // The title goes into the key unchanged, with its capitals and its space.
        QCOMPARE(downloadChipSectionKey(QStringLiteral("Quick Filters")), QStringLiteral("chips-Quick Filters"));
    }

    // The expected rectangles follow from a panel 240 wide, a gap of 6 to the anchor and a margin
    // of 12 inside the insets. In the first row the anchor's right edge is 938, so x is 938 - 240
    // = 698, and its bottom is 138, so y is 138 + 6 = 144.
    void choiceLayout_data()
    {
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QMarginsF>("insets");
        QTest::addColumn<double>("panel");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("below, right edges") << QRectF(900, 100, 38, 38) << QMarginsF() << 180.0
                                            << QRectF(698, 144, 240, 180);
        // Below the anchor the panel would run from 744 to 924, past the window's 800. It flips
        // above instead: 700 - 6 - 180 = 514.
        QTest::newRow("near the bottom: above") << QRectF(900, 700, 38, 38) << QMarginsF() << 180.0
                                                << QRectF(698, 514, 240, 180);
        // Aligned to the right edge, x would be 58 - 240 = -182, so it is held at the margin of
        // 12.
        QTest::newRow("near the left edge") << QRectF(20, 100, 38, 38) << QMarginsF() << 120.0
                                            << QRectF(12, 144, 240, 120);
        // The inset moves the lower limit to 800 - 100 - 12 = 688. Below the anchor the panel
        // would end at 764, so it goes above: 600 - 6 - 120 = 474.
        QTest::newRow("bottom inset") << QRectF(900, 600, 38, 38) << QMarginsF(0, 0, 0, 100) << 120.0
                                      << QRectF(698, 474, 240, 120);
        // The panel fits on neither side, so y is held at the top limit, 20 + 12 = 32. The height
        // comes out as the window's 800 and not the 900 asked for.
        QTest::newRow("taller than room: top wins") << QRectF(900, 300, 38, 38) << QMarginsF(0, 20, 0, 0) << 900.0
                                                    << QRectF(698, 32, 240, 800);
        // In a window 200 wide the right limit would put x at 200 - 12 - 240 = -52, while the left
        // limit is 30 + 12 = 42. When the two conflict, the left one decides and the width stays
        // 240.
        QTest::newRow("narrow window: left wins") << QRectF(100, 100, 38, 38) << QMarginsF(30, 0, 0, 0) << 60.0
                                                  << QRectF(42, 144, 240, 60);
    }
    void choiceLayout()
    {
        QFETCH(QRectF, anchor);
        QFETCH(QMarginsF, insets);
        QFETCH(double, panel);
        QFETCH(QRectF, expected);
        // The window size hangs on the row's name, so renaming that row means changing this text
        // too. Wrapping the name in QByteArray makes the comparison go by content and not by
        // pointer.
        const QSizeF window = QTest::currentDataTag() == QByteArray("narrow window: left wins") ? QSizeF(200, 800)
                                                                                                : QSizeF(1280, 800);
        const _ChoiceLayout layout{anchor, insets};
        QCOMPARE(layout.place(window, panel), expected);
    }

    // The two requests against the stand-in: the query in order, the button id in one segment.
    void listingsOnTheStandIn()
    {
        StandIn service;
        ClientRig rig(service.origin());
        ApiClient *client = &rig.client;
        const auto top = settle(PremiumDownloadApi::forContent(31, client));
        QVERIFY(top.ok());
        // The pointer refers into top's own value, so top has to stay alive for as long as nodes
        // is used, which includes the request for the first node below.
        const auto *nodes = std::get_if<PremiumNodes>(&*top.value);
        QVERIFY(nodes);
        QCOMPARE(nodes->nodes.size(), 3);
        QCOMPARE(nodes->nodes.at(0).buttonId, QStringLiteral("s31/season 1"));
        QCOMPARE(nodes->nodes.at(1).buttonId, QStringLiteral("312"));
        QCOMPARE(service.log(QStringLiteral("/svc/api/premium/download/31")).constFirst().target,
                 QByteArray("/svc/api/premium/download/31?type=SERIES"));

        // This id contains a slash and a space, so it tests the escaping as well as the reply.
        const auto page = settle(PremiumDownloadApi::node(nodes->nodes.at(0).buttonId, 31, 0, client));
        QVERIFY(page.ok());
        const auto *files = std::get_if<PremiumFiles>(&*page.value);
        QVERIFY(files);
        QCOMPARE(files->files.size(), 12);
        QCOMPARE(files->total, 12);
        QCOMPARE(files->files.at(6).name, QStringLiteral("Show.S01E07.1080p.WEB-DL.x264.mkv"));
        const auto sent = service.log(QStringLiteral("/svc/api/premium/download/node/"));
        // This count is also the baseline for the later check that a refused id sends nothing.
        QCOMPARE(sent.size(), 1);
        // The raw target is what proves the escaping: %2F keeps the slash inside one path segment.
        // In the decoded path checked next, it looks just like a separator.
        QCOMPARE(sent.constFirst().target,
                 QByteArray("/svc/api/premium/download/node/s31%2Fseason%201?contentId=31&offset=0&limit=50"));
        QCOMPARE(sent.constFirst().path, QStringLiteral("/svc/api/premium/download/node/s31/season 1"));

        // Asks for the second page. The total of 130 describes the whole listing and not the page
        // returned.
        const auto second = settle(PremiumDownloadApi::node(QStringLiteral("big"), 31, 50, client));
        QVERIFY(second.ok());
        QCOMPARE(std::get<PremiumFiles>(*second.value).offset, 50);
        QCOMPARE(std::get<PremiumFiles>(*second.value).pageSize, 50);
        QCOMPARE(std::get<PremiumFiles>(*second.value).total, 130);

        // ".." would name another path: refused before anything is sent.
        QVERIFY(settle(PremiumDownloadApi::node(QStringLiteral(".."), 31, 0, client)).apiError());
        // The two requests are the season and the second page of "big", so the refused ".." added
        // none.
        QCOMPARE(service.log(QStringLiteral("/svc/api/premium/download/node/")).size(), 2);
        const auto wrong = settle(PremiumDownloadApi::forContent(990103, client));
        // This fails, but not as an API error, so a caller that looks only at apiError() would
        // miss it.
        QVERIFY(!wrong.ok() && !wrong.apiError());
        const auto bare = settle(PremiumDownloadApi::forContent(990102, client));
        QVERIFY(bare.ok() && std::get_if<PremiumNodes>(&*bare.value));
        // The top-level request can answer with files directly instead of nodes, so its callers
        // have to handle both kinds.
        const auto flat = settle(PremiumDownloadApi::forContent(990101, client));
        QVERIFY(flat.ok());
        QCOMPARE(std::get<PremiumFiles>(*flat.value).total, 3);
    }
};

// The class with Q_OBJECT lives in this .cpp, so the generated .moc is included here at the end,
// where the class is already defined. Without it the test's meta-object code would be missing at
// link time.
QUINTARO_TEST_MAIN(TestDownloadSheetRules)
#include "test_download_sheet_rules.moc"
