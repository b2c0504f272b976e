#pragma once

// What the player benchmarks share: the bench-made 1080p clip and a stand-in that serves it, the
// signed-in rig the player screen runs on, a bare libmpv item on the same OpenGL render API as the
// player's (no player, no controller), and the arithmetic of the figures.

#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "devservice/test_accounts.h"
#include "core/platform/app_state_source.h"
#include "features/player/data/stream_option.h"
#include "features/player/player_services.h"
#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "support/session_rig.h"
#include "kit/loop_turn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QQuickFramebufferObject>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QThread>

#include <QtGui/qguiapplication_platform.h>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace bench {

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline double msSince(qint64 startNs)
{
    return double(monotonicNs() - startNs) / 1e6;
}

inline qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size() - 1) + 0.5));
    return values.at(at);
}
inline double median(const QList<double> &values) { return percentile(values, 0.5); }

// Spins the loop until done() holds or the time runs out; false on the latter.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        bench::turnLoop(2);
        if (!done())
            QThread::usleep(200);
    }
    return true;
}

constexpr char kClipName[] = "bench_1080p.mp4";
constexpr int kClipSeconds = 420;

// The folder the stand-in serves /media/ from for the benchmarks: the build's own media and the
// 1080p clip (moving test pattern, H.264/AAC, 25 frames per second, a key frame every 2 s), made
// with the ffmpeg command line on first use and kept beside the benchmark programs.
inline QString mediaFolder()
{
    const QString folder = QStringLiteral(QUINTARO_BENCH_MEDIA_DIR);
    QDir().mkpath(folder);
    const QDir built(QStringLiteral(QUINTARO_DEVSERVICE_MEDIA_DIR));
    for (const QFileInfo &file : built.entryInfoList(QDir::Files)) {
        const QString link = folder + QLatin1Char('/') + file.fileName();
        if (!QFileInfo::exists(link))
            QFile::link(file.absoluteFilePath(), link);
    }
    const QString clip = folder + QLatin1Char('/') + QLatin1String(kClipName);
    if (QFileInfo::exists(clip))
        return folder;
    std::fprintf(stderr, "[bench] making %s (%d s of 1920x1080), once\n", kClipName, kClipSeconds);
    const QString seconds = QString::number(kClipSeconds);
    const QString partial = clip + QStringLiteral(".part.mp4");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=") + seconds, QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:sample_rate=48000:duration=") + seconds, QStringLiteral("-map"),
                  QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                  QStringLiteral("-threads"), QStringLiteral("2"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("50"),
                  QStringLiteral("-keyint_min"), QStringLiteral("50"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                  QStringLiteral("-b:a"), QStringLiteral("96k"), QStringLiteral("-movflags"),
                  QStringLiteral("+faststart"), QStringLiteral("-shortest"), partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0 || !QFile::rename(partial, clip)) {
        std::fprintf(stderr, "[bench] ffmpeg could not make the clip\n");
        QFile::remove(partial);
        return {};
    }
    return folder;
}

// The signed-in client, its lease endpoints and the player's services, on a stand-in started
// elsewhere (the driver's, through QUINTARO_BENCH_ORIGIN) or here.
struct PlayerRig {
    std::unique_ptr<StandIn> ownService;
    QString origin;
    std::unique_ptr<AuthRig> rig;
    std::unique_ptr<StreamApi> streams;
    std::unique_ptr<ManualScheduler> scheduler;
    AppStateSource appStates;
    PipChannel pip;
    qint64 film = 0;
    StreamOption option;
    // The running program's timers (progress ticks, health ticks) instead of a clock moved by hand.
    bool realTimers = false;

