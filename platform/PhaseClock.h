/*
 * Prints a mark to stderr when QPHASE is set, with the milliseconds since the first mark and
 * resident memory, which reads 0 if /proc/self/status cannot be opened; the variable is looked up
 * once.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
inline void phaseMark(const char* what) {
    static const bool on = std::getenv("QPHASE") != nullptr;
    if (!on) return;
    static const auto start = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char line[256]; long anon = 0, file = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) { while (std::fgets(line, sizeof line, f)) { std::sscanf(line, "RssAnon: %ld", &anon); std::sscanf(line, "RssFile: %ld", &file);} std::fclose(f); }
    std::fprintf(stderr, "PHASE %7.1f %-12s anon %6ld KB file %6ld KB\n", ms, what, anon, file);
}
