#pragma once

#include "host/providers/MemoryHost.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "surface/Document.h"
#include "tests/support/HeadlessHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillon::testing {

// A VBE host in memory with the default options, messages and error reports recorded, and the
// preview window of a fresh process.
class JobTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<host::providers::MemoryProject>
    addProject(const std::string& name, const std::string& file = "/work/Book.xls");
    // Makes the component the selected one of the active project, with its code window open and
    // lines first to last selected.
    void select(const std::shared_ptr<host::providers::MemoryComponent>& component, long first = 1,
                long last = 1);

    // Runs a preview job for the print-what code.
    void preview(jobs::PrintWhatCode code);

    jobs::frmVBEcodePreview& window() { return jobs::VBEcodePreview(); }
    const surface::Document& document() { return window().VSPrinter().document(); }
    int pageCount() { return document().pageCount(); }
    // The body lines of a page, right-trimmed.
    std::vector<std::string> lines(int page);
    // Every body line of the document.
    std::vector<std::string> allLines();
    // The page's text in the header or the footer.
    std::string bandText(int page, surface::RunRole role);
    std::vector<std::string> messages() const;
};

// A module of procedures: name, and the lines of its body between the declaration and End.
std::string moduleText(const std::vector<std::string>& procedures,
                       const std::string& declarations = "Option Explicit");

} // namespace quillon::testing
