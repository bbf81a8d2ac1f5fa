#pragma once

#include "composition/basPageFlow.h"
#include "host/providers/MemoryHost.h"
#include "surface/PrintSurface.h"
#include "tests/support/HeadlessHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon::testing {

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

} // namespace quillon::testing
