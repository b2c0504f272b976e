#pragma once

// A developer runs the tests on the desktop they use the client on: no test may read, overwrite or
// delete that client's keychain entries (which would sign them out) or its data folders. This
// moves the program's own locations (core/storage/app_locations.h) for this process and the
// processes it starts: keychain entries under "QuintaroTest/<name>", data folders into a temporary
// folder removed at exit. What is set already (a test starting the program) is kept. Every test
// program calls it first (test_main.cpp), and so do benchmarks that run the production instances.
void isolateState(const char *name);
