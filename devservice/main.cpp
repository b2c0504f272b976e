// quintaro-devservice: the stand-in for the service, on loopback only.
//   --port N        0 takes a free port; the port is printed as the first line of stdout
//   --tls --cert F --key F   HTTPS with the given certificate and key
//   --demo          data for the demo run: every title plays the demo film and lists its true
//                   length and size
//   --media-dir D   the files that /media/ serves (default: the ones the build made)

#include "control.h"
#include "control_routes.h"
#include "demo_media.h"
#include "dispatcher.h"
#include "registry.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// Held requests and slow answers each keep a thread, and must not starve the others.
constexpr std::size_t kThreads = 64;
constexpr char kHost[] = "127.0.0.1";
constexpr auto kStopGrace = std::chrono::milliseconds(500);

struct Arguments {
    devsvc::Options options;
    int port = 0;
    std::string cert;
    std::string key;
};

Arguments parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("The stand-in service for tests and the demo run.");
    parser.addHelpOption();
    const QCommandLineOption port("port", "Port on 127.0.0.1; 0 takes a free one.", "port", "0");
    const QCommandLineOption tls("tls", "Serve HTTPS.");
    const QCommandLineOption cert("cert", "Certificate chain (PEM) for --tls.", "file");
    const QCommandLineOption key("key", "Private key (PEM) for --tls.", "file");
    const QCommandLineOption demo("demo", "Data for the demo run.");
    const QCommandLineOption mediaDir("media-dir", "Folder that /media/ serves.", "dir",
                                      QStringLiteral(QUINTARO_DEVSERVICE_MEDIA_DIR));
    parser.addOptions({port, tls, cert, key, demo, mediaDir});
    parser.process(app);

    Arguments arguments;
    bool portOk = false;
    arguments.port = parser.value(port).toInt(&portOk);
    if (!portOk || arguments.port < 0 || arguments.port > 65535) {
        std::cerr << "quintaro-devservice: --port takes 0 to 65535\n";
        std::exit(2);
    }
    arguments.options.tls = parser.isSet(tls);
    arguments.options.demo = parser.isSet(demo);
    arguments.options.mediaDir = parser.value(mediaDir).toStdString();
    arguments.cert = parser.value(cert).toStdString();
    arguments.key = parser.value(key).toStdString();
    if (arguments.options.tls && (arguments.cert.empty() || arguments.key.empty())) {
        std::cerr << "quintaro-devservice: --tls needs --cert and --key\n";
        std::exit(2);
    }
    return arguments;
}

std::unique_ptr<httplib::Server> makeServer(const Arguments &arguments)
{
    if (!arguments.options.tls)
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(arguments.cert.c_str(), arguments.key.c_str());
    if (!server->is_valid()) {
        std::cerr << "quintaro-devservice: cannot use the certificate or key\n";
        std::exit(1);
    }
    return server;
}

} // namespace

int main(int argc, char *argv[])
{
    // The GUI application is here only for drawing images with text; it needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // Every thread inherits this mask, so SIGINT and SIGTERM reach only the sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QGuiApplication app(argc, argv);
    app.setApplicationName("quintaro-devservice");
    const Arguments arguments = parseArguments(app);
    // Before the catalogue is first made: its titles take the demo film's length.
    if (arguments.options.demo) {
        std::string error;
        if (!devsvc::demo::start(arguments.options.mediaDir, error)) {
            std::cerr << "quintaro-devservice: " << error << '\n';
            return 1;
        }
    }

    auto server = makeServer(arguments);
    server->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    // Headers and body leave in separate writes; without this each answer waits on a
    // delayed acknowledgement.
    server->set_tcp_nodelay(true);

    devsvc::State state(arguments.options);
    devsvc::Control control;
    devsvc::Routes routes;
    devsvc::addControlRoutes(routes, control, state);
    devsvc::addAreaRoutes(routes, state);
    devsvc::installDispatcher(*server, routes, control);

    const int port = arguments.port == 0 ? server->bind_to_any_port(kHost)
                                         : (server->bind_to_port(kHost, arguments.port) ? arguments.port : -1);
    if (port <= 0) {
        std::cerr << "quintaro-devservice: cannot listen on " << kHost << ':' << arguments.port << '\n';
        return 1;
    }
    std::cout << port << std::endl;

    std::promise<void> finished;
    auto stopped = finished.get_future();
    std::thread listener([&server, &finished] {
        server->listen_after_bind();
        finished.set_value();
        // A listener that ends on its own ends the process the same way a signal does.
        kill(getpid(), SIGTERM);
    });

    int signal = 0;
    sigwait(&stopSignals, &signal);
    control.shutdown();
    server->stop();
    // httplib lets an idle keep-alive connection linger for its whole timeout before the
    // thread pool can finish; a test waiting for the stand-in to stop should not.
    if (stopped.wait_for(kStopGrace) != std::future_status::ready) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    listener.join();
    return 0;
}
