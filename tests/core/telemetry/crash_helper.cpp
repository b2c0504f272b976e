// A launch that ends badly, for the error box's crash tests: it records one report, waits for
// the spool of the last run, and then, by mode,
//   flush    writes the spool now, prints "flushed" and waits to be killed
//   throw    lets an ApiException with status 500 escape main
//   refusal  lets an ApiException with status 404 escape main
//   fatal    logs a fatal message in the category "render"
// Time never moves here, so nothing is sent: what survives is what the spool holds.
#include "telemetry_rig.h"

#include "core/api/api_exception.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_helper <folder> <flush|throw|refusal|fatal>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];

    auto *rig = new BoxRig(root, QStringLiteral("http://127.0.0.1:9"));
    rig->start();

    if (mode == "flush") {
        ErrorBox::record(QStringLiteral("before the kill"));
        ErrorBox::flushToDiskNow();
        std::printf("flushed\n");
        std::fflush(stdout);
        return app.exec();
    }
    ErrorBox::record(QStringLiteral("earlier"));
    if (mode == "throw")
        throw ApiException(QStringLiteral("HTTP 500"), 500);
    if (mode == "refusal")
        throw ApiException(QStringLiteral("Not found"), 404);
    if (mode == "fatal")
        QMessageLogger(__FILE__, __LINE__, Q_FUNC_INFO, "render").fatal("the context is lost");
    return 3;
}