    bool start()
    {
        origin = qEnvironmentVariable("QUINTARO_BENCH_ORIGIN");
        if (origin.isEmpty()) {
            ownService = std::make_unique<StandIn>(StandIn::Options{.arguments = {QStringLiteral("--media-dir"), mediaFolder()}});
            origin = ownService->origin();
        }
        rig = std::make_unique<AuthRig>(origin);
        if (!rig->signIn(kAda))
            return false;
        // Real timers need real time on both ends: the lease's expiry is read against the clock the
        // renewal is scheduled on.
        streams = std::make_unique<StreamApi>(rig->client, realTimers ? Clock::system() : static_cast<Clock &>(rig->clock));
        scheduler = std::make_unique<ManualScheduler>(rig->clock);
        const auto examples = control("GET", QStringLiteral("/__control/stream/examples"));
        film = examples.at("movie").get<qint64>();
        const auto read = settle(PremiumStreamApi::catalogue(film, rig->client));
        if (!read.ok())
            return false;
        const StreamCandidate c = std::get<MovieCatalogue>(*read.value).candidates.first();
        option.channelId = c.channelId;
        option.messageId = c.messageId;
        option.name = c.name;
        option.sizeBytes = c.sizeBytes;
        option.resolutionLabel = c.resolution;
        // Every claim hands out the 1080p clip; a lease outlives the run, so no renewal reopens it.
        control("POST", QStringLiteral("/__control/stream/settings"),
                Json{{"media", kClipName},
                     {"lifetimeMs", 3'600'000},
                     {"nowMs", realTimers ? Json(nullptr) : Json(rig->clock.nowMs())}});
        PlayerServices::replace(PlayerServices{streams.get(), realTimers ? &Scheduler::system() : scheduler.get(), &rig->continueWatching, &appStates,
                                               &MacWindow::instance(), &pip});
        return true;
    }

    // Control calls through the client's own network stack when the stand-in is the driver's.
    Json control(const QByteArray &method, const QString &route, const Json &body = nullptr)
    {
        if (ownService)
            return ownService->control(method, route, body);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(origin + route));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        QNetworkReply *reply = network.sendCustomRequest(request, method, payload);
        waitFor([&] { return reply->isFinished(); }, 10'000);
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return Json::parse(answer.toStdString(), nullptr, false);
    }

    // A lease of the same file, claimed the way the player claims it.
    std::optional<StreamSession> claim()
    {
        StreamClaim request{.channelId = option.channelId, .contentId = film, .messageId = option.messageId,
                            .sizeBytes = option.sizeBytes, .title = QStringLiteral("Bench")};
        auto claimed = settle(streams->claim(request));
        if (!claimed.ok())
            return std::nullopt;
        return *claimed.value;
    }
    void close(const StreamSession &session)
    {
        settle(streams->close(session.sessionToken, QStringLiteral("closed")));
    }

    ~PlayerRig() { PlayerServices::replace(std::nullopt); }
};

// ---- bare libmpv ----

inline void *glProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// One libmpv core drawn by a QQuickFramebufferObject through the OpenGL render API, with nothing
// else: the same path the player's picture takes, without the player around it.
class BareMpvItem : public QQuickFramebufferObject
{
public:
    explicit BareMpvItem(QQuickItem *parent = nullptr) : QQuickFramebufferObject(parent) {}

    // The core to draw (null: none; its render context is freed on the render thread).
    void setCore(mpv_handle *core)
    {
        m_core = core;
        m_released = core == nullptr ? m_released.load() : false;
        update();
    }
    mpv_handle *core() const { return m_core; }
    // Frames the render thread drew that libmpv marked as new pictures, seen on this thread.
    int frames() const { return m_frames; }
    qint64 lastFrameNs() const { return m_lastFrameNs; }
    bool released() const { return m_released; }

    Renderer *createRenderer() const override { return new GlRenderer(const_cast<BareMpvItem *>(this)); }

private:
    class GlRenderer : public Renderer
    {
    public:
        explicit GlRenderer(BareMpvItem *item) : m_item(item) {}
        ~GlRenderer() override
        {
            if (m_context)
                mpv_render_context_free(m_context);
        }
        void synchronize(QQuickFramebufferObject *) override { m_wanted = m_item->m_core; }
        QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override
        {
            return new QOpenGLFramebufferObject(size);
        }
        void render() override
        {
            if (m_wanted != m_drawn) {
                if (m_context)
                    mpv_render_context_free(std::exchange(m_context, nullptr));
                m_drawn = m_wanted;
                if (m_drawn)
                    create();
                else
                    m_item->m_released = true;
            }
            if (!m_context)
                return;
            QOpenGLFramebufferObject *target = framebufferObject();
            const bool frame = mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
            mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
            int flipY = 0;
            mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                         {MPV_RENDER_PARAM_FLIP_Y, &flipY},
                                         {MPV_RENDER_PARAM_INVALID, nullptr}};
            mpv_render_context_render(m_context, params);
            QQuickOpenGLUtils::resetOpenGLState();
            if (frame) {
                BareMpvItem *item = m_item;
                const qint64 at = monotonicNs();
                QMetaObject::invokeMethod(
                    item,
                    [item, at] {
                        ++item->m_frames;
                        item->m_lastFrameNs = at;
                    },
                    Qt::QueuedConnection);
            }
        }

