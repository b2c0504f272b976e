// The import card's state apart from its view: the job texts and bar, the step markup as escaped
// rich text, the export file checks (FIFO, device, folder, sparse, growing, unreadable), and the
// controller against the stand-in over real HTTP with the poll driven by a manual scheduler.

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/telemetry/scheduler.h"
#include "features/me/widgets/import_section/export_file.h"
#include "features/me/widgets/import_section/import_section_controller.h"
#include "features/me/widgets/import_section/import_section_text.h"
#include "support/client_rig.h"
#include "support/stand_in.h"
#include "support/test_main.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using ImportAnswer = StandIn::Answer;
using ImportPiece = ImportText::StepPiece;

namespace {

// Goes through the same fromJson() as a service reply, so missing members take their real defaults
// in the text tests.
ImportJob importJobFrom(const char *json)
{
    return ImportJob::fromJson(Json::parse(json));
}

QString importPiecesText(const QList<ImportPiece> &pieces)
{
    QStringList out;
    for (const ImportPiece &p : pieces) {
        const char *kind = p.kind == ImportPiece::Kind::plain ? "plain" : p.kind == ImportPiece::Kind::bold ? "bold" : "link";
        // The texts are filled in by a single arg() call, so a %1 inside a piece would not be
        // taken for a placeholder.
        out << QStringLiteral("%1:%2%3").arg(QLatin1String(kind), p.text,
                                             p.address.isEmpty() ? QString() : QStringLiteral("@") + p.address);
    }
    return out.join(QStringLiteral(" | "));
}

// False when the file cannot be opened or fewer bytes were taken than given. The file is closed on
// return, before a test reads it.
bool writeImportFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Catches what the desktop would open in the browser.
class ImportLinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this through the meta-object by the name "open", so it has to remain
    // a slot of that name taking a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// Needed to carry the enum in a test table through addColumn() and QFETCH; it must stand at global
// scope and before its first use.
Q_DECLARE_METATYPE(ExportFile::Outcome)

class TestImportSection : public QObject
{
    Q_OBJECT

    std::unique_ptr<StandIn> m_service;
    std::unique_ptr<ClientRig> m_rig;
    // Shared by the whole run and not set back between tests, so due times are compared with
    // monotonicMs() plus an interval instead of fixed numbers.
    TestClock m_clock;
    // Made anew for each test, so pending() starts at zero. Cards keep a plain pointer to it and
    // must be gone before the next init().
    std::unique_ptr<ManualScheduler> m_scheduler;
    // One folder serves all tests, so files stay from one to the next; writing the same name again
    // replaces the content.
    QTemporaryDir m_dir;

    ApiClient &client() { return m_rig->api(); }

    void signIn(const TestAccount &account = kAda)
    {
        const Json body{{"email", account.email}, {"password", account.password}};
        QVERIFY(settle(client().postJson(QStringLiteral("/api/auth/sign-in/email"), body)).ok());
    }

    // No QML engine builds the card here, so componentComplete() is called by hand. It sets off
    // the read of the latest job, so a job or a script meant for that read must be in place
    // beforehand.
    std::unique_ptr<ImportSectionController> makeCard()
    {
        auto card = std::make_unique<ImportSectionController>(
            ImportSectionServices{&client(), m_scheduler.get(), nullptr, {}});
        card->componentComplete();
        return card;
    }

    // A job for ada at a step of its run: 0 queued, 1 matching, 2 finishing, 3 ended.
    QString plantJob(int step, bool fails = false)
    {
        // The job is planted past the upload, through the control route, so a test can begin in
        // the middle of a run. Without an id in the answer the result is an empty string.
        const Json answer = m_service->control("POST", QStringLiteral("/__control/imports/job"),
                                               Json{{"user", kAda.id}, {"step", step}, {"fails", fails}});
        return QString::fromStdString(answer.value("id", std::string()));
    }

    // Gives the path of the written file, or an empty string if writing failed. Tests that care
    // only about the name leave the content at its default.
    QString file(const QString &name, const QByteArray &bytes = "Const,Title\n1,Heat\n")
    {
        const QString path = m_dir.filePath(name);
        return writeImportFile(path, bytes) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_service = std::make_unique<StandIn>();
    }

    // The sign-in comes last because it needs the new client, and before any card, whose first
    // read is made for the signed-in user.
    void init()
    {
        m_service->reset();
        m_rig = std::make_unique<ClientRig>(m_service->origin());
        m_scheduler = std::make_unique<ManualScheduler>(m_clock);
        signIn();
    }

