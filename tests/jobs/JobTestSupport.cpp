/*
 * Drives the preview window without a screen and reads back what it printed, so that job tests can
 * compare plain strings. A test adds projects and components to the in-memory editor, selects a
 * component and starts a job through preview(), which hands over its choice in the shared options.
 * The reading helpers then look at the finished document, page by page from 1. Options, window and
 * editor are shared state, so SetUp and TearDown bracket each test.
 */
#include "JobTestSupport.h"

#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"

namespace quillon::testing {

void JobTest::SetUp() {
    HeadlessHostTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // asked for before the window is touched.
    if (HasFatalFailure())
        return;
    options::sharedOptions().ViewExportedFile = false;
    window().setSavesOptionsOnUnload(false);
}

void JobTest::TearDown() {
    jobs::releaseVBEcodePreview();
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    HeadlessHostTest::TearDown();
}

std::shared_ptr<host::providers::MemoryProject> JobTest::addProject(const std::string& name,
                                                                    const std::string& file) {
    auto project = vbe->addProject({name, name + " project", file});
    // The first project becomes active here; a later one waits until select() is called on one of
    // its components.
    if (!vbe->ActiveVBProject())
        vbe->setActiveVBProject(project);
    return project;
}

void JobTest::select(const std::shared_ptr<host::providers::MemoryComponent>& component, long first,
                     long last) {
    vbe->setActiveVBProject(component->Collection());
    vbe->setSelectedVBComponent(component);
    const auto pane = component->module()->CodePane();
    pane->SetSelection(first, 1, last, 1);
    vbe->setActiveCodePane(pane);
}

void JobTest::preview(jobs::PrintWhatCode code) {
    options::sharedOptions().PrintWhat = static_cast<int>(code);
    window().PrintSourceCode(true);
}

std::vector<std::string> JobTest::lines(int page) {
    std::vector<std::string> result;
    const std::string body = document().page(page).bodyText();
    // A line break ends a line and does not start another: two lines with a final break give two
    // entries, while an empty line in between is kept as an empty string.
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos)
            end = body.size();
        std::string line = body.substr(start, end - start);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        result.push_back(line);
        start = end + 1;
    }
    return result;
}

std::vector<std::string> JobTest::allLines() {
    std::vector<std::string> result;
    for (int page = 1; page <= pageCount(); ++page)
        for (std::string& line : lines(page))
            result.push_back(std::move(line));
    return result;
}

std::string JobTest::bandText(int page, surface::RunRole role) {
    std::string text;
    const surface::Page& p = document().page(page);
    for (const surface::PageItem& item : p.items())
        if (const auto* run = std::get_if<surface::TextRun>(&item); run && run->Role == role)
            text += std::string(p.text(*run)) + "|";
    return text;
}

std::vector<std::string> JobTest::messages() const {
    std::vector<std::string> texts;
    for (const platform::MessageBoxRequest& request : ui->shownMessages())
        texts.push_back(request.Text);
    return texts;
}

std::string moduleText(const std::vector<std::string>& procedures,
                       const std::string& declarations) {
    std::string text = declarations + "\r\n";
    for (const std::string& procedure : procedures)
        text += "\r\nPublic Sub " + procedure + "()\r\n    Debug.Print \"" + procedure +
                "\"\r\nEnd Sub\r\n";
    return text;
}

} // namespace quillon::testing
