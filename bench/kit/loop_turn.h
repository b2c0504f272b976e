#pragma once

// One turn of the event loop from a benchmark's main(), shared by both benchmark kits.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace bench {

// One turn of the loop as the program's own event loop makes it. The benchmark turns the loop from
// main(), outside any event loop, where Qt never runs a deleteLater() posted from main()'s own
// calls (a delegate a flick released, a page popped): those objects would pile up, alive, for the
// rest of the run. They are deleted here, as exec() would.
inline void turnLoop(int maxMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace bench