    void cleanup() { m_rig.reset(); }

    // The bar is processed / total held between 0.04 and 1: 40 of 120 gives 0.333, 0 of 500 is
    // raised to 0.04, and 900 of 500 is cut from 1.8 to 1. With a total of 0 the lower bound
    // stands as well, which also avoids the division.
    void jobTexts_data()
    {
        QTest::addColumn<QByteArray>("job");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<double>("fill");
        QTest::newRow("matching") << QByteArray(R"({"state":"processing","pendingMatch":3,"processedItems":40,"totalItems":120})")
                                  << "Importing\u2026" << "40 of 120" << 40.0 / 120;
        // While processing, pendingMatch decides the title: above 0 it is "Importing", at 0 or
        // missing it is "Finishing up".
        QTest::newRow("finishing") << QByteArray(R"({"state":"processing","pendingMatch":0,"processedItems":110,"totalItems":120,"addedNow":96})")
                                   << "Finishing up\u2026" << "110 of 120 \u00B7 96 added so far" << 110.0 / 120;
        QTest::newRow("queued") << QByteArray(R"({"state":"queued","pendingMatch":0})") << "Importing\u2026" << "0 of 0" << 0.04;
        QTest::newRow("no state reads queued") << QByteArray(R"({})") << "Importing\u2026" << "0 of 0" << 0.04;
        QTest::newRow("start of 500") << QByteArray(R"({"state":"processing","processedItems":0,"totalItems":500})")
                                      << "Finishing up\u2026" << "0 of 500" << 0.04;
        // The "added so far" part appears once addedNow is above 0; the row before has the same
        // counters without it.
        QTest::newRow("start of 500, 12 added") << QByteArray(R"({"state":"processing","processedItems":0,"totalItems":500,"addedNow":12})")
                                                << "Finishing up\u2026" << "0 of 500 \u00B7 12 added so far" << 0.04;
        QTest::newRow("more done than total") << QByteArray(R"({"state":"processing","processedItems":900,"totalItems":500})")
                                              << "Finishing up\u2026" << "900 of 500" << 1.0;
        QTest::newRow("finished") << QByteArray(R"({"state":"completed","importedItems":120,"unmatchedCount":0})")
                                  << "Import finished" << "120 added" << 0.04;
        QTest::newRow("finished, some unmatched") << QByteArray(R"({"state":"completed","importedItems":120,"unmatchedCount":7})")
                                                  << "Import finished" << "120 added \u00B7 7 unmatched" << 0.04;
        // The pendingMatch of 4 must not bring back a running title once the job has failed.
        QTest::newRow("failed with its text") << QByteArray(R"({"state":"failed","error":"The export could not be read.","pendingMatch":4})")
                                              << "Import failed" << "The export could not be read." << 0.04;
        QTest::newRow("failed without one") << QByteArray(R"({"state":"failed"})")
                                            << "Import failed" << "Something went wrong. Try the export again." << 0.04;
    }

    void jobTexts()
    {
        QFETCH(QByteArray, job);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(double, fill);
        const ImportJob j = importJobFrom(job.constData());
        QCOMPARE(ImportText::jobTitle(j), title);
        QCOMPARE(ImportText::jobDetail(j), detail);
        // QCOMPARE compares doubles with a relative tolerance, so 40.0 / 120 need not match to the
        // last bit.
        QCOMPARE(ImportText::jobFill(j), fill);
    }

    // A link needs a label and an http or https address with a host part and no blanks; a bold
    // span needs content and ends at the nearest closing stars on the same line. Whatever misses a
    // rule stays in the text with its brackets or stars, so nothing the author wrote disappears.
    void stepMarkup_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("link and bold")
            << "Open [trakt.tv/settings/data](https://trakt.tv/settings/data) and request an **export**."
            << "plain:Open  | link:trakt.tv/settings/data@https://trakt.tv/settings/data | plain: and request an  | bold:export | plain:.";
        QTest::newRow("plain only") << "Attach it here." << "plain:Attach it here.";
        QTest::newRow("no scheme is no link") << "[a](ftp://x.test/y)" << "plain:[a](ftp://x.test/y)";
        QTest::newRow("bare scheme is no link") << "[a](https://)" << "plain:[a](https://)";
        QTest::newRow("blank in address") << "[a](https://x.test/a b)" << "plain:[a](https://x.test/a b)";
        QTest::newRow("empty label") << "[](https://x.test)" << "plain:[](https://x.test)";
        QTest::newRow("http too") << "[a](http://x.test)" << "link:a@http://x.test";
        // A search for the longest span would give one bold piece reading "a** and **b".
        QTest::newRow("shortest bold") << "**a** and **b**" << "bold:a | plain: and  | bold:b";
        QTest::newRow("empty bold") << "****" << "plain:****";
        QTest::newRow("bold across lines") << "**a\nb**" << "plain:**a\nb**";
        // The first two stars open the span, so the third belongs to its text.
        QTest::newRow("three stars") << "***a**" << "bold:*a";
        QTest::newRow("unclosed") << "**a [b](https://x.test" << "plain:**a [b](https://x.test";
    }

