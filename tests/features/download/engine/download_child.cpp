// A program that starts one download and runs until it is killed: the engine test kills it in
// the middle of the transfer. Arguments: data folder, URL, download folder, file name.

#include "engine_rig.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    EngineRig rig(args[1]);
    const QString id = rig.enqueue(args[4], args[3], args[2], {DownloadOwner{11, 12}, std::nullopt, false});
    if (id.isEmpty())
        return 1;
    return app.exec();
}
