// Lays fuzzed RTF out on a print surface: whatever the text's indents, tab stops and sizes, the
// layout ends, and every run it makes holds text.
#include "surface/PrintSurface.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quillon::surface;

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "fuzz_rtf_layout";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

} // namespace

// Fontconfig keeps what it learns of the fonts for the life of the process; LeakSanitizer
// should report only our own leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    application();
    PrintSurface surface;
    surface.setMarginLeft(720);
    surface.setMarginRight(720);
    if (!surface.StartDoc())
        std::abort();
    surface.setTextRTF(std::string_view(reinterpret_cast<const char*>(data), size));
    surface.EndDoc();
    for (const Page& page : surface.document().pages())
        for (const PageItem& item : page.items())
            if (const auto* run = std::get_if<TextRun>(&item); run && run->TextLength == 0)
                std::abort();
    return 0;
}
