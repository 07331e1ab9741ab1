#pragma once

// Options the AddressSanitizer build starts with; the environment's ASAN_OPTIONS still
// overrides any of them. Include this header in the one file of an executable that holds
// main(), and in no other.
//
// The sanitizer runtime of Debian 12's compiler records the thread-local storage of each
// library loaded at run time (the sound libraries, Qt's plugins) through its wrapper of
// __tls_get_addr. Since glibc 2.25 that wrapper can misread a block that happens to start
// 16 bytes into a page as carrying a header, and record a range of garbage; the leak check
// at exit then reads that range and crashes ("Tracer caught signal 11") before it reports
// anything. Without the wrapper no such range exists; leak checking stays on, and the
// static thread-local storage of every thread is still scanned.
//
// The runtime also fills the first 4 KB of every allocation with a marker byte, a help for
// reading a dump by eye that checks nothing; Qt's many small buffers made it a third of the
// time of a file-heavy run.
//
// Freed memory stays poisoned until 32 MB more has been freed after it (the runtime's
// default is 256 MB). A use after free is still caught while the freed block waits; a
// smaller wait lets the allocator reuse pages it has touched instead of faulting in new
// ones, which took a third of a file-heavy run's time on a virtual machine.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0:max_malloc_fill_size=0:quarantine_size_mb=32";
}
#endif
