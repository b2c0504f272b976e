// The Downloads screen's pure rules: titles from release names, grouping and episode order,
// flattening with folds, merged metadata, the run of downloaded episodes, the group percentage,
// the row texts, the smoothed speed, and the changes the row model sends.

#include "features/download/downloads_grouping.h"
#include "features/download/downloads_row_model.h"
#include "features/download/downloads_row_texts.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// Builds a record from an id and a creation time. With no name given, the file name is the id plus
// ".mkv", so a download without metadata ends up titled by its id. Progress stays 0 unless passed,
// even with the default complete status.
DownloadTaskInfo groupingTask(const QString &id, qint64 created, DownloadStatus status = DownloadStatus::complete,
                      std::optional<QString> name = std::nullopt, int progress = 0)
{
    DownloadTaskInfo t;
    t.taskId = id;
    t.status = status;
    t.progress = progress;
    t.filename = name ? name : std::optional(id + QStringLiteral(".mkv"));
    t.savedDir = QStringLiteral("/downloads/Quintaro");
    t.timeCreated = created;
    return t;
}

// The title and the series flag are fixed, so records made here differ by content id, label and
// size. Passing the same content id is what puts two of them under one title.
DownloadMeta episode(qint64 contentId, const QString &label, std::optional<qint64> bytes = std::nullopt)
{
    DownloadMeta m;
    m.contentId = contentId;
    m.title = QStringLiteral("Night Shift");
    m.series = true;
    m.episodeLabel = label;
    m.bytes = bytes;
    return m;
}

// Reduces tasks to their ids in list order, so that one comparison checks both which tasks are
// present and how they are sorted.
QStringList groupIdsOf(const QList<DownloadTaskInfo> &tasks)
{
    QStringList out;
    for (const DownloadTaskInfo &t : tasks)
        out.append(t.taskId);
    return out;
}

} // namespace

// Registers the list with Qt's meta-type system, through which the groupProgress table stores and
// fetches its column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<DownloadShare>)

