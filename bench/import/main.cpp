// A 200 MiB Letterboxd export, attached in the import card of the program's root view (chosen in
// the real chooser, read off the interface thread) and imported against the stand-in, against a
// bare QNetworkAccessManager posting a QHttpMultiPart over the QFile to the same route, in the
// same run:
//  - upload rate: the press of "Start import" (the bare post) to the job's answer; goal: the
//    card's at least 0.8x the bare one;
//  - the client's peak memory above idle while attaching and sending; goal: at most 1.3x the file;
//  - the GUI loop's longest stall while reading and sending (a 1 ms timer watches); goal: < 16 ms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- bash -c
//     'echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null;
//      build/release/bench/import/bench_import [rounds]'

#include "features/shell/shell_scene.h"

#include "devservice/test_accounts.h"

#include "core/api/api_client.h"
#include "core/platform/file_picker.h"
#include "core/platform/mac_window.h"
#include "core/session/auth_service.h"
#include "core/telemetry/scheduler.h"
#include "core/theme/app_fonts.h"
#include "core/theme/motion.h"
#include "features/me/widgets/import_section/import_section_controller.h"
#include "support/isolate_state.h"
#include "support/stand_in.h"
#include "kit/loop_turn.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kDefaultRounds = 3;
// QUINTARO_BENCH_MIB: another size, to tell what costs with the file's size from what does not.
const qint64 kFileBytes = qint64(qEnvironmentVariableIsSet("QUINTARO_BENCH_MIB") ? qEnvironmentVariableIntValue("QUINTARO_BENCH_MIB") : 200) << 20;

// CLOCK_MONOTONIC is not moved by changes to the wall clock, so a difference of two readings is a
// true interval; a single reading means nothing by itself. The seconds are widened to 64 bits
// before scaling: 2 s and 5 ns give 2000000005.
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Takes its list by value, so the sort leaves the caller's order alone. An even count yields the
// upper of the two middle values, not their mean: {1, 2, 3, 4} picks index 2, which is 3. An empty
// list gives 0.
double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Polls the condition and turns the event loop between checks, so replies, timers and QML go on
// working while the benchmark waits. The condition is tested before the clock, so one that already
// holds returns at once. It may run many times, so it must bear repetition.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        bench::turnLoop(2);
    }
    return true;
}

// Walks the visual tree depth first, each parent ahead of its descendants, and leaves out the root
// itself. It follows childItems() rather than QObject children because delegates often have no
// QObject parent in the scene, where findChild would miss them.
QList<QQuickItem *> allItems(QQuickItem *root)
{
    QList<QQuickItem *> out;
    for (QQuickItem *child : root->childItems())
        out << child << allItems(child);
    return out;
}

// The first match in allItems order wins. isVisible() also takes hidden ancestors into account,
// and the size test skips items not laid out yet. An item scrolled out of view still counts as
// shown, which is why reveal runs before some clicks. A null root gives null.
QQuickItem *shownIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *item : allItems(root))
        if (item->objectName() == name && item->isVisible() && item->width() > 0 && item->height() > 0)
            return item;
    return nullptr;
}

// Scrolls the Me screen so that the item is in view.
void reveal(QQuickItem *top, QQuickItem *item)
{
    QQuickItem *list = shownIn(top, QStringLiteral("meScroller"));
    if (!list || !item || !list->isAncestorOf(item))
        return;
    // This y is measured from the top of the viewport, not of the content, so the current contentY
    // has to be added back below.
    const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
    if (y < 0 || y + item->height() > list->height() - 120) {
        // Aims to leave the item 80 px below the viewport's top. With contentY 100, y 900, a list
        // 700 high and content 2000 high, the target is 100 + 900 - 80 = 920, within the limit of
        // 1300. The max with 0 keeps the clamp's bounds in order when the content is shorter than
        // the list.
        const qreal most = std::max(0.0, list->property("contentHeight").toReal() - list->height());
        list->setProperty("contentY", std::clamp(list->property("contentY").toReal() + y - 80, 0.0, most));
        QTest::qWait(100);
    }
}

// Pass the key without its colon. A result of -1 means that the status file did not open or has no
// such line.
qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For "VmRSS:   123456 kB" the key's length plus one skips "VmRSS:", trimming drops the
    // padding, and the first word is 123456.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// On Linux, writing 5 to clear_refs sets VmHWM back to the current resident size. Without it a
