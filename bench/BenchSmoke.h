#pragma once

// The smoke run every bench takes with --smoke: one repetition of each part on a few files,
// only to show that it still runs to its end; the test command runs each so. Its times mean
// nothing, and it ends with a failure status when any step told of a failure (see `fail`).
// Apart from BenchHarness.h so that a bench with a `bench` of its own can take it as well.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qzn::smoke {

inline bool& on() {
    static bool smoke = false;
    return smoke;
}

// Takes --smoke off the command line. In its place the benchmark library is told to stop
// each of its own benchmarks after one iteration.
inline void takeFlag(int argc, char** argv) {
    static char oneIteration[] = "--benchmark_min_time=0.000000001";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) {
            on() = true;
            argv[i] = oneIteration;
        }
}

// `full` for a timed run, `few` for a smoke run: a count of files, bytes or repetitions.
template <class T>
T sized(T full, T few) {
    return on() ? few : full;
}

// The failures told during the run.
inline int& failures() {
    static int count = 0;
    return count;
}

// Tells of a failure (printf-style); the run goes on, but ends with a failure status.
inline void fail(const char* format, ...) {
    ++failures();
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// The program's exit status: a failure when any was told.
inline int exitStatus() { return failures() == 0 ? EXIT_SUCCESS : EXIT_FAILURE; }

}  // namespace qzn::smoke
