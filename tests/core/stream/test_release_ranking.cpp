#include "core/catalogue/files_api.h"
#include "core/stream/release_ranking.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(DownloadFile)

namespace {

// A deliverable file with storage ids, 1 GB, no subtitles, no HDR flag, source unknown; the
// changes passed in adjust it.
DownloadFile file(const QString &name, const std::function<void(DownloadFile &)> &change = {})
{
    DownloadFile f;
    f.fileName = name;
    f.channelId = 5;
    f.messageId = 77;
    f.sizeBytes = 1'000'000'000;
    if (change)
        change(f);
    return f;
}

auto size(qint64 bytes)
{
    return [bytes](DownloadFile &f) { f.sizeBytes = bytes; };
}

auto seconds(qint64 duration)
{
    return [duration](DownloadFile &f) { f.durationSeconds = duration; };
}

QStringList namesOf(const QList<DownloadFile> &files)
{
    QStringList out;
    for (const DownloadFile &f : files)
        out << f.fileName;
    return out;
}

} // namespace

class TestReleaseRanking : public QObject
{
    Q_OBJECT

private slots:
    // Each row: files in, the title's runtime in minutes (-1: unknown), names in ranked order.
    void rankedForDownload_data()
    {
        QTest::addColumn<QList<DownloadFile>>("files");
        QTest::addColumn<qint64>("runtime");
        QTest::addColumn<QStringList>("expected");

        const auto subs = [](DownloadFile &f) { f.engSubtitle = true; };
        QTest::newRow("resolution: 1080 before 720 before 2160 before 576")
            << QList{file("Film.2020.2160p.WEB-DL.x264-GRP.mkv", subs),
                     file("Film.2020.576p.WEB-DL.x264-GRP.mkv", subs),
                     file("Film.2020.720p.WEB-DL.x264-GRP.mkv", subs),
                     file("Film.2020.1080p.WEB-DL.x264-GRP.mkv", subs)}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.WEB-DL.x264-GRP.mkv", "Film.2020.720p.WEB-DL.x264-GRP.mkv",
                           "Film.2020.2160p.WEB-DL.x264-GRP.mkv", "Film.2020.576p.WEB-DL.x264-GRP.mkv"};

        QTest::newRow("resolution label wins over the name")
            << QList{file("Film.2020.x264-AAA.mkv", [](DownloadFile &f) { f.resolutionLabel = "480p"; }),
                     file("Film.2020.480p.x264-BBB.mkv", [](DownloadFile &f) { f.resolutionLabel = "1080p"; })}
            << qint64(-1)
            << QStringList{"Film.2020.480p.x264-BBB.mkv", "Film.2020.x264-AAA.mkv"};

