#pragma once

#include <string>

// A test that hangs says where: a thread beside the event loop watches a heartbeat that the
// loop beats every 200 ms, and when the loop has not turned for a while (30 s, or
// QUINTARO_STALL_SECONDS; 0 turns the watch off) it writes every thread's stack to stderr,
// once per stall, and lets the test go on (QtTest's own watchdog or CTest ends it). Every test
// program starts it with its application (test_main.cpp).
namespace StallWatchdog {

// Starts watching the loop of the thread it is called on; needs a QCoreApplication. Ends with
// the application. A second call does nothing.
void start();

// Every thread's stack, as the dump writes it: a heading per thread (its id and name, the
// stalled one first), then one line per frame. Frames of the test program itself carry their
// function and source line when addr2line is there. Callable from any thread.
std::string allStacks();

} // namespace StallWatchdog