class TestDownloadsGrouping : public QObject
{
    Q_OBJECT

private slots:
    void titlesFromReleaseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // Dots become spaces, the year moves into brackets, and what follows the year is dropped.
        QTest::newRow("year") << "The.Long.Road.2019.1080p.WEB-DL.x264.mkv" << "The Long Road (2019)";
        QTest::newRow("episode noise") << "Night_Shift.S01E03.720p.HDTV.mkv" << "Night Shift";
        QTest::newRow("a year at the start is no cut") << "2049.mkv" << "2049";
        // The leading 1917 belongs to the title because nothing stands before it; the later 2019
        // is then free to act as the year.
        QTest::newRow("year at the start, then another") << "1917.2019.1080p.mkv" << "1917 (2019)";
        QTest::newRow("plain") << "movie.mkv" << "movie";
        // Removing the separators would leave an empty title, so the raw name comes back,
        // extension included.
        QTest::newRow("cleans to nothing") << "._.mkv" << "._.mkv";
        // A noise word in first place does not cut, as that would leave no title. The cut falls at
        // x264, and 1080p remains.
        QTest::newRow("noise only: cut at the second") << "1080p.x264.mkv" << "1080p";
        QTest::newRow("noise case-insensitive") << "Quiet.Hours.bluray.REMUX.mkv" << "Quiet Hours";
        // The dash and the opening bracket left in front of the year are trimmed as well, so the
        // title does not end in "- [".
        QTest::newRow("trailing dash and bracket cut") << "Far Shore - [2021].mkv" << "Far Shore (2021)";
        QTest::newRow("season pack") << "Night.Shift.S02.Complete.mkv" << "Night Shift";
        // The last dot decides: "2004" is taken off as a four-character extension before years are
        // looked for, so no year appears. With ".mkv" behind it, the same number would be a year.
        QTest::newRow("a year where the extension is") << "Dust.And.Echo.2004" << "Dust And Echo";
        // Six characters after the last dot are too many for an extension, so the word stays in
        // the title.
        QTest::newRow("long extension kept") << "Some.Title.backup" << "Some Title backup";
        QTest::newRow("runs of spaces") << "A   B__C.mp4" << "A B C";
    }
    void titlesFromReleaseNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(prettyDownloadTitle(name), title);
    }

    void episodeLabels_data()
    {
        QTest::addColumn<QString>("label");
        // A season and episode of -1 mark a label that must be refused; the test body turns them
        // into "no value" expectations.
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::newRow("S01E02") << "S01E02" << 1 << 2;
        QTest::newRow("S1E2") << "S1E2" << 1 << 2;
        QTest::newRow("S12E123") << "S12E123" << 12 << 123;
        // Matching is case-sensitive: a lower-case label has no place in the episode order and no
        // mark.
        QTest::newRow("lower case") << "s01e02" << -1 << -1;
        QTest::newRow("three-digit season") << "S001E02" << -1 << -1;
        QTest::newRow("four-digit episode") << "S01E1000" << -1 << -1;
        QTest::newRow("season only") << "S01" << -1 << -1;
    }
    void episodeLabels()
    {
        QFETCH(QString, label);
        QFETCH(int, season);
        QFETCH(int, episode);
        const auto order = downloadEpisodeOrder(label);
        // A failed comparison returns from the test function, so the dereference below is reached
        // only when presence agrees with the table.
        QCOMPARE(order.has_value(), season >= 0);
        if (order)
            QCOMPARE(*order, std::pair(season, episode));
        // The mark pads the episode to two digits and does not shorten longer ones: 2 gives "E02",
        // 123 gives "E123". A refused label has no mark, which is compared here as an empty
        // string.
        QCOMPARE(downloadtexts::episodeMark(label).value_or(QString()),
                 season >= 0 ? QStringLiteral("E") + QString::number(episode).rightJustified(2, QLatin1Char('0')) : QString());
    }

    // Follows four tasks through groupDownloads and then flattenDownloadGroups. Tasks sharing a
    // content id become one group, and a task without metadata forms a group by itself.
    void groupsByTitleInThePlaceOfTheirNewestTask()
    {
        // Newest first: a film without metadata, two episodes of one series, another film.
        const QList<DownloadTaskInfo> tasks{groupingTask("a", 40), groupingTask("b", 30, DownloadStatus::running),
                                            groupingTask("c", 20), groupingTask("d", 10)};
        // Task "a" gets no entry on purpose, to exercise the fallback to the file name.
        QMap<QString, DownloadMeta> meta;
        meta.insert("b", episode(7, "S01E02", 300));
        meta.insert("d", episode(7, "S01E01", 100));
        DownloadMeta film;
        film.contentId = 9;
        film.title = QStringLiteral("Quiet Hours");
        film.poster = QStringLiteral("https://cdn/q.jpg");
        meta.insert("c", film);
        const QList<DownloadGroup> groups = groupDownloads(tasks, meta);
        // "b" and "d" share content id 7, so four tasks make three groups. The series comes second
        // because its newest task, created at 30, lies between "a" at 40 and "c" at 20; the older
        // "d" does not pull it down.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].title, QStringLiteral("a")); // no metadata: the file name, cleaned
        QVERIFY(!groups[0].contentId);
        // Keys carry a prefix for their kind, "t:" without a content id and "c:" with one, so the
        // two kinds cannot collide.
        QCOMPARE(groups[0].key(), QStringLiteral("t:a"));
        QCOMPARE(groups[1].title, QStringLiteral("Night Shift"));
        // Inside the group the episode order wins over age: "d" is S01E01 and comes before the
        // newer "b", S01E02.
        QCOMPARE(groupIdsOf(groups[1].tasks), QStringList({"d", "b"}));
        QVERIFY(groups[1].series);
        // The sizes recorded in the metadata are summed, 300 + 100, whatever the state of each
        // download.
        QCOMPARE(groups[1].totalBytes, 400);
        QCOMPARE(groups[1].unfinished, 1);
        QCOMPARE(groups[1].key(), QStringLiteral("c:7"));
        QCOMPARE(groups[2].poster, QStringLiteral("https://cdn/q.jpg"));

        // The callback answers whether a group is open. Closed, the series gives just its header,
        // while the two groups of one film each give a flat row and have nothing to fold.
        const QList<DownloadRowPlan> folded = flattenDownloadGroups(groups, [](const DownloadGroup &) { return false; });
        QCOMPARE(folded.size(), 3);
        QCOMPARE(folded[0].kind, DownloadRowPlan::Kind::flat);
        QCOMPARE(folded[1].kind, DownloadRowPlan::Kind::header);
        QCOMPARE(folded[2].kind, DownloadRowPlan::Kind::flat);
        const QList<DownloadRowPlan> open = flattenDownloadGroups(groups, [](const DownloadGroup &) { return true; });
        // One flat row, one header with its two children, and another flat row make five.
        QCOMPARE(open.size(), 5);
        QCOMPARE(open[2].kind, DownloadRowPlan::Kind::child);
        // A child's task number is an index into its group's sorted tasks, so 0 is "d" here, not
        // the first task of the original list.
        QCOMPARE(open[2].task, 0);
        QCOMPARE(open[3].task, 1);
        // The group number indexes the list of groups, not the rows: the fifth row belongs to the
        // third group.
        QCOMPARE(open[4].group, 2);

        QVERIFY(groupDownloads({}, {}).isEmpty());
    }

    void episodesInSeasonOrderUnlessOneHasNoLabel()
    {
        const QList<DownloadTaskInfo> tasks{groupingTask("x", 30), groupingTask("y", 20), groupingTask("z", 10)};
        QMap<QString, DownloadMeta> meta;
        meta.insert("x", episode(7, "S02E01"));
        meta.insert("y", episode(7, "S01E10"));
        meta.insert("z", episode(7, "S01E02"));
        // Labels compare by season first and then by episode, as numbers: (1, 2), (1, 10), (2, 1).
        // Episode 10 of season 1 therefore precedes episode 1 of season 2.
        QCOMPARE(groupIdsOf(groupDownloads(tasks, meta)[0].tasks), QStringList({"z", "y", "x"}));

        // One download without a label: the whole title in creation order, oldest first.
        DownloadMeta unlabelled = episode(7, "Extras");
        // Clearing the label makes it absent, which is a different case from a label that is
        // present but cannot be read.
        unlabelled.episodeLabel.reset();
        meta.insert("w", unlabelled);
        const QList<DownloadTaskInfo> more{groupingTask("x", 30), groupingTask("w", 25), groupingTask("y", 20), groupingTask("z", 10)};
        // By creation time this is z at 10, y at 20, w at 25 and x at 30. One missing label
        // switches the whole group over, so "w" gets a definite place among its neighbours.
        QCOMPARE(groupIdsOf(groupDownloads(more, meta)[0].tasks), QStringList({"z", "y", "w", "x"}));
    }

    // A merged record starts from the stored one, and the side maps for posters and sizes fill the
    // gaps it has. A task known only to a side map gets a record holding just that value.
    void mergesSideMapsIntoTheRecords()
    {
        const QList<DownloadTaskInfo> tasks{groupingTask("a", 3), groupingTask("b", 2), groupingTask("c", 1)};
        QMap<QString, DownloadMeta> stored;
        DownloadMeta a;
        a.contentId = 1;
        a.title = QStringLiteral("A");
        a.poster = QStringLiteral("https://cdn/own.jpg");
        stored.insert("a", a);
        const QMap<QString, QString> posters{{"a", "https://cdn/side.jpg"}, {"b", "https://cdn/b.jpg"}};
        const QMap<QString, qint64> sizes{{"a", 500}};
        // The result is const, so the [] lookups below read without inserting, and a missing key
        // would yield a default record instead of growing the map.
        const QMap<QString, DownloadMeta> merged = mergedDownloadMeta(tasks, stored, posters, sizes);
        QCOMPARE(merged.size(), 2); // "c" has nothing anywhere
        QCOMPARE(merged["a"].poster, QStringLiteral("https://cdn/own.jpg")); // the stored one stays
        // The stored record had no size, so the side map's 500 is used; the poster above was
        // already set and is not replaced.
        QCOMPARE(merged["a"].bytes, 500);
        QCOMPARE(merged["a"].title, QStringLiteral("A"));
        QCOMPARE(merged["b"].poster, QStringLiteral("https://cdn/b.jpg"));
        QVERIFY(!merged["b"].contentId);
        QVERIFY(!merged["b"].series);
        QVERIFY(!merged["b"].bytes);
    }

    // The run is built from the finished members of the task's group in episode order, and it
    // remembers where the given task stands in it.
    void runsOfDownloadedEpisodes()
    {
        const QList<DownloadTaskInfo> tasks{groupingTask("e3", 40), groupingTask("e1", 30), groupingTask("run", 20, DownloadStatus::running),
                                            groupingTask("e2", 10)};
        QMap<QString, DownloadMeta> meta;
        meta.insert("e3", episode(7, "S01E03"));
        meta.insert("e1", episode(7, "S01E01"));
        meta.insert("run", episode(7, "S01E04"));
        meta.insert("e2", episode(7, "S01E02"));
        const QList<DownloadGroup> groups = groupDownloads(tasks, meta);
        const auto run = localEpisodeRun(tasks[0], groups, meta);
        QVERIFY(run);
        QCOMPARE(run->episodes.size(), 3); // the running one is not downloaded yet
        // The index counts positions in the run: e1, e2, e3 puts the asked-for e3 at 2, although
        // its task comes first in the list.
        QCOMPARE(run->index, 2);
        QCOMPARE(run->episodes[0].label, QStringLiteral("S01E01"));
        QCOMPARE(run->episodes[1].fileName, QStringLiteral("e2.mkv"));
        // Checks only the end of the path, which leaves the directory part and its separators
        // open.
        QVERIFY(run->episodes[1].path.endsWith(QStringLiteral("e2.mkv")));
        // Stepping returns a run positioned on the neighbour, or nothing past the end. S01E04
        // exists in the group, but it is still running, so there is no step forward from e3.
        QCOMPARE(run->step(-1)->index, 1);
        QVERIFY(!run->step(1));
        QVERIFY(!localEpisodeRun(tasks[2], groups, meta)); // not finished: not in the run

        // A film has none.
        DownloadMeta film;
        film.contentId = 3;
        film.title = QStringLiteral("Film");
        meta.insert("f", film);
        const QList<DownloadTaskInfo> withFilm{groupingTask("f", 50)};
        QVERIFY(!localEpisodeRun(withFilm[0], groupDownloads(withFilm, meta), meta));
    }

    void groupProgress_data()
    {
        // Each share gives the status, the full size, the bytes measured on disk and the stored
        // percentage, in that order.
        QTest::addColumn<QList<DownloadShare>>("members");
        QTest::addColumn<int>("progress"); // -1: none
        // The finished file counts its full 100 MB without a measurement and the running one its
        // 150 MB: 250 / 400 = 62.5 %, rounded up to 63.
        QTest::newRow("by bytes: 250 of 400 is 63")
            << QList<DownloadShare>{{DownloadStatus::complete, 100'000'000, std::nullopt, 100},
                                    {DownloadStatus::running, 300'000'000, 150'000'000, 50}}
            << 63;
        QTest::newRow("a size unknown: the rounded mean")
            << QList<DownloadShare>{{DownloadStatus::complete, 100'000'000, std::nullopt, 100},
                                    {DownloadStatus::running, std::nullopt, 150'000'000, 25}}
            << 63; // (100 + 25) / 2 = 62.5
        // Without a measurement the paused file counts 40 % of its 100 bytes. Together with the 50
        // bytes on disk that is 90 of 200, or 45 %.
        QTest::newRow("unmeasured counts its percentage")
            << QList<DownloadShare>{{DownloadStatus::paused, 100, std::nullopt, 40}, {DownloadStatus::running, 100, 50, 50}}
            << 45;
        // After a restart nothing is measured yet: two episodes at 10 % and 9 % are not "0%".
        QTest::newRow("after a restart, paused at 10 % and 9 %")
            << QList<DownloadShare>{{DownloadStatus::paused, 1'000'000'000, std::nullopt, 10},
                                    {DownloadStatus::paused, 1'500'000'000, std::nullopt, 9}}
            << 9; // 100 MB + 135 MB of 2.5 GB
        // Once nothing is left to fetch, the group has no percentage at all, rather than 100.
        QTest::newRow("all complete: none")
            << QList<DownloadShare>{{DownloadStatus::complete, 1, std::nullopt, 100}, {DownloadStatus::complete, 2, 2, 100}}
            << -1;
    }
    void groupProgress()
    {
        QFETCH(QList<DownloadShare>, members);
        QFETCH(int, progress);
        // No percentage is mapped to -1, outside the range of real ones, so it stays distinct from
        // 0 %.
        QCOMPARE(downloadGroupProgress(members).value_or(-1), progress);
    }

    void rowTexts_data()
    {
        // The status travels through the table as a plain int and is cast back in the test body.
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("onDisk"); // -1: unmeasured
        QTest::addColumn<int>("progress");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<QString>("timeLeft");
        const int running = int(DownloadStatus::running);
        // 140 MB left at 2.5 MB a second is 56 s. Sizes are divided by 1024 steps, so 600,000,000
        // bytes read as 572 MB and the speed as 2.4 MB/s.
        QTest::newRow("56s") << running << 600'000'000LL << 460'000'000LL << 77 << 2'500'000.0 << "77%"
                             << "439 MB of 572 MB" << "2.4 MB/s" << "56s left";
        // 150,000,000 / 2,500,000 = 60 s, the first value written in minutes instead of seconds.
        QTest::newRow("exactly a minute") << running << 600'000'000LL << 450'000'000LL << 75 << 2'500'000.0 << "75%"
                                          << "429 MB of 572 MB" << "2.4 MB/s" << "1 min left";
        // 500,000,000 / 200,000 = 2500 s, or 41.7 minutes, rounded to 42. Size texts keep one
        // decimal below 100 (95.4 MB) and none from there on (195 KB/s).
        QTest::newRow("42 min") << running << 600'000'000LL << 100'000'000LL << 17 << 200'000.0 << "17%"
                                << "95.4 MB of 572 MB" << "195 KB/s" << "42 min left";
        // 30,000 s is 8.33 hours, shown with one decimal.
        QTest::newRow("8.3 hr") << running << 31'000'000'000LL << 1'000'000'000LL << 3 << 1'000'000.0 << "3%"
                                << "954 MB of 28.9 GB" << "977 KB/s" << "8.3 hr left";
        // 300,000 s is 83.3 hours; at this length the decimal is dropped.
        QTest::newRow("83 hr") << running << 31'000'000'000LL << 1'000'000'000LL << 3 << 100'000.0 << "3%"
                               << "954 MB of 28.9 GB" << "97.7 KB/s" << "83 hr left";
        // With no measurement, 50 % of 1000 stands in for the bytes on disk, and the remaining 500
        // at 10 a second take 50 s. 1000 is below 1024, so it is still written in bytes.
        QTest::newRow("unmeasured: from the percentage") << running << 1000LL << -1LL << 50 << 10.0 << "50%"
                                                         << "500 B of 1000 B" << "10 B/s" << "50s left";
        // A speed is passed in deliberately: the paused status alone must suppress both the speed
        // and the time left.
        QTest::newRow("paused: no speed") << int(DownloadStatus::paused) << 2048LL << 1024LL << 50 << 100.0
                                          << "Paused \u00b7 50%" << "1.0 KB of 2.0 KB" << "" << "";
        // A finished row shows its total size alone, with no "of" and no percentage.
        QTest::newRow("complete") << int(DownloadStatus::complete) << 1536LL << -1LL << 100 << 0.0 << ""
                                  << "1.5 KB" << "" << "";
        QTest::newRow("failed") << int(DownloadStatus::failed) << 0LL << -1LL << 10 << 0.0 << "Failed" << "" << "" << "";
        QTest::newRow("canceled") << int(DownloadStatus::canceled) << 0LL << -1LL << 0 << 0.0 << "Cancelled" << "" << ""
                                  << "";
        QTest::newRow("queued") << int(DownloadStatus::enqueued) << 0LL << -1LL << 0 << 0.0 << "Queued" << "" << "" << "";
        // Zero bytes left gives no time text, not "0s left", while the size and speed are still
        // shown.
        QTest::newRow("nothing left") << running << 1000LL << 1000LL << 100 << 10.0 << "100%" << "1000 B of 1000 B"
                                      << "10 B/s" << "";
    }
    void rowTexts()
    {
        QFETCH(int, status);
        QFETCH(qint64, expected);
        QFETCH(qint64, onDisk);
        QFETCH(int, progress);
        QFETCH(double, speed);
        const auto s = DownloadStatus(status);
        const std::optional<qint64> size = expected > 0 ? std::optional(expected) : std::nullopt;
        const std::optional<qint64> disk = onDisk >= 0 ? std::optional(onDisk) : std::nullopt;
        const std::optional<double> rate = speed > 0 ? std::optional(speed) : std::nullopt;
        // QTEST looks up the expected value by column name in the current row, so the text columns
        // need no QFETCH.
        QTEST(downloadtexts::status(s, progress), "statusText");
        QTEST(downloadtexts::size(s == DownloadStatus::complete, size, disk, progress).value_or(QString()), "sizeText");
        QTEST(downloadtexts::speed(s, rate).value_or(QString()), "speedText");
        QTEST(downloadtexts::timeLeft(s, size, disk, progress, rate).value_or(QString()), "timeLeft");
    }

    // The arguments are the recorded percentage, an optional live one, the bytes on disk and the
    // full size.
    void liveProgress()
    {
        QCOMPARE(downloadLiveProgress(10, 40, std::nullopt, 1000), 40);
        // The higher figure wins, so a live value lagging at 40 does not pull a recorded 60 back.
        QCOMPARE(downloadLiveProgress(60, 40, std::nullopt, std::nullopt), 60);
        // 255 of 1000 bytes is 25.5 %, rounded to 26, and it overtakes the recorded 10.
        QCOMPARE(downloadLiveProgress(10, std::nullopt, 255, 1000), 26);
        // More bytes on disk than the expected size would give 500 %, so the result is capped at
        // 100.
        QCOMPARE(downloadLiveProgress(10, std::nullopt, 5000, 1000), 100);
    }

    void speedIsSmoothedOverSamples()
    {
        DownloadSpeedMeter meter;
        // Samples are a byte total and a time in milliseconds. The first one is only a starting
        // point: a speed needs two.
        meter.sample("t", 10'000'000, 1'000);
        QVERIFY(!meter.speed("t"));
        meter.sample("t", 19'000'000, 1'900);
        // 9M bytes in 0.9 s. The first speed is taken as it is, with nothing earlier to blend it
        // with.
        QCOMPARE(*meter.speed("t"), 10'000'000.0);
        meter.sample("t", 24'000'000, 2'900);
        QCOMPARE(*meter.speed("t"), 8'000'000.0); // 10M x 0.6 + 5M x 0.4
        // 0.3 s later: only the sample moves.
        meter.sample("t", 30'000'000, 3'200);
        QCOMPARE(*meter.speed("t"), 8'000'000.0);
        // 0.5 s after that stored sample: 2M bytes in 0.5 s.
        meter.sample("t", 31'000'000, 3'700);
        // The step is 1M bytes over 0.5 s, a rate of 2M, blended to 5.6M. Had the short-interval
        // sample not replaced the stored one, the step would be 7M bytes over 0.8 s.
        QCOMPARE(*meter.speed("t"), 8'000'000.0 * 0.6 + 2'000'000.0 * 0.4);
        // Bytes that did not grow leave the speed as it was.
        meter.sample("t", 31'000'000, 5'000);
        // Blending in a zero rate would have dropped the speed to 3.36M; a stalled total is
        // ignored instead.
        QCOMPARE(*meter.speed("t"), 8'000'000.0 * 0.6 + 2'000'000.0 * 0.4);
        meter.forget("t");
        QVERIFY(!meter.speed("t"));
    }

    // A moving download changes its row in place, naming only the roles whose values moved, so
    // the rest of its delegate is left alone; a row that did not change sends nothing.
    void rowChangesNameTheirRoles()
    {
        DownloadsRow running;
        running.key = QStringLiteral("f:t1");
        running.taskId = QStringLiteral("t1");
        running.title = QStringLiteral("Quiet Hours");
        running.status = int(DownloadStatus::running);
        running.progress = 40;
        running.statusText = QStringLiteral("40%");
        running.running = true;
        // The copy differs from the first row only in key and task id, so a change wrongly sent
        // for it would be easy to tell apart by its row number.
        DownloadsRow other = running;
        other.key = QStringLiteral("f:t2");
        other.taskId = QStringLiteral("t2");

        DownloadsRowModel model;
        // The model is filled before the spies are attached, so signals from the first fill are
        // not counted below.
        model.apply({running, other});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

        DownloadsRow moved = running;
        moved.progress = 41;
        moved.statusText = QStringLiteral("41%");
        // The whole list is passed again with the same keys in the same order, and the model finds
        // the one row that differs by itself.
        model.apply({moved, other});
        QCOMPARE(changes.size(), 1);
        // A recorded dataChanged holds the first index, the last index and the roles. Both indexes
        // being row 0 shows that the range does not spill over to the second row.
        QCOMPARE(changes[0][0].toModelIndex().row(), 0);
        QCOMPARE(changes[0][1].toModelIndex().row(), 0);
        QList<int> roles = changes[0][2].value<QList<int>>();
        // Sorting makes the comparison independent of the order in which the model lists the
        // roles; the expected lists must then be in ascending role order.
        std::sort(roles.begin(), roles.end());
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(roles, (QList<int>{DownloadsRowModel::ProgressRole, DownloadsRowModel::StatusTextRole}));
        QCOMPARE(model.data(model.index(0), DownloadsRowModel::ProgressRole).toInt(), 41);

        // Done: the status, its texts and flags go out together; the other row is not touched.
        DownloadsRow done = moved;
        done.status = int(DownloadStatus::complete);
        done.progress = 100;
        done.statusText.clear();
        done.running = false;
        done.done = true;
        // Replaces one row by its index, without passing the whole list as apply needs.
        model.update(0, done);
        QCOMPARE(changes.size(), 2);
        roles = changes[1][2].value<QList<int>>();
        std::sort(roles.begin(), roles.end());
        QCOMPARE(roles, (QList<int>{DownloadsRowModel::StatusRole, DownloadsRowModel::ProgressRole,
                                    DownloadsRowModel::StatusTextRole, DownloadsRowModel::DoneRole,
                                    DownloadsRowModel::RunningRole}));
        // The row equals the one already held, so the count of signals stays at 2.
        model.update(1, other);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 0);
        // Counts the two real changes, to 41 % and to done; neither the first fill nor the update
        // with an equal row adds to it.
        QCOMPARE(model.changedCount(), 2);
    }
};

#include "support/test_main.h"

QUINTARO_TEST_APPLESS_MAIN(TestDownloadsGrouping)

#include "test_downloads_grouping.moc"
