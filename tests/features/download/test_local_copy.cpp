// Which finished download on disk plays in place of the stream, over real files in a folder.

#include "features/download/local_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One scenario row in short form; build() expands it into a task and a meta record joined by the
// same id, plus a real file when onDisk is set.
struct Download {
    QString id;
    DownloadStatus status;
    QString label; // "" for none
    bool onDisk;
    qint64 created;
};

} // namespace

// Lets QList<Download> travel through QTest's data columns and QFETCH, which store values as
// QVariant. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Download)

class TestLocalCopy : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The downloads of one title (content 7, a series when any has a label), newest first.
    void build(const QList<Download> &downloads, bool series, QList<DownloadTaskInfo> &tasks,
               QMap<QString, DownloadMeta> &meta)
    {
        QList<Download> sorted = downloads;
        // Rows may list downloads in any order: "old" (1) and "new" (2) become new, old. std::sort
        // isn't stable, so give downloads distinct created values where order matters.
        std::sort(sorted.begin(), sorted.end(), [](const Download &a, const Download &b) { return a.created > b.created; });
        for (const Download &d : sorted) {
            DownloadTaskInfo t;
            t.taskId = d.id;
            t.status = d.status;
            t.filename = d.id + QStringLiteral(".mkv");
            t.savedDir = m_dir.path();
            t.timeCreated = d.created;
            tasks.append(t);
            const QString path = QDir(m_dir.path()).filePath(*t.filename);
            if (d.onDisk) {
                QFile file(path);
                // A failed QVERIFY returns from build() alone; the calling test carries on, with
                // this task appended but its meta not yet inserted.
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Six bytes, the same number as m.bytes below, so the size on disk agrees with the
                // size on record.
                file.write("frames");
            } else {
                // The folder lives as long as the test object and rows reuse ids such as "e2", so
                // a file left by an earlier row must go before this one can count as missing.
                QFile::remove(path);
            }
            DownloadMeta m;
            m.contentId = 7;
            m.title = QStringLiteral("Night Shift");
            m.series = series;
            m.poster = QStringLiteral("https://cdn.example/p.jpg");
            m.bytes = 6;
            // Without a label the field stays unset, which is different from holding an empty
            // string.
            if (!d.label.isEmpty())
                m.episodeLabel = d.label;
            meta.insert(d.id, m);
        }
    }

