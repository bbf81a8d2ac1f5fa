#pragma once

#include "composition/basPageFlow.h"
#include "host/providers/MemoryHost.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "surface/PrintSurface.h"
#include "tests/support/DefaultOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillon::testing {

// A process as a job finds it: every option at its default, messages and error reports
// recorded, the keywords and the indenter loaded, and an empty editor in memory as the host.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<host::providers::MemoryVBE> vbe;
    platform::HeadlessUserInterface* ui = nullptr;
    std::vector<platform::ErrorReport> reports;
};

// A job as the drivers run it, on a letter-sized surface set up from the default options
// (half-inch margins): the page flow handles the surface's events, a project "LedgerProject"
// with the component "modLedger" is being printed.
class CompositionTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the document as a job does: styles defined, line counter 1, first page prepared.
    void startJob();
    // Prints each line with PrintCodeLine, the line itself as its logical line.
    void printLines(const std::vector<std::string>& lines);

    const surface::Document& document() const { return surface.document(); }
    const surface::Page& page(int number) const { return surface.document().page(number); }
    std::vector<std::string> bodyLines(int number) const;
    std::vector<const surface::TextRun*> runs(int number,
                                              surface::RunRole role = surface::RunRole::Body) const;
    std::vector<surface::LineItem> lines(int number) const;
    std::vector<surface::PictureItem> pictures(int number) const;
    // The first body run on the page whose text, less blanks at either end, is text; null when
    // none.
    const surface::TextRun* runOf(int number, std::string_view text) const;
    surface::FontDescription fontOf(const surface::TextRun& run) const;
    std::string textOf(int number, const surface::TextRun& run) const;

    surface::PrintSurface surface;
    composition::PageFlowEvents events;
    std::shared_ptr<host::providers::MemoryProject> project;
    std::shared_ptr<host::providers::MemoryComponent> component;
};

// A temporary folder removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    // Writes the file and returns its path.
    std::string write(const std::string& name, const std::string& content) const;
    // A PNG of the size in pixels (15 twips each), filled with the colour.
    std::string picture(const std::string& name, int width, int height, unsigned rgb) const;

private:
    std::filesystem::path m_path;
};

} // namespace quillon::testing