// round would report the highest point since the process started, including that of earlier
// rounds.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The longest gap between the ticks of a 1 ms timer, beyond the 1 ms, while it runs.
struct LoopWatch {
    QTimer timer;
    qint64 last = 0;
    qint64 worst = 0;
    qint64 worstFrom = 0; // where the longest gap began
    LoopWatch()
    {
        // The default coarse timer may drift by some percent and would blur gaps of a few
        // milliseconds.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = monotonicNs();
            if (now - last > worst) {
                worst = now - last;
                worstFrom = last;
            }
            last = now;
        });
    }
    // Starts a fresh measurement and discards the previous one, so endMs must be read before the
    // next begin. Setting last to now makes the wait for the first tick count as a gap too.
    void begin()
    {
        worst = 0;
        last = monotonicNs();
        timer.start();
    }
    double endMs()
    {
        timer.stop();
        // A stall still going on when the watch ends has had no tick to record it, so the open gap
        // is compared here.
        worst = std::max(worst, monotonicNs() - last);
        // The timer's own 1 ms is taken off: a worst gap of 17.5 ms reports 16.5, and a gap under
        // 1 ms reports 0.
        return std::max(0.0, double(worst) / 1e6 - 1.0);
    }
};

// One measured run. Both appends in main fill it by position, so reordering these fields would
// silently shift the values.
struct Figures {
    // Counted in units of 2^20 bytes of the file alone, without the multipart framing.
    double mbPerSecond = 0;
    // Rise of the peak over the idle resident size, divided by the file's size; 1.3 for a 200 MiB
    // file is 260 MiB.
    double peakOverFile = 0;
    double stallMs = 0;     // reading and sending
    double readMs = 0;
    double readStallMs = 0; // while the export is read
    double idleStallMs = 0; // the same watch with nothing to do: the machine's own noise
};

// One MiB of a repeatable byte pattern, not a real archive. Here round is the chunk's index in the
// file: for round 1, byte 2 is 131 + 14 = 145. Every byte is written, so the uninitialised buffer
// never shows.
QByteArray exportBytesChunk(int round)
{
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (int j = 0; j < chunk.size(); ++j)
        chunk[j] = char((round * 131 + j * 7) & 0xFF);
    return chunk;
}

} // namespace