private slots:
    // Columns can't leave a value out, so "" and -1 stand for absent; lookUp() turns them back
    // into unset query fields.
    void lookUp_data()
    {
        QTest::addColumn<QList<Download>>("downloads");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QString>("seasonKey");    // "" for none
        QTest::addColumn<int>("episodeIndex");     // -1 for none
        QTest::addColumn<QString>("episodeLabel"); // "" for none
        QTest::addColumn<QString>("found");        // the task id, "" for none
        QTest::addColumn<int>("runIndex");         // -1 for no run
        QTest::addColumn<QString>("title");

        using S = DownloadStatus;
        QTest::newRow("film downloaded twice, the older file deleted")
            << QList<Download>{{"old", S::complete, "", false, 1}, {"new", S::complete, "", true, 2}} << false << ""
            << -1 << "" << "new" << -1 << "Night Shift";
        QTest::newRow("film whose only download still runs")
            << QList<Download>{{"run", S::running, "", false, 1}} << false << "" << -1 << "" << "" << -1 << "";
        // The file is on disk here, so the status alone has to rule the download out.
        QTest::newRow("film whose only download failed")
            << QList<Download>{{"bad", S::failed, "", true, 1}} << false << "" << -1 << "" << "" << -1 << "";
        QTest::newRow("a film asked of a series")
            << QList<Download>{{"e1", S::complete, "S01E01", true, 1}} << true << "" << -1 << "" << "" << -1 << "";
        // The asked episodeIndex is 2, the number in S01E02, while the run index counts from 0: e1
        // is 0, e2 is 1. As the middle of three, e2 would get 1 in either direction, so this row
        // doesn't pin the run's order.
        QTest::newRow("episode with its run")
            << QList<Download>{{"e1", S::complete, "S01E01", true, 1},
                               {"e2", S::complete, "S01E02", true, 2},
                               {"e3", S::complete, "S01E03", true, 3}}
            << true << "local:S01" << 2 << "" << "e2" << 1 << "Night Shift";
        // The season part is matched as written, zero padding included: S1E2 belongs to local:S1,
        // as the next row shows, and not to local:S01.
        QTest::newRow("S1E2 is not local:S01")
            << QList<Download>{{"e2", S::complete, "S1E2", true, 1}} << true << "local:S01" << 2 << "" << "" << -1 << "";
        // A lone episode still gets a run, with itself at index 0.
        QTest::newRow("S1E2 is local:S1")
            << QList<Download>{{"e2", S::complete, "S1E2", true, 1}} << true << "local:S1" << 2 << "" << "e2" << 0
            << "Night Shift";
        // Equal labels keep the list's order, newest first: the newer, paused one decides.
        QTest::newRow("the first of that episode is unfinished")
            << QList<Download>{{"newer", S::paused, "S01E02", false, 2}, {"older", S::complete, "S01E02", true, 1}}
            << true << "local:S01" << 2 << "" << "" << -1 << "";
        // This row and the next each give half of what finds an episode: a label without a season
        // key, then a season key without an index. Neither is enough.
        QTest::newRow("an episode label alone")
            << QList<Download>{{"e2", S::complete, "S01E02", true, 1}} << true << "" << -1 << "S01E02" << "" << -1 << "";
        QTest::newRow("a season key without an index")
            << QList<Download>{{"e2", S::complete, "S01E02", true, 1}} << true << "local:S01" << -1 << "" << "" << -1 << "";
        QTest::newRow("another title only")
            << QList<Download>{} << false << "" << -1 << "" << "" << -1 << "";
    }
    void lookUp()
    {
        QFETCH(QList<Download>, downloads);
        QFETCH(bool, series);
        QFETCH(QString, seasonKey);
        QFETCH(int, episodeIndex);
        QFETCH(QString, episodeLabel);
        QFETCH(QString, found);
        QFETCH(int, runIndex);
        QFETCH(QString, title);
        QList<DownloadTaskInfo> tasks;
        QMap<QString, DownloadMeta> meta;
        build(downloads, series, tasks, meta);
        LocalCopyQuery query;
        if (!seasonKey.isEmpty())
            query.seasonKey = seasonKey;
        if (episodeIndex >= 0)
            query.episodeIndex = episodeIndex;
        if (!episodeLabel.isEmpty())
            query.episodeLabel = episodeLabel;
        const std::optional<LocalCopy> copy = localCopyAmong(7, query, tasks, meta);
        // Must come before any use of copy: a mismatch ends the test here, so the lines below
        // never dereference an empty optional.
        QCOMPARE(copy.has_value(), !found.isEmpty());
        if (!copy)
            return;
        QCOMPARE(copy->path, QDir(m_dir.path()).filePath(found + QStringLiteral(".mkv")));
        QCOMPARE(copy->contentId, 7);
        QCOMPARE(copy->title, title);
        QCOMPARE(copy->expectedBytes, 6);
        QCOMPARE(copy->poster, QStringLiteral("https://cdn.example/p.jpg"));
        // Checked ahead of the index, so a missing run fails here instead of slipping past the if
        // below.
        QCOMPARE(copy->run.has_value(), runIndex >= 0);
        QCOMPARE(copy->isSeries, series);
        if (copy->run)
            QCOMPARE(copy->run->index, runIndex);
    }

    void aCopyWithoutRunNamesItsEpisode()
    {
        // A series episode whose label is not an episode label: no run, the label in the title.
        QList<DownloadTaskInfo> tasks;
        // Both containers are built once; the test then edits the meta of "x" in place and asks
        // again, so each answer differs by that edit alone.
        QMap<QString, DownloadMeta> meta;
        build({{"x", DownloadStatus::complete, "", true, 1}}, true, tasks, meta);
        meta["x"].seasonLabel = QStringLiteral("Season 1");
        // Asked as a film: a series gives nothing; the title rule shows through another film.
        QVERIFY(!localCopyAmong(7, {}, tasks, meta));
        // With the flag off, the same record passes as a film, and its season label shows up after
        // the title.
        meta["x"].series = false;
        const auto copy = localCopyAmong(7, {}, tasks, meta);
        QVERIFY(copy);
        QCOMPARE(copy->title, QStringLiteral("Night Shift \u00b7 Season 1"));
        // With no title the file name takes its place, and the season label isn't appended to it.
        meta["x"].title.reset();
        QCOMPARE(localCopyAmong(7, {}, tasks, meta)->title, QStringLiteral("x.mkv"));
    }
};

#include "support/test_main.h"

QUINTARO_TEST_APPLESS_MAIN(TestLocalCopy)

#include "test_local_copy.moc"
