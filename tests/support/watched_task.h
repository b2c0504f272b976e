#pragma once

// A task a view test starts and lets run (opening the player, an entry point): `done` turns true
// when it has ended, which the test waits for before tearing its window down.

#include <QCoroTask>

struct Watched {
    bool done = false;
    QCoro::Task<void> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        done = true;
    }
};
