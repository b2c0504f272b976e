#pragma once

#include <QCoroTask>

// Stand-in for the playback core's resume byte cache until it lands: there is no cache folder
// yet, so the sweep has nothing to remove.
class ResumeCacheStore
{
public:
    static QCoro::Task<void> sweep();
    static int sweeps();

private:
    ResumeCacheStore() = delete;
};