        QTest::newRow("a compact encode at 1080p comes before a Blu-ray")
            << QList{file("Film.2020.1080p.BluRay.x264-GRP.mkv"), file("Film.2020.1080p.WEB-DL.x264-Pahe.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.WEB-DL.x264-Pahe.mkv", "Film.2020.1080p.BluRay.x264-GRP.mkv"};

        QTest::newRow("a compact encode at 480p has no advantage")
            << QList{file("Film.2020.480p.WEB-DL.x264-Pahe.mkv"), file("Film.2020.1080p.BluRay.x264-GRP.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.BluRay.x264-GRP.mkv", "Film.2020.480p.WEB-DL.x264-Pahe.mkv"};

        QTest::newRow("grade: normal, remux, then captures")
            << QList{file("Film.2020.2160p.BluRay.REMUX.HEVC-GRP.mkv"), file("Film.2020.HDCAM.x264-GRP"),
                     file("Film.2020.720p.WEB-DL.x264-GRP.mkv"), file("Film.2020.1080p.HDTS"),
                     file("Film.2020.1080p.WEB.AV1-GRP.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.720p.WEB-DL.x264-GRP.mkv", "Film.2020.1080p.WEB.AV1-GRP.mkv",
                           "Film.2020.2160p.BluRay.REMUX.HEVC-GRP.mkv", "Film.2020.1080p.HDTS",
                           "Film.2020.HDCAM.x264-GRP"};

        QTest::newRow("low trust comes last among the deliverable")
            << QList{file("Film.2020.1080p.BluRay.x264-AAA.mkv", [](DownloadFile &f) { f.lowTrust = true; }),
                     file("Film.2020.480p.DVDRip.XviD-BBB.avi", [](DownloadFile &f) { f.source = "LOW"; }),
                     file("Film.2020.360p.x264-CCC.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.360p.x264-CCC.mkv", "Film.2020.1080p.BluRay.x264-AAA.mkv",
                           "Film.2020.480p.DVDRip.XviD-BBB.avi"};

        QTest::newRow("undeliverable after every deliverable file")
            << QList{file("Film.2020.1080p.BluRay.x264-AAA.mkv",
                          [](DownloadFile &f) { f.channelId.reset(); f.messageId.reset(); }),
                     file("Film.2020.HDCAM-BBB"),
                     file("Film.2020.1080p.BluRay.x264-CCC.mkv",
                          [](DownloadFile &f) { f.channelId.reset(); f.telegramUrl = "https://t.me/x/1"; })}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.BluRay.x264-CCC.mkv", "Film.2020.HDCAM-BBB",
                           "Film.2020.1080p.BluRay.x264-AAA.mkv"};

        QTest::newRow("runtime of 120 minutes")
            << QList{file("Film.2020.1080p.x264-A.mkv", seconds(6120)), file("Film.2020.1080p.x264-B.mkv", seconds(6121)),
                     file("Film.2020.1080p.x264-C.mkv", seconds(7559)), file("Film.2020.1080p.x264-D.mkv", seconds(7560))}
            << qint64(120)
            << QStringList{"Film.2020.1080p.x264-D.mkv", "Film.2020.1080p.x264-B.mkv", "Film.2020.1080p.x264-C.mkv",
                           "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("runtime of 20 minutes: the absolute margins decide")
            << QList{file("Ep.2020.1080p.x264-A.mkv", seconds(900)), file("Ep.2020.1080p.x264-B.mkv", seconds(901)),
                     file("Ep.2020.1080p.x264-C.mkv", seconds(1439)), file("Ep.2020.1080p.x264-D.mkv", seconds(1440))}
            << qint64(20)
            << QStringList{"Ep.2020.1080p.x264-D.mkv", "Ep.2020.1080p.x264-B.mkv", "Ep.2020.1080p.x264-C.mkv",
                           "Ep.2020.1080p.x264-A.mkv"};

        QTest::newRow("no runtime: the running time does not count")
            << QList{file("Film.2020.1080p.x264-A.mkv", seconds(100)), file("Film.2020.1080p.x264-B.mkv", seconds(99999))}
            << qint64(-1) << QStringList{"Film.2020.1080p.x264-A.mkv", "Film.2020.1080p.x264-B.mkv"};

        QTest::newRow("source: Blu-ray, WEB-DL, WEBRip, HDTV, other")
            << QList{file("Film.2020.1080p.x264-A.mkv"), file("Film.2020.1080p.HDTV.x264-B.mkv"),
                     file("Film.2020.1080p.WEBRip.x264-C.mkv"), file("Film.2020.1080p.WEB-DL.x264-D.mkv"),
                     file("Film.2020.1080p.Blu-Ray.x264-E.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.Blu-Ray.x264-E.mkv", "Film.2020.1080p.WEB-DL.x264-D.mkv",
                           "Film.2020.1080p.WEBRip.x264-C.mkv", "Film.2020.1080p.HDTV.x264-B.mkv",
                           "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("source from the service's source text")
            << QList{file("Film.2020.1080p.x264-A.mkv"),
                     file("Film.2020.1080p.x264-B.mkv", [](DownloadFile &f) { f.source = "BluRay"; })}
            << qint64(-1) << QStringList{"Film.2020.1080p.x264-B.mkv", "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("codec: h264, hevc, none")
            << QList{file("Film.2020.1080p.WEB-DL-A.mkv"), file("Film.2020.1080p.WEB-DL.HEVC-B.mkv"),
                     file("Film.2020.1080p.WEB-DL.x264-C.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.WEB-DL.x264-C.mkv", "Film.2020.1080p.WEB-DL.HEVC-B.mkv",
                           "Film.2020.1080p.WEB-DL-A.mkv"};

        QTest::newRow("English subtitles first, HDR later")
            << QList{file("Film.2020.1080p.x264.HDR-A.mkv"), file("Film.2020.1080p.x264-B.mkv"),
                     file("Film.2020.1080p.x264-C.mkv", [](DownloadFile &f) { f.engSubtitle = true; }),
                     file("Film.2020.1080p.x264-D.mkv", [](DownloadFile &f) { f.isHdr = true; })}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.x264-C.mkv", "Film.2020.1080p.x264-B.mkv",
                           "Film.2020.1080p.x264.HDR-A.mkv", "Film.2020.1080p.x264-D.mkv"};

        QTest::newRow("encoder: GalaxyRG, YTS, others (compact ones lead earlier)")
            << QList{file("Film.2020.1080p.x264-GRP.mkv"), file("Film.2020.1080p.x264-[YTS.MX].mkv"),
                     file("Film.2020.1080p.x264-GalaxyRG.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.x264-GalaxyRG.mkv", "Film.2020.1080p.x264-[YTS.MX].mkv",
                           "Film.2020.1080p.x264-GRP.mkv"};

        QTest::newRow("Pahe before PSA")
            << QList{file("Film.2020.1080p.x264-PSA.mkv"), file("Film.2020.1080p.x264-Pahe.mkv")}
            << qint64(-1) << QStringList{"Film.2020.1080p.x264-Pahe.mkv", "Film.2020.1080p.x264-PSA.mkv"};

        QTest::newRow("edition: a longer cut first")
            << QList{file("Film.2020.1080p.x264-A.mkv"), file("Film.2020.Directors.Cut.1080p.x264-B.mkv"),
                     file("Film.2020.1080p.EXTENDED.x264-C.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.Directors.Cut.1080p.x264-B.mkv", "Film.2020.1080p.EXTENDED.x264-C.mkv",
                           "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("a Telegram link without storage ids after one with them")
            << QList{file("Film.2020.1080p.x264-A.mkv",
                          [](DownloadFile &f) { f.messageId.reset(); f.telegramUrl = "https://t.me/x/1"; }),
                     file("Film.2020.1080p.x264-B.mkv")}
            << qint64(-1) << QStringList{"Film.2020.1080p.x264-B.mkv", "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("the smaller file first")
            << QList{file("Film.2020.1080p.x264-A.mkv", size(3000)), file("Film.2020.1080p.x264-B.mkv", size(2000))}
            << qint64(-1) << QStringList{"Film.2020.1080p.x264-B.mkv", "Film.2020.1080p.x264-A.mkv"};

        QTest::newRow("equal terms keep their input order")
            << QList{file("Film.2020.1080p.x264-BBB.mkv"), file("Film.2020.1080p.x264-AAA.mkv"),
                     file("Film.2020.1080p.x264-CCC.mkv")}
            << qint64(-1)
            << QStringList{"Film.2020.1080p.x264-BBB.mkv", "Film.2020.1080p.x264-AAA.mkv",
                           "Film.2020.1080p.x264-CCC.mkv"};

    }

    void rankedForDownload()
    {
        QFETCH(QList<DownloadFile>, files);
        QFETCH(qint64, runtime);
        QFETCH(QStringList, expected);
        const auto minutes = runtime < 0 ? std::nullopt : std::optional<qint64>(runtime);
        QCOMPARE(namesOf(::rankedForDownload(files, minutes)), expected);
    }

    void releaseBodyCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("marked");
        QTest::newRow("year, extension and group") << "Film.2020.1080p.BluRay.x264-GRP.mkv" << ".1080p.bluray.x264" << true;
        QTest::newRow("resolution first") << "Film 1080p WEB-DL" << " web-dl" << true;
        QTest::newRow("4k marker") << "Film 4K HDR" << " hdr" << true;
        QTest::newRow("no marker: the whole name") << "Remux Story WEB-DL" << "remux story web-dl" << false;
        QTest::newRow("a hyphenated rip stays") << "Film 2020 BluRay-Rip" << " bluray-rip" << true;
        QTest::newRow("a hyphenated release word stays") << "Film 2020 1080p-WEB" << " 1080p-web" << true;
        QTest::newRow("a hyphenated source stays") << "Film 2020 HD-TS" << " hd-ts" << true;
        QTest::newRow("an unknown group goes") << "Film 2020 1080p-GRP" << " 1080p" << true;
        QTest::newRow("a dotted release word is no extension") << "Film.2020.1080p.WEB" << ".1080p.web" << true;
        QTest::newRow("a short extension goes") << "Film.2020.1080p.ts" << ".1080p" << true;
        QTest::newRow("trimmed and lower-cased") << "  FILM.2020.HDTV  " << ".hdtv" << true;
    }

    void releaseBodyCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(bool, marked);
        const auto cut = ::releaseBodyCut(name);
        QCOMPARE(cut.body, body);
        QCOMPARE(cut.marked, marked);
        QCOMPARE(::releaseBody(name), body);
    }

    void releaseGrade_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("grade");
        QTest::newRow("title word after the year does not count") << "Remux.Story.2020.1080p.WEB-DL.x264-GRP.mkv" << 0;
        QTest::newRow("cam in the title") << "Cam.Girl.2019.720p.WEB.x264-GRP.mkv" << 0;
        QTest::newRow("without a marker the title counts") << "Remux Story WEB-DL x264-GRP.mkv" << 2;
        QTest::newRow("CAM") << "Film.2020.CAM.x264-GRP.mkv" << 3;
        QTest::newRow("CAMRip") << "Film 2020 CAMRip" << 3;
        QTest::newRow("telesync") << "Film.2020.720p.TELESYNC.x264-GRP.mkv" << 3;
        QTest::newRow("TS") << "Film.2020.TS.x264-GRP.mkv" << 3;
        QTest::newRow("HDTC") << "Film.2020.HD-TC-GRP" << 3;
        QTest::newRow("screener") << "Film.2020.SCREENER.x264-GRP" << 3;
        QTest::newRow("DVDSCR is a source, not a grade") << "Film.2020.DVDSCR.x264-GRP" << 0;
        QTest::newRow("XviD") << "Film.2020.DVDRip.XviD-GRP.avi" << 3;
        QTest::newRow("remux") << "Film.2020.2160p.UHD.BluRay.REMUX.HDR.HEVC-GRP.mkv" << 2;
        QTest::newRow("AV1") << "Film.2020.1080p.WEB.AV1-GRP.mkv" << 1;
        QTest::newRow("normal") << "Film.2020.1080p.WEB-DL.x264-GRP.mkv" << 0;
    }

    void releaseGrade()
    {
        QFETCH(QString, name);
        QFETCH(int, grade);
        QCOMPARE(::releaseGrade(name, false, std::nullopt), grade);
        QCOMPARE(::releaseGrade(name, true, std::nullopt), 3);
        QCOMPARE(::releaseGrade(name, false, QStringLiteral("low")), 3);
    }

    void classifiers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("hdr");
        QTest::addColumn<int>("burden");
        QTest::newRow("blu-ray with space") << "Film.2020.1080p.Blu Ray.x264-GRP" << 0 << 1 << false << 0;
        QTest::newRow("BDRip") << "Film.2020.720p.BDRip.x264-GRP" << 0 << 1 << false << 0;
        QTest::newRow("WEB-Rip") << "Film.2020.1080p.WEB-Rip.x264-GRP" << 2 << 1 << false << 0;
        QTest::newRow("WEB alone") << "Film.2020.1080p.WEB.H264-GRP" << 1 << 1 << false << 0;
        QTest::newRow("HDRip") << "Film.2020.HDRip.XviD-GRP" << 3 << 1 << false << 0;
        QTest::newRow("SATRip") << "Film.2020.SATRip" << 3 << 1 << false << 0;
        QTest::newRow("webs in the title only") << "Webster.2020.1080p-GRP" << 4 << 1 << false << 0;
        QTest::newRow("director's cut") << "Film.2020.Director's.Cut.1080p-GRP" << 4 << 0 << false << 0;
        QTest::newRow("final cut") << "Film.2020.Final_Cut.1080p-GRP" << 4 << 0 << false << 0;
        QTest::newRow("ultimate edition") << "Film.2020.Ultimate.Edition.1080p-GRP" << 4 << 0 << false << 0;
        QTest::newRow("unrated") << "Film.2020.UNRATED.1080p-GRP" << 4 << 0 << false << 0;
        QTest::newRow("redux") << "Film.2020.Redux.1080p-GRP" << 4 << 0 << false << 0;
        QTest::newRow("HDR10") << "Film.2020.2160p.HDR10.HEVC-GRP" << 4 << 1 << true << 0;
        QTest::newRow("Dolby Vision") << "Film.2020.2160p.Dolby.Vision-GRP" << 4 << 1 << true << 0;
        QTest::newRow("DV") << "Film.2020.2160p.DV.HEVC-GRP" << 4 << 1 << true << 0;
        QTest::newRow("HLG") << "Film.2020.2160p.HLG-GRP" << 4 << 1 << true << 0;
        QTest::newRow("HDR in the title only") << "HDR.Story.2020.1080p-GRP" << 4 << 1 << false << 0;
        QTest::newRow("10-bit") << "Film.2020.1080p.10-Bit.x265-GRP" << 4 << 1 << false << 1;
        QTest::newRow("10bit in the title counts for decoding") << "10bit.Story" << 4 << 1 << false << 1;
        QTest::newRow("Hi10") << "Show.S01E01.Hi10P-GRP" << 4 << 1 << false << 1;
        QTest::newRow("Main10") << "Film.2020.MAIN10.HEVC-GRP" << 4 << 1 << false << 1;
        QTest::newRow("AV1 decodes slowly") << "Film.2020.1080p.AV1-GRP" << 4 << 1 << false << 1;
    }

    void classifiers()
    {
        QFETCH(QString, name);
        QFETCH(int, source);
        QFETCH(int, edition);
        QFETCH(bool, hdr);
        QFETCH(int, burden);
        QCOMPARE(::releaseSourceRank(name, std::nullopt), source);
        QCOMPARE(::editionNameRank(name), edition);
        QCOMPARE(::isHdrRelease(name), hdr);
        QCOMPARE(::decodeBurdenRank(name), burden);
    }

    void runtimeFitRank_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("duration"); // -1: absent
        QTest::addColumn<qint64>("runtime");  // -1: absent
        QTest::addColumn<int>("rank");
        QTest::newRow("longer cut") << "Film.2020" << qint64(7560) << qint64(120) << 0;
        QTest::newRow("just short of longer") << "Film.2020" << qint64(7559) << qint64(120) << 1;
        QTest::newRow("shorter file") << "Film.2020" << qint64(6120) << qint64(120) << 2;
        QTest::newRow("no duration: edition decides") << "Film.2020.Extended" << qint64(-1) << qint64(120) << 0;
        QTest::newRow("duration 0: edition decides") << "Film.2020" << qint64(0) << qint64(120) << 1;
        QTest::newRow("no runtime: edition decides") << "Film.2020.Uncut" << qint64(7000) << qint64(-1) << 0;
        QTest::newRow("runtime 0: edition decides") << "Film.2020" << qint64(7000) << qint64(0) << 1;
        QTest::newRow("huge values do not overflow")
            << "Film" << qint64(1'000'000'000'000'000'000) << qint64(150'000'000'000'000'000) << 2;
    }

    void runtimeFitRank()
    {
        QFETCH(QString, name);
        QFETCH(qint64, duration);
        QFETCH(qint64, runtime);
        QFETCH(int, rank);
        const auto d = duration < 0 ? std::nullopt : std::optional<qint64>(duration);
        const auto r = runtime < 0 ? std::nullopt : std::optional<qint64>(runtime);
        QCOMPARE(::runtimeFitRank(name, d, r), rank);
    }

    void compareRankTerms()
    {
        const RankTerms a{0, 1, 2};
        QCOMPARE(::compareRankTerms(a, RankTerms{0, 1}), 0);
        QCOMPARE(::compareRankTerms(RankTerms{}, a), 0);
        QVERIFY(::compareRankTerms(a, RankTerms{0, 2, 0}) < 0);
        QVERIFY(::compareRankTerms(RankTerms{1}, a) > 0);
        QCOMPARE(::compareRankTerms(a, a), 0);
    }

    void downloadRankTermsHasFourteen()
    {
        const auto terms = ::downloadRankTerms(file("Film.2020.1080p.x264-GRP.mkv", size(42)), 7, 120);
        QCOMPARE(terms.size(), size_t(14));
        QCOMPARE(terms[12], qint64(42));
        QCOMPARE(terms[13], qint64(7));
    }

    void sizeLabels_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("file");
        QTest::newRow("1.5 GB") << qint64(1'610'612'736) << "1.50 GB";
        QTest::newRow("zero") << qint64(0) << "0.00 B";
        QTest::newRow("below a KB") << qint64(1023) << "1023.00 B";
        QTest::newRow("a KB") << qint64(1024) << "1.00 KB";
        QTest::newRow("TB is the last unit") << qint64(1024) * 1024 * 1024 * 1024 * 2048 << "2048.00 TB";
    }

    void sizeLabels()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, file);
        DownloadFile f;
        f.sizeBytes = bytes;
        QCOMPARE(f.sizeLabel(), file);
    }

    void nodeSubtitle()
    {
        DownloadNode node;
        QVERIFY(!node.subtitle());
        QVERIFY(!node.sizeLabel());
        node.fileCount = 1;
        node.totalBytes = 2048;
        QCOMPARE(node.subtitle().value_or(QString()), QString::fromUtf8("1 file \u00b7 2.0 KB"));
        node.fileCount = 3;
        QCOMPARE(node.subtitle().value_or(QString()), QString::fromUtf8("3 files \u00b7 2.0 KB"));
        node.fileCount = 0;
        QCOMPARE(node.subtitle().value_or(QString()), QStringLiteral("2.0 KB"));
        node.totalBytes = 0;
        QVERIFY(!node.subtitle());
        node.fileCount = 2;
        QCOMPARE(node.subtitle().value_or(QString()), QStringLiteral("2 files"));
    }

    void fromApiFile()
    {
        ApiFile row;
        row.id = 42;
        row.fileName = QStringLiteral("Film.2020.1080p.BluRay.X264-GRP.mkv");
        row.resolutionLabel = QStringLiteral("1080p");
        row.fileSizeBytes = 1234;
        row.channelId = -100;
        row.messageId = 7;
        row.source = QStringLiteral("Blueray remux");
        row.encoderName = QStringLiteral("grp x265");
        row.forTv = true;
        row.engSubtitle = true;
        row.languages = QStringList{"English", "Hindi"};
        row.duration = 5400;
        const DownloadFile f = DownloadFile::fromApiFile(row, QStringLiteral("https://t.me/c/1/2"));
        QCOMPARE(f.id, qint64(42));
        QCOMPARE(f.sizeBytes, qint64(1234));
        QCOMPARE(f.language, std::optional(QStringLiteral("English")));
        QCOMPARE(f.languageCode(), std::optional(QStringLiteral("EN")));
        QCOMPARE(f.tags, (QStringList{"BluRay", "For TV", "x264", "x265", "Subtitle"}));
        QCOMPARE(f.durationSeconds, std::optional<qint64>(5400));
        QCOMPARE(f.telegramUrl, std::optional(QStringLiteral("https://t.me/c/1/2")));
        QVERIFY(!f.lowTrust);

        row.source = QStringLiteral("low");
        row.languages.clear();
        row.forTv = false;
        row.engSubtitle = false;
        row.fileName = QStringLiteral("Film.mkv");
        row.encoderName.reset();
        const DownloadFile low = DownloadFile::fromApiFile(row);
        QVERIFY(low.lowTrust);
        QVERIFY(!low.language);
        QVERIFY(low.tags.isEmpty());
        QVERIFY(!low.telegramUrl);
    }

    void deliverableAndLanguageCode()
    {
        DownloadFile f;
        QVERIFY(!f.deliverable());
        f.telegramUrl = QString();
        QVERIFY(!f.deliverable());
        f.telegramUrl = QStringLiteral("https://t.me/c/1");
        QVERIFY(f.deliverable());
        f.telegramUrl.reset();
        f.channelId = 1;
        QVERIFY(!f.deliverable());
        f.messageId = 2;
        QVERIFY(f.deliverable());

        QVERIFY(!f.languageCode());
        f.language = QStringLiteral("english");
        QCOMPARE(f.languageCode().value_or(QString()), QStringLiteral("EN"));
        f.language = QStringLiteral("h");
        QCOMPARE(f.languageCode().value_or(QString()), QStringLiteral("H"));
    }
};

QUINTARO_TEST_APPLESS_MAIN(TestReleaseRanking)
#include "test_release_ranking.moc"