    void stepMarkup()
    {
        QFETCH(QString, markup);
        QFETCH(QString, pieces);
        QCOMPARE(importPiecesText(ImportText::parseStep(markup)), pieces);
    }

    // Nothing in a step becomes markup of its own: every piece is escaped, so only the bold
    // spans and anchors made here are tags.
    void stepRichTextIsEscaped()
    {
        // Characters special to HTML stand in all four places: in plain text, in a bold span, in a
        // link label and in an address. The quote in the address matters most, since unescaped it
        // would end the href attribute.
        const QString rich = ImportText::stepRichText(
            QStringLiteral("<img src=x> **<b>&</b>** [<i>](https://x.test/?a=1&b=\"2\")"), QColor(0xFA, 0xFA, 0xFA));
        QCOMPARE(rich, QStringLiteral("&lt;img src=x&gt; <span style=\"font-weight:600;color:#fafafa\">&lt;b&gt;&amp;&lt;/b&gt;</span> "
                                      "<a href=\"https://x.test/?a=1&amp;b=&quot;2&quot;\">&lt;i&gt;</a>"));
        // The sources' own steps.
        for (const ImportSourceConfig &row : importConfigs())
            for (const QString &step : row.steps)
                QVERIFY2(!ImportText::stepRichText(step, Qt::white).contains(u'*'), qPrintable(step));
        // One real step checked through to its anchor, as the loop above would also pass if links
        // were left as plain text.
        QVERIFY(ImportText::stepRichText(importConfig(ImportSource::imdb).steps[1], Qt::white)
                    .contains(QLatin1String("<a href=\"https://www.imdb.com/list/watchlist\">watchlist</a>")));
    }

