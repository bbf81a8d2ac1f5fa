// libgsf 1.14.50 leaks a few directory entries when it gives up on a damaged compound file;
// LeakSanitizer should report only our own leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgsf-1.so\nleak:libglib-2.0.so\n";
}