    private:
        static void onUpdate(void *data)
        {
            auto *item = static_cast<BareMpvItem *>(data);
            QMetaObject::invokeMethod(item, [item] { item->update(); }, Qt::QueuedConnection);
        }
        void create()
        {
            mpv_opengl_init_params gl{&glProcAddress, nullptr};
            std::vector<mpv_render_param> params{
                {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
                {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            };
            if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
                params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, x11->display()});
            params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});
            if (mpv_render_context_create(&m_context, m_drawn, params.data()) < 0) {
                m_context = nullptr;
                std::fprintf(stderr, "[bench] bare render context failed\n");
                return;
            }
            mpv_render_context_set_update_callback(m_context, &onUpdate, m_item);
            m_item->m_contextReady = true;
        }

        BareMpvItem *m_item;
        mpv_handle *m_wanted = nullptr;
        mpv_handle *m_drawn = nullptr;
        mpv_render_context *m_context = nullptr;
    };

public:
    std::atomic<bool> m_contextReady{false};

private:
    mpv_handle *m_core = nullptr;
    std::atomic<bool> m_released{true};
    int m_frames = 0;
    qint64 m_lastFrameNs = 0;
};

// The cache options the player's cores run with (creation and tuning), for a bare core that
// should buffer alike.
inline void setCacheOptions(mpv_handle *core, const QString &cacheDir)
{
    const std::pair<const char *, const char *> options[] = {
        {"cache", "yes"},
        {"cache-on-disk", "yes"},
        {"cache-secs", "60"},
        {"cache-pause-initial", "no"},
        {"cache-pause", "yes"},
        {"cache-pause-wait", "2"},
        {"demuxer-max-bytes", "67108864"},
        {"demuxer-max-back-bytes", "50331648"},
        {"demuxer-readahead-secs", "8"},
    };
    for (const auto &[name, value] : options)
        mpv_set_option_string(core, name, value);
    mpv_set_option_string(core, "cache-dir", cacheDir.toUtf8().constData());
}

// A bare core: created, set to draw through the render API, started.
inline mpv_handle *bareCore(const QString &cacheDir, const char *hrSeek = nullptr)
{
    mpv_handle *core = mpv_create();
    if (!core)
        return nullptr;
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, const char *>>{
             {"config", "no"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"terminal", "no"}, {"idle", "yes"},
             {"keep-open", "yes"}, {"osc", "no"}, {"audio-display", "no"}})
        mpv_set_option_string(core, name, value);
    setCacheOptions(core, cacheDir);
    if (hrSeek)
        mpv_set_option_string(core, "hr-seek", hrSeek);
    if (mpv_initialize(core) < 0) {
        mpv_terminate_destroy(core);
        return nullptr;
    }
    mpv_set_option_string(core, "vo", "libmpv");
    mpv_set_option_string(core, "hwdec", "auto");
    return core;
}

inline void loadFile(mpv_handle *core, const QString &url)
{
    const QByteArray u = url.toUtf8();
    const char *command[] = {"loadfile", u.constData(), nullptr};
    mpv_command(core, command);
}

// Lets the item free the render context, then ends the core.
inline void endBareCore(BareMpvItem *item)
{
    mpv_handle *core = item->core();
    if (!core)
        return;
    item->setCore(nullptr);
    waitFor([&] { return item->released(); }, 5000);
    item->m_contextReady = false;
    mpv_terminate_destroy(core);
}

} // namespace bench