int main(int argc, char *argv[])
{
    isolateState("bench_import");
    if (!qEnvironmentVariableIsSet("QUINTARO_DEVSERVICE"))
        qputenv("QUINTARO_DEVSERVICE", QUINTARO_DEVSERVICE_PATH);
    useScratchHome();
    // Qt requires the graphics API to be chosen before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // On Unix the application object adopts the locale of the environment, so this has to follow
    // it; otherwise printf could write decimal commas.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Quintaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quintaro"));
    installAppTheme();
    Motion::instance().setAnimationsOff(true);
    // An argument that is not a number parses as 0 and so gives one round, not the default three.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultRounds;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letterboxd-export.zip"));
    {
        // The enclosing scope closes the file, which flushes it before either client reads it.
        // Writing a MiB at a time avoids holding the whole export in memory.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "[bench] no room for the export\n");
            return 1;
        }
        for (int i = 0; i < int(kFileBytes >> 20); ++i)
            out.write(exportBytesChunk(i));
    }

    StandIn service;
    qputenv("QUINTARO_SERVICE_ORIGIN", service.origin().toUtf8());
    TestClock clock;
    // This scheduler runs on the test clock, which moves only when the round's end advances it.
    ManualScheduler scheduler(clock);
    ImportSectionServices::replace(ImportSectionServices{&api(), &scheduler, nullptr, {}});
    ShellScene scene;
    if (!scene.load(1280, 800)) {
        std::fprintf(stderr, "[bench] the root view did not load\n");
        return 1;
    }
    MacWindow::instance().attach(scene.window);
    QCoro::waitFor(AuthService::instance().signIn(QString::fromLatin1(kAda.email), QString::fromLatin1(kAda.password)));
    QQuickItem *top = scene.window->contentItem();
    scene.click(scene.find(QStringLiteral("accountFooter")));
    if (!waitFor([&] { return shownIn(top, QStringLiteral("meTab_settings")); }, 20'000)) {
        std::fprintf(stderr, "[bench] Me did not open\n");
        return 1;
    }
    scene.click(shownIn(top, QStringLiteral("meTab_settings")));
    QQuickItem *card = nullptr;
    // The condition also stores the item it finds, so the card is ready to use once the wait
    // succeeds.
    if (!waitFor([&] { return (card = shownIn(top, QStringLiteral("importSection"))) != nullptr; }, 20'000)) {
        std::fprintf(stderr, "[bench] no import card\n");
        return 1;
    }
    auto *ctl = card->property("controller").value<ImportSectionController *>();
    QTest::qWait(500);
    // The header is clicked only while the card is closed, since a click on an open one could fold
    // it again.
    if (!ctl->isOpen()) {
        QQuickItem *header = shownIn(card, QStringLiteral("settingsCardHeader"));
        reveal(top, header);
        scene.click(header);
    }
    if (!waitFor([&] { return shownIn(top, QStringLiteral("importAttach")); }, 5000))
        return 1;

    // The bare client: its own session, the same route, the QFile streamed.
    QNetworkAccessManager bare;
    // The jar keeps the session cookie from the sign-in below, which the later posts on this
    // manager send along. The manager owns the jar.
    bare.setCookieJar(new QNetworkCookieJar(&bare));
    {
        QNetworkRequest request(service.url(QStringLiteral("/svc/api/auth/sign-in/email")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = bare.post(request, QByteArray(R"({"email":"ben@quintaro.test","password":"ben-pass-2"})"));
        waitFor([&] { return reply->isFinished(); }, 10'000);
        if (reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "[bench] the bare client did not sign in\n");
            return 1;
        }
        reply->deleteLater();
    }

    LoopWatch watch;
    QList<Figures> card_, bare_;
    for (int round = 0; round < rounds; ++round) {
        // The card: attach through the chooser, then start.
        {
            QTest::qWait(300);
            // The baseline is read just before the peak is reset, so both describe the same idle
            // state.
            const qint64 idle = statusKiB("VmRSS");
            resetPeak();
            reveal(top, shownIn(top, QStringLiteral("importAttach")));
            scene.click(shownIn(top, QStringLiteral("importAttach")));
            if (!waitFor([&] { return QuickFilePicker::instance().openDialog(); }, 10'000))
                return 1;
            QObject *dialog = QuickFilePicker::instance().openDialog();
            dialog->setProperty("currentFolder", QUrl::fromLocalFile(dir.path()));
            QQuickItem *entry = nullptr;
            // The chooser fills its list some time after the folder is set, so the entry is looked
            // for repeatedly.
            waitFor([&] {
                // QML adds a generated suffix to its class names, hence contains rather than an
                // exact comparison.
                for (QQuickItem *item : allItems(top))
                    if (QByteArray(item->metaObject()->className()).contains("FileDialogDelegate")
                        && item->property("file").toUrl() == QUrl::fromLocalFile(path) && item->isVisible())
                        return (entry = item) != nullptr;
                return false;
            }, 10'000);
            if (!entry)
                return 1;
            QTest::mouseClick(scene.window.data(), Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
            // The watch starts before the accept, which runs directly on this thread, so work done
            // inside that call shows up as a gap.
            watch.begin();
            const qint64 readStart = monotonicNs();
            QMetaObject::invokeMethod(dialog, "accept");
            // Exactly one file is expected, so the list must be empty when a round begins.
            if (!waitFor([&] { return ctl->files().size() == 1; }, 60'000)) {
                std::fprintf(stderr, "[bench] the export was not attached\n");
                return 1;
            }
            const double readMs = double(monotonicNs() - readStart) / 1e6;
            const double readStall = watch.endMs();
            // The offset can come out slightly below zero, because the watch begins just before
            // readStart is taken.
            if (qEnvironmentVariableIsSet("QUINTARO_BENCH_TRACE"))
                std::printf("    longest gap while reading began %.1f ms after the accept (read took %.1f ms)\n",
                            double(watch.worstFrom - readStart) / 1e6, readMs);
            // The reading stall is already saved, so the watch can be reused. Revealing the button
            // falls within this watch but not within the send time, whose clock starts just before
            // the click.
            watch.begin();
            QQuickItem *startButton = shownIn(top, QStringLiteral("importStart"));
            reveal(top, startButton);
            const qint64 sendStart = monotonicNs();
            scene.click(startButton);
            if (!waitFor([&] { return ctl->job().has_value() && !ctl->busy(); }, 300'000)) {
                std::fprintf(stderr, "[bench] the import did not start\n");
                return 1;
            }
            const double sendS = double(monotonicNs() - sendStart) / 1e9;
            // The larger of the two phases counts, not their sum: 4 ms while reading and 9 ms
            // while sending give 9.
            const double stall = std::max(watch.endMs(), readStall);
            // Read before the idle watch, so the peak covers the span from the reset through
            // choosing, attaching and sending.
            const qint64 peak = statusKiB("VmHWM");
            watch.begin();
            QTest::qWait(3000);
            const double idleStall = watch.endMs();
            // With 200 MiB sent in 0.8 s the rate is 250. With idle at 200000 KiB and a peak of
            // 425280 KiB, the rise is 225280 KiB against a file of 204800 KiB, or 1.1.
            card_.append({double(kFileBytes) / (1 << 20) / sendS, double(peak - idle) * 1024 / double(kFileBytes), stall,
                          readMs, readStall, idleStall});
            // Let the job end so that the form comes back.
            for (int i = 0; i < 4 && scheduler.pending() > 0; ++i) {
                // Moves the scheduled work on by hand, then lets the real loop run so that its
                // requests can be answered before the next step.
                scheduler.advance(2000);
                QTest::qWait(100);
            }
            waitFor([&] { return ctl->formShown(); }, 10'000);
        }
        // The bare post.
        {
            QTest::qWait(300);
            const qint64 idle = statusKiB("VmRSS");
            resetPeak();
            watch.begin();
            const qint64 sendStart = monotonicNs();
            auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart options;
            options.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"options\"");
            options.setBody(R"({"watched":true,"watchlist":true,"liked":true,"ratings":true,"reviews":false})");
            QHttpPart source;
            source.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"source\"");
            source.setBody("letterboxd");
            QHttpPart filePart;
            filePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                               "form-data; name=\"file\"; filename=\"letterboxd-export.zip\"");
            filePart.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
            auto *file = new QFile(path, multipart);
            file->open(QIODevice::ReadOnly);
            // The part reads from the open device as the upload proceeds rather than holding the
            // file in memory, so the device must stay alive until the reply has finished.
            filePart.setBodyDevice(file);
            multipart->append(options);
            multipart->append(source);
            multipart->append(filePart);
            QNetworkRequest request(service.url(QStringLiteral("/svc/api/imports/letterboxd/")));
            QNetworkReply *reply = bare.post(request, multipart);
            // The reply now owns the multipart, which owns the file, so deleting the reply frees
            // all three. The post only proceeds as the loop turns, so setting the parent after it
            // is soon enough.
            multipart->setParent(reply);
            waitFor([&] { return reply->isFinished(); }, 300'000);
            const double sendS = double(monotonicNs() - sendStart) / 1e9;
            const double stall = watch.endMs();
            // Without an HTTP response the attribute is empty and reads as 0, so transport errors
            // and timeouts also end in the status check below.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            reply->deleteLater();
            QTest::qWait(50);
            if (status != 201) {
                std::fprintf(stderr, "[bench] the bare post got %d\n", status);
                return 1;
            }
            const qint64 peak = statusKiB("VmHWM");
            // The peak is a high-water mark, so reading it after the cleanup loses nothing. The
            // three zeros are the figures taken for the card only.
            bare_.append({double(kFileBytes) / (1 << 20) / sendS, double(peak - idle) * 1024 / double(kFileBytes), stall, 0,
                          0, 0});
        }
        std::printf("  round %d: card %.1f MB/s, peak +%.2fx file, stall %.1f ms (reading %.1f), read %.0f ms, idle stall "
                    "%.1f ms | bare %.1f MB/s, peak +%.2fx file, stall %.1f ms\n",
                    round + 1, card_.last().mbPerSecond, card_.last().peakOverFile, card_.last().stallMs,
                    card_.last().readStallMs, card_.last().readMs, card_.last().idleStallMs, bare_.last().mbPerSecond,
                    bare_.last().peakOverFile, bare_.last().stallMs);
        std::fflush(stdout);
    }

    // Each field gets its own median, so figures on one summary line may stem from different
    // rounds, and the printed ratio is one of medians, not a median of ratios.
    const auto pick = [](const QList<Figures> &list, double Figures::*member) {
        QList<double> values;
        for (const Figures &f : list)
            values.append(f.*member);
        return median(values);
    };
    // rounds is at least 1 and each finished round adds a figure, so max_element below has an
    // element to point at.
    QList<double> worstStalls;
    for (const Figures &f : card_)
        worstStalls.append(f.stallMs);
    std::printf("import of a 200 MiB export, %d rounds (medians; the machine is shared)\n", rounds);
    // The goals are only printed for comparison; missing one does not change the exit code.
    std::printf("  upload rate: card %.1f MB/s, bare %.1f MB/s, ratio %.2fx   (goal: at least 0.8x)\n",
                pick(card_, &Figures::mbPerSecond), pick(bare_, &Figures::mbPerSecond),
                pick(card_, &Figures::mbPerSecond) / pick(bare_, &Figures::mbPerSecond));
    std::printf("  peak memory above idle: card %.2fx the file, bare %.2fx   (goal: at most 1.3x)\n",
                pick(card_, &Figures::peakOverFile), pick(bare_, &Figures::peakOverFile));
    std::printf("  longest GUI-loop stall reading and sending: card %.1f ms (worst %.1f), bare %.1f ms   (goal: under 16 ms)\n",
                pick(card_, &Figures::stallMs), *std::max_element(worstStalls.begin(), worstStalls.end()),
                pick(bare_, &Figures::stallMs));
    std::printf("  of which while reading: %.1f ms; the same watch idle, 3 s: %.1f ms (machine noise)\n",
                pick(card_, &Figures::readStallMs), pick(card_, &Figures::idleStallMs));
    std::printf("  reading the export off the loop: %.0f ms\n", pick(card_, &Figures::readMs));
    ImportSectionServices::replace(std::nullopt);
    QCoro::waitFor(AuthService::instance().signOut());
    scene.unload();
    return 0;
}