    void exportFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<ExportFile::Outcome>("outcome");
        const qint64 full = ExportFile::kLimit;
        QTest::newRow("regular") << "regular" << full << ExportFile::Outcome::ok;
        QTest::newRow("empty") << "empty" << full << ExportFile::Outcome::ok;
        // Read in several steps into a buffer of many pages, none of its bytes lost or zeroed.
        QTest::newRow("13 MiB and a few bytes") << "large" << full << ExportFile::Outcome::ok;
        QTest::newRow("exactly the limit") << "sized" << qint64(4096) << ExportFile::Outcome::ok;
        QTest::newRow("a byte past the limit") << "sized+1" << qint64(4096) << ExportFile::Outcome::tooLarge;
        // The size alone must be enough for the refusal.
        QTest::newRow("sparse 201 MiB, refused unread") << "sparse" << full << ExportFile::Outcome::tooLarge;
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // a reader that opened it the plain way would hang the test.
        QTest::newRow("FIFO") << "fifo" << full << ExportFile::Outcome::unreadable;
        // The link leads to a device whose data does not end, so the check has to look at the
        // target and not at the link.
        QTest::newRow("link to the zero device") << "zero" << full << ExportFile::Outcome::unreadable;
        QTest::newRow("folder") << "folder" << full << ExportFile::Outcome::unreadable;
        QTest::newRow("missing") << "missing" << full << ExportFile::Outcome::unreadable;
        // A file that gives more than it announced (size 0) stops at the limit.
        QTest::newRow("grows past its size") << "grows" << qint64(64) << ExportFile::Outcome::tooLarge;
        // The same source under the full limit shows that a size of 0 does not mean an empty
        // result or a failure.
        QTest::newRow("grows within the limit") << "grows" << full << ExportFile::Outcome::ok;
        // Opens, then fails to read.
        QTest::newRow("unreadable") << "unreadable" << full << ExportFile::Outcome::unreadable;
    }

    // Builds the object named by the row's kind, reads it once and compares. A kind without
    // expected bytes leaves them empty, which is also right for the empty file.
    void exportFiles()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(ExportFile::Outcome, outcome);
        // The name comes from a hash of the kind, so each kind has its own path and odd characters
        // in a kind stay out of the file system.
        const QString path = m_dir.filePath(QStringLiteral("export-%1.csv").arg(QString::number(qHash(kind), 16)));
        QFile::remove(path);
        // remove() takes away a file, a FIFO or a link but not a folder, so both calls are needed
        // to clear the path.
        QDir(path).removeRecursively();
        QByteArray expected;
        if (kind == u"regular")
            expected = QByteArray(300000, 'r');
        if (kind == u"large") {
            // 13 * 1048576 + 4099 = 13635587 bytes, which ends three bytes into a page, so a last
            // partial read is part of the case.
            expected = QByteArray((qint64(13) << 20) + 4099, Qt::Uninitialized);
            // The values run from 1 to 251 and so are not zero, which makes a page left zeroed
            // stand out. The i / 4096 term shifts the pattern by page: byte 0 is 1, byte 4096 is
            // 60.
            for (qsizetype i = 0; i < expected.size(); ++i)
                expected[i] = char(1 + (i * 7 + i / 4096) % 251);
        }
        if (kind == u"regular" || kind == u"empty" || kind == u"large")
            QVERIFY(writeImportFile(path, expected));
        else if (kind == u"sized")
            QVERIFY(writeImportFile(path, expected = QByteArray(4096, 's')));
        else if (kind == u"sized+1")
            QVERIFY(writeImportFile(path, QByteArray(4097, 's')));
        else if (kind == u"sparse") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Growing the file by resize() writes no data, so it takes hardly any disk space where
            // the file system supports holes.
            QVERIFY(f.resize((qint64(201) << 20)));
        } else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == u"grows")
            QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), path));
        else if (kind == u"unreadable")
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        const ExportFile::Read read = ExportFile::read(path, limit);
        QCOMPARE(read.outcome, outcome);
        // The "grows" source is the process's own status in /proc, which changes between reads and
        // has no fixed content to compare.
        if (outcome == ExportFile::Outcome::ok && kind != u"grows")
            QCOMPARE(read.bytes, expected);
        // A refused file hands back nothing, not even the part read before the limit or the error
        // was met.
        if (outcome != ExportFile::Outcome::ok)
            QVERIFY(read.bytes.isEmpty());
        QFile::remove(path);
    }

    // A running job opens the card and is asked for every 2 s until it ends.
    void aRunningJobIsFollowed()
    {
        // Planted before the card exists, since the card finds the job in its first read of the
        // latest one.
        const QString id = plantJob(0);
        auto card = makeCard();
        QTRY_VERIFY(card->job().has_value());
        QCOMPARE(card->job()->id, id);
        QVERIFY(card->isOpen());
        QVERIFY(card->panelShown());
        // While a job runs the panel takes the place of the form; after the end both are shown.
        QVERIFY(!card->formShown());
        QVERIFY(card->polling());
        QCOMPARE(card->jobTitle(), QStringLiteral("Importing\u2026"));
        QCOMPARE(card->jobFill(), 0.04);

        const QStringList titles{QStringLiteral("Importing\u2026"), QStringLiteral("Finishing up\u2026"),
                                 QStringLiteral("Import finished")};
        // Each line is one more step of the planted job: matching, finishing, ended.
        const QStringList details{QStringLiteral("40 of 120 \u00B7 31 added so far"),
                                  QStringLiteral("110 of 120 \u00B7 96 added so far"),
                                  QStringLiteral("112 added \u00B7 8 unmatched")};
        for (int i = 0; i < titles.size(); ++i) {
            // Checked at the top of each round: the next tick must already be set, a full 2 s from
            // now, when the answer before has been taken in.
            QCOMPARE(m_scheduler->nextDue(), m_clock.monotonicMs() + 2000);
            m_scheduler->advance(2000);
            // The wait is on the detail, because the title is "Importing" before the first tick as
            // well as after it and would match at once.
            QTRY_COMPARE(card->jobDetail(), details[i]);
            QCOMPARE(card->jobTitle(), titles[i]);
        }
        QVERIFY(!card->polling());
        // The ended job leaves no timer behind, so the card costs the service nothing more.
        QCOMPARE(m_scheduler->pending(), 0);
        QVERIFY(card->panelShown());
        QVERIFY(card->formShown());
        // Closed and opened again by the viewer, it does not open itself a second time.
        QVERIFY(card->isOpen());
    }

    // A failed tick or one without a job changes nothing; the next asks again.
    void aFailedTickKeepsThePanel()
    {
        const QString id = plantJob(1);
        const QString path = QStringLiteral("/svc/api/imports/letterboxd/") + id;
        auto card = makeCard();
        QTRY_VERIFY(card->job().has_value());
        const QString detail = card->jobDetail();
        QCOMPARE(detail, QStringLiteral("40 of 120 \u00B7 31 added so far"));
        // The first tick gets a 404 and the second an answer without a job; from the third on the
        // service answers for itself.
        m_service->script(path, {ImportAnswer::withJson(Json{{"message", "gone"}}, 404), ImportAnswer::withJson(Json{{"job", nullptr}})});
        // The clock moves on only once the client has taken in the answer before: a tick whose
        // GET set out while the last one was still under way would share it, and ask nothing.
        for (int tick = 1; tick <= 2; ++tick) {
            QTRY_COMPARE(client().sharedGetsInFlight(), 0);
            m_scheduler->advance(2000);
            QTRY_COMPARE(m_service->count(path), tick);
            // Nothing visible changes after these answers, so the sync is what makes sure they
            // have been handled before the card is checked.
            QVERIFY(syncRequests(client()));
            QCOMPARE(card->jobDetail(), detail);
            QVERIFY(card->polling());
        }
        QTRY_COMPARE(client().sharedGetsInFlight(), 0);
        m_scheduler->advance(2000);
        // The step right after the planted one: the two scripted answers did not move the
        // service's job on.
        QTRY_COMPARE(card->jobTitle(), QStringLiteral("Finishing up\u2026"));
    }

    // A panel needs a state the card knows. Here that is the completed job alone; an unknown
    // state, a failed read, no job and an unreadable job each leave the bare form.
    void latestAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("panel");
        QTest::newRow("unknown state: no panel, the form") << QByteArray(R"({"job":{"id":"9","state":"paused"}})") << 200 << false;
        QTest::newRow("read fails") << QByteArray(R"({"message":"no"})") << 403 << false;
        QTest::newRow("no job") << QByteArray(R"({"job":null})") << 200 << false;
        QTest::newRow("state of the wrong kind") << QByteArray(R"({"job":{"id":"9","state":3}})") << 200 << false;
        QTest::newRow("a finished job, shown when opened") << QByteArray(R"({"job":{"id":"9","state":"completed","importedItems":3}})") << 200 << true;
    }

    void latestAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, panel);
        m_service->script(QStringLiteral("/svc/api/imports/letterboxd/latest"),
                          {ImportAnswer::withJson(Json::parse(answer.toStdString()), status)});
        auto card = makeCard();
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/imports/letterboxd/latest")), 1);
        QVERIFY(syncRequests(client()));
        QCOMPARE(card->panelShown(), panel);
        QVERIFY(card->formShown());
        // Holds for the finished job too: its panel is ready, but only a running job opens the
        // card by itself.
        QVERIFY(!card->isOpen());
        QVERIFY(!card->polling());
        QCOMPARE(m_scheduler->pending(), 0);
    }

    // The card goes while its reads wait: the answers change nothing and the poll stops.
    void aCardGoneDropsItsAnswers()
    {
        // A running job, because its answer would start the poll if it were still taken in.
        plantJob(1);
        m_service->hold(QStringLiteral("/svc/api/imports/letterboxd/latest"));
        auto card = makeCard();
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/imports/letterboxd/latest")), 1);
        // Destroyed after the request has arrived and while its answer is held; release()
        // returning 1 below proves that one was really waiting.
        card.reset();
        QCOMPARE(m_service->release(QStringLiteral("/svc/api/imports/letterboxd/latest")), 1);
        QVERIFY(syncRequests(client()));
        QCOMPARE(m_scheduler->pending(), 0);
    }

    void attachingAndStarting()
    {
        auto card = makeCard();
        // The card's own first read has gone out before the test starts to act on it.
        QTRY_COMPARE(m_service->count(QStringLiteral("/svc/api/imports/letterboxd/latest")), 1);
        card->selectSource(QStringLiteral("imdb"));
        QCOMPARE(card->attachLabel(), QStringLiteral("Attach IMDb CSV"));
        // A source alone is not enough; a file must be attached as well.
        QVERIFY(!card->canStart());

        // Three chosen: the first two are attached, in the chooser's order.
        settle(card->attachChosen({file(QStringLiteral("ratings.csv")), file(QStringLiteral("WATCHLIST.csv")),
                                   file(QStringLiteral("extra.csv"))}));
        QCOMPARE(card->attachedNames(), QStringList({QStringLiteral("ratings.csv"), QStringLiteral("WATCHLIST.csv")}));
        QCOMPARE(card->attachLabel(), QStringLiteral("ratings.csv, WATCHLIST.csv"));

        // One of the wrong kind: nothing of this choice, the earlier files stay.
        settle(card->attachChosen({file(QStringLiteral("ratings.csv")), file(QStringLiteral("notes.txt"))}));
        QCOMPARE(card->attachedNames(), QStringList({QStringLiteral("ratings.csv"), QStringLiteral("WATCHLIST.csv")}));
        // Nor one that cannot be read.
        settle(card->attachChosen({m_dir.filePath(QStringLiteral("gone.csv"))}));
        QCOMPARE(card->attachedNames().size(), 2);

        // IMDb shows no Likes row, but its flag still counts.
        QStringList flags;
        for (const QVariant &row : card->optionRows())
            flags << row.toMap().value(QStringLiteral("flag")).toString();
        QCOMPARE(flags, QStringList({QStringLiteral("watched"), QStringLiteral("watchlist"), QStringLiteral("ratings")}));
        // Turns off the three options on show. The hidden liked flag is still on, which is why the
        // import can start afterwards.
        for (const QString &flag : flags)
            card->toggleOption(flag);
        QVERIFY(card->canStart());

        // The same source again empties the files; the options stay.
        card->selectSource(QStringLiteral("imdb"));
        QVERIFY(card->files().isEmpty());
        // Choosing a source clears the files but not the switches: watched is still off from the
        // loop, and liked still on.
        QVERIFY(!card->options().watched && card->options().liked);
        QVERIFY(!card->canStart());

        // A refused upload keeps the files; busy ends.
        settle(card->attachChosen({file(QStringLiteral("ratings.csv"))}));
        // One refusal for the POST only. The second startImport() below finds the script used up
        // and reaches the service's own answer, with the files kept from the first try.
        m_service->script(QStringLiteral("/svc/api/imports/letterboxd/"), {ImportAnswer::withJson(Json{{"message", "busy"}}, 429)}, "POST");
        settle(card->startImport());
        QVERIFY(!card->busy());
        QCOMPARE(card->attachedNames(), QStringList{QStringLiteral("ratings.csv")});
        QVERIFY(!card->job());

        settle(card->startImport());
        QVERIFY(card->job().has_value());
        QVERIFY(card->jobRunning());
        // Emptied once the service has taken the upload, so the label returns to its prompt and
        // the same files are not sent twice by chance.
        QVERIFY(card->files().isEmpty());
        QCOMPARE(card->attachLabel(), QStringLiteral("Attach IMDb CSV"));
        QCOMPARE(card->source(), ImportSource::imdb);
        QVERIFY(card->polling());
        // Reads the job back from the service to show that the file which survived the refusal is
        // the one that arrived, under the chosen source.
        const auto sent = settle(client().getJson(QStringLiteral("/api/imports/letterboxd/") + card->job()->id, {}, false));
        QVERIFY(sent.ok());
        QVERIFY((*sent.value)["job"]["source"] == Json("imdb"));
        QVERIFY((*sent.value)["job"]["files"][0]["name"] == Json("ratings.csv"));
    }

    // Links open in the browser; nothing but http and https is handed over.
    void linksOpenInTheBrowser()
    {
        ImportLinkCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // The file scheme is caught as well, so a wrongly passed link would land in the list below
        // instead of opening something on the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // Built without componentComplete(), as opening a link needs no job and no request.
        ImportSectionController card(ImportSectionServices{&client(), m_scheduler.get(), nullptr, {}});
        QVERIFY(card.openLink(QStringLiteral("https://www.imdb.com/list/ratings")));
        QVERIFY(!card.openLink(QStringLiteral("file:///etc/passwd")));
        QVERIFY(!card.openLink(QStringLiteral("javascript:alert(1)")));
        // The handlers point at the local catcher, so they are removed before it goes out of
        // scope.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.imdb.com/list/ratings"))});
    }
};

// Not the GUILESS variant used by the other suites: QDesktopServices belongs to Qt Gui.
QUINTARO_TEST_MAIN(TestImportSection)
#include "test_import_section.moc"
