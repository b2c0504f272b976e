#pragma once

// What every test program of the player screen builds before its first test: the stand-in, a
// client signed in over it with the stream API on a manual scheduler of the client's clock, still
// schedulers for the on-screen controls and the health checks, the app states and the
// picture-in-picture channel the screen hears, and the root view the screen opens in; with the
// readers the programs share (the screen, its controller, its error line, the stand-in's leases).
// A test class derives from it beside QObject and keeps only what is its own.
//
// For the root-view programs only: they build tests/features/shell/shell_scene.cpp beside it.

#include "core/stream/stream_rig.h"
#include "devservice/test_accounts.h"
#include "features/shell/shell_scene.h"
#include "support/stand_in.h"
#include "support/watched_task.h"

#include "core/platform/mac_window.h"
#include "core/platform/pip_channel.h"
#include "core/stream/premium_stream_api.h"
#include "core/stream/stream_api.h"
#include "core/telemetry/scheduler.h"
#include "core/platform/app_state_source.h"
#include "features/player/mpv_player.h"
#include "features/player/open_player.h"
#include "features/player/player_controller.h"
#include "features/player/player_services.h"

#include <QQuickItem>
#include <QStringList>
#include <QTest>

#include <clocale>
#include <memory>

struct PlayerRig {
    std::unique_ptr<StandIn> service;
    std::unique_ptr<StreamRig> rig;
    std::unique_ptr<StreamApi> streams;
    std::unique_ptr<ManualScheduler> scheduler;
    // The controls' own delays stand still here: they stay on screen unless a test moves them.
    TestClock controlsClock;
    ManualScheduler controlsScheduler{controlsClock};
    // The health checks (stall, picture, A/V sync) stay still too unless a test moves them: on
    // real timers a loaded machine's drift would reseek under the tests.
    TestClock healthClock;
    ManualScheduler healthScheduler{healthClock};
    AppStateSource appStates;
    PipChannel pip;
    ShellScene scene;
    qint64 film = 0;
    StreamOption option;
    std::unique_ptr<Watched> watched;

    ~PlayerRig() { PlayerServices::replace(std::nullopt); }

    // The stand-in and the signed-in client over it. Call from initTestCase.
    void startStandIn()
    {
        std::setlocale(LC_NUMERIC, "C");
        service = std::make_unique<StandIn>();
        rig = std::make_unique<StreamRig>(service->origin());
        QVERIFY(rig->signIn(kAda));
        streams = std::make_unique<StreamApi>(rig->client, rig->clock);
        scheduler = std::make_unique<ManualScheduler>(rig->clock);
    }

    // One of the stand-in's example titles of its stream routes ("movie", "navSeries", ...).
    qint64 example(const char *name) const
    {
        return service->control("GET", QStringLiteral("/__control/stream/examples")).at(name).get<qint64>();
    }

    // The example film and its first copy, as a play action gives them to the screen.
    void readFilm()
    {
        film = example("movie");
        const auto read = settle(PremiumStreamApi::catalogue(film, rig->client));
        QVERIFY(read.ok());
        const StreamCandidate c = std::get<MovieCatalogue>(*read.value).candidates.first();
        option.channelId = c.channelId;
        option.messageId = c.messageId;
        option.name = c.name;
        option.sizeBytes = c.sizeBytes;
        option.resolutionLabel = c.resolution;
    }

    // The screen's services over the rig: the controls on their still scheduler, the health
    // checks on real timers, nothing marked watched. A program changes what it needs.
    PlayerServices playerServices()
    {
        return PlayerServices{streams.get(), scheduler.get(), &rig->continueWatching, &appStates,
                              &MacWindow::instance(), &pip, nullptr, nullptr, &controlsScheduler};
    }

    // The stand-in's leases: {"leases": [...], "closes": [{"reason", ...}]}.
    Json leases() { return service->control("GET", QStringLiteral("/__control/stream/leases")); }
    QStringList closeReasons()
    {
        QStringList out;
        const Json state = leases(); // kept: the loop must not run over a temporary's insides
        for (const Json &c : state["closes"])
            out.append(QString::fromStdString(c["reason"].get<std::string>()));
        return out;
    }
    int leaseCount() { return int(leases()["leases"].size()); }

    QQuickItem *screen() const { return scene.find(QStringLiteral("PlayerScreen")); }
    PlayerController *controller() const
    {
        QQuickItem *s = screen();
        return s ? s->property("controller").value<PlayerController *>() : nullptr;
    }
    MpvPlayer *player() const { return controller()->player(); }
    // The error line as the viewer sees it; "" while hidden.
    QString errorText() const
    {
        QQuickItem *t = scene.find(QStringLiteral("playerErrorText"));
        return t && t->isVisible() ? t->property("text").toString() : QString();
    }
};
