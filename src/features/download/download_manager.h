#pragma once

#include <QCoroTask>

// The download part's manager. Its one-time preparation has nothing to prepare until the download
// engine lands, but keeps the shape start-up relies on (the first call starts it, every later
// call shares it).
class DownloadManager
{
public:
    static QCoro::Task<void> ensureReady();

private:
    DownloadManager() = delete;
};
