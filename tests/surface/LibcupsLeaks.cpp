// libcups 2.4 loses a few strings of the option cache it builds from a printer's description
// (Qt's printer support asks for it); LeakSanitizer should report only our own leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_ppdCacheCreateWithPPD\n";
}
