#include "CompositionTestSupport.h"

#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basPrinterInit.h"
#include "host/RunState.h"

namespace quillon::testing {

void CompositionTest::SetUp() {
    HeadlessHostTest::SetUp();
    if (HasFatalFailure())
        return;
    project = vbe->addProject({"LedgerProject", "Household ledger", "/nonexistent/Ledger.xls"});
    component =
        project->addComponent("modLedger", host::model::vbext_ct_StdModule, "Option Explicit\r\n");
    host::RunState& run = host::runState();
    run.CurrentProject = project;
    run.CurrentComponent = component;
    ASSERT_TRUE(composition::InitialisePrinter(surface));
    surface.setEvents(&events);
}

void CompositionTest::TearDown() {
    surface.setEvents(nullptr);
    HeadlessHostTest::TearDown();
}

void CompositionTest::startJob() {
    host::RunState& run = host::runState();
    run.LineCounter = 1;
    run.AtFreshPage = true;
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(composition::DefineAllStyles());
    composition::PrepareNewPage();
}

void CompositionTest::printLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        composition::PrintCodeLine(line, false, line);
}

std::vector<std::string> CompositionTest::bodyLines(int number) const {
    std::vector<std::string> result;
    const std::string body = page(number).bodyText();
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        result.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::vector<const surface::TextRun*> CompositionTest::runs(int number,
                                                           surface::RunRole role) const {
    std::vector<const surface::TextRun*> result;
    for (const surface::PageItem& item : page(number).items())
        if (const auto* run = std::get_if<surface::TextRun>(&item); run && run->Role == role)
            result.push_back(run);
    return result;
}

std::vector<surface::LineItem> CompositionTest::lines(int number) const {
    std::vector<surface::LineItem> result;
    for (const surface::PageItem& item : page(number).items())
        if (const auto* line = std::get_if<surface::LineItem>(&item))
            result.push_back(*line);
    return result;
}

std::vector<surface::PictureItem> CompositionTest::pictures(int number) const {
    std::vector<surface::PictureItem> result;
    for (const surface::PageItem& item : page(number).items())
        if (const auto* picture = std::get_if<surface::PictureItem>(&item))
            result.push_back(*picture);
    return result;
}

const surface::TextRun* CompositionTest::runOf(int number, std::string_view text) const {
    for (const surface::TextRun* run : runs(number)) {
        std::string_view own = page(number).text(*run);
        const std::size_t first = own.find_first_not_of(' ');
        own = first == std::string_view::npos
                  ? std::string_view()
                  : own.substr(first, own.find_last_not_of(' ') - first + 1);
        if (own == text)
            return run;
    }
    return nullptr;
}

surface::FontDescription CompositionTest::fontOf(const surface::TextRun& run) const {
    return document().fonts().description(run.Font);
}

std::string CompositionTest::textOf(int number, const surface::TextRun& run) const {
    return std::string(page(number).text(run));
}

} // namespace quillon::testing
