// Exported-module text through the reader, the tokenizer, the indenter and the page layout, the
// way a job prints a component. Whatever the text: the layout ends, no text runs past the right
// edge of the printable area, and the pages stay in proportion to the text.
//
// The first byte chooses the options: indentation, block connections, line numbers, the
// comment style and the tab size; the rest is the module file.
#include "analysis/basKeywords.h"
#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "composition/clsDrawConnections.h"
#include "host/RunState.h"
#include "host/providers/ExportedModule.h"
#include "host/providers/MemoryHost.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/Unicode.h"
#include "platform/UserInterface.h"
#include "surface/PrintSurface.h"
#include "tests/support/DefaultOptions.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

using namespace quillon;

namespace {

constexpr double Tolerance = 1;

// Once per process: Qt, a silent headless user interface, the keywords and the indenter, and a
// project being printed.
void setUpProcess() {
    static bool done = false;
    if (done)
        return;
    done = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_code_layout";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
    platform::ErrorTrace::setEchoToStandardError(false);
    testing::setDefaultOptions();
    if (!composition::loadKeywords() || !composition::initialiseIndenter())
        std::abort();
    static const auto vbe = std::make_shared<host::providers::MemoryVBE>();
    const auto project = vbe->addProject({"Fuzz", "", "/nonexistent/Fuzz.xls"});
    host::RunState& run = host::runState();
    run.HostKind = host::HostKind::VBE;
    run.HostVBE = vbe;
    run.CurrentProject = project;
    run.CurrentComponent = project->addComponent("modFuzz", 1, "");
}

void chooseOptions(std::uint8_t selector) {
    static const int tabSizes[] = {0, 1, 2, 3, 4, 8, 16, 32};
    options::clsOptions& options = options::sharedOptions();
    options.IndentSourceCode = (selector & 1) != 0;
    options.PrintConnections = (selector & 2) != 0;
    options.PrintLineNumbers = (selector & 4) != 0;
    options.CommentsIndentStyle = static_cast<std::int16_t>((selector >> 3) % 3);
    options.TabSize = static_cast<std::int16_t>(tabSizes[(selector >> 5) & 7]);
}

std::vector<std::string> moduleLines(std::span<const std::byte> bytes) {
    const host::providers::ParsedModuleFile parsed =
        host::providers::parseExportedModule(bytes, "Module1.bas");
    if (parsed.Module)
        return parsed.Module->Source.lines();
    return {};
}

// Each line with the statement that starts there, continuation lines joined.
void printLines(const std::vector<std::string>& lines) {
    std::string statement;
    bool continued = false;
    for (const std::string& line : lines) {
        const bool starts = !continued;
        const std::size_t end = line.find_last_not_of(' ');
        continued = end != std::string::npos && end > 0 && line[end] == '_' && line[end - 1] == ' ';
        if (starts)
            statement = line;
        composition::PrintCodeLine(line, false, starts ? std::string_view(statement) : "");
    }
}

// Where the run's ink ends: the blank that ends a line may stand past the edge. The code is
// printed in a fixed-pitch font, so each character takes an equal share of the run.
double visibleEnd(const surface::TextRun& run, std::string_view text) {
    const std::u32string characters = platform::toCodePoints(text);
    std::size_t visible = characters.size();
    while (visible > 0 && characters[visible - 1] == U' ')
        --visible;
    if (characters.empty())
        return run.X;
    return run.X +
           run.Width * static_cast<double>(visible) / static_cast<double>(characters.size());
}

} // namespace

// Fontconfig keeps what it learns of the fonts for the life of the process; LeakSanitizer
// should report only our own leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    setUpProcess();
    chooseOptions(data[0]);
    const std::vector<std::string> lines =
        moduleLines(std::as_bytes(std::span<const std::uint8_t>(data + 1, size - 1)));

    surface::PrintSurface surface;
    composition::PageFlowEvents events;
    surface.setEvents(&events);
    if (!composition::InitialisePrinter(surface) || !surface.StartDoc())
        std::abort();
    host::RunState& run = host::runState();
    run.LineCounter = 1;
    run.AtFreshPage = true;
    composition::DefineAllStyles();
    analysis::indenter().Reset();
    composition::PrepareNewPage();
    printLines(lines);
    composition::UnstackConnections();
    surface.EndDoc();

    // The hostile layouts made a page or more of every few bytes.
    if (static_cast<std::size_t>(surface.PageCount()) > 2 + size / 4)
        std::abort();
    surface.RefreshArea();
    for (const surface::Page& page : surface.document().pages())
        for (const surface::PageItem& item : page.items())
            if (const auto* text = std::get_if<surface::TextRun>(&item);
                text && text->Role == surface::RunRole::Body &&
                visibleEnd(*text, page.text(*text)) > surface.AreaRight() + Tolerance)
                std::abort();
    surface.setEvents(nullptr);
    composition::compositionState().PrintSurface = nullptr;
    return 0;
}
