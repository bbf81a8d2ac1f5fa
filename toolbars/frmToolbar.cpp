/*
 * Drives the floating toolbar: it places the window, keeps the print-what list in step with the
 * options and turns button clicks into jobs and dialogs. Form_Load reads position and choice from
 * the shared options, the mouse handlers move the position, and unload writes it back. Each
 * command prefers the matching function in m_commands and falls back to the program's own action
 * when that is empty. The toolbar lives in one process-wide pointer, created on demand and cleared
 * on release.
 */
#include "toolbars/frmToolbar.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/JobRequest.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "selection/CustomSelection.h"
#include "toolbars/basHelp.h"
#include "toolbars/frmAbout.h"

#include <memory>

namespace quillon::toolbars {
namespace {

constexpr const char* Module = "frmToolbar";
constexpr int CustomSelection = selection::PrintWhatCustomSelection;

class NullView final : public ToolbarView {
    void moveTo(int, int) override {}
    void setPrintWhatEntries(const std::vector<std::string>&, int) override {}
    void setTopmost() override {}
};

// The static holds a pointer rather than the toolbar itself, so that a release can destroy the
// object and a later request can build a new one.
std::unique_ptr<frmToolbar>& instance() {
    static std::unique_ptr<frmToolbar> toolbar;
    return toolbar;
}

} // namespace

void frmToolbar::Form_Load() {
    platform::ErrorTrace trace(Module, "Form_Load");
    loadView<NullView>();
    trace.runVoid([&] {
        const options::clsOptions& options = options::sharedOptions();
        m_left = options.MainWindowLeft;
        m_top = options.MainWindowTop;
        m_view->moveTo(m_left, m_top);
        // The list shows the choice in effect; a code the Access host does not offer shows
        // "Current Component", the job such a code runs, and the option keeps its value until
        // the user picks an entry.
        m_listIndex = FallbackEntry;
        // Captions keep the order of Entries, so a list index is also an index into Entries. Code
        // 6 matches Entries[3] and selects 3; code 1 matches nothing and leaves entry 1 selected.
        std::vector<std::string> captions;
        for (std::size_t i = 0; i < Entries.size(); ++i) {
            captions.emplace_back(Entries[i].Caption);
            if (Entries[i].Code == options.PrintWhat)
                m_listIndex = static_cast<int>(i);
        }
        m_view->setPrintWhatEntries(captions, m_listIndex);
        m_view->setTopmost();
    });
}

void frmToolbar::unload() {
    platform::ErrorTrace trace(Module, "Form_Unload");
    // Asked before Form::unload, which can change the answer. A toolbar that was not loaded has no
    // position worth keeping, and its zeros would overwrite the stored one.
    const bool loaded = isLoaded();
    Form::unload();
    if (!loaded)
        return;
    trace.runVoid([&] {
        options::clsOptions& options = options::sharedOptions();
        options.MainWindowLeft = m_left;
        options.MainWindowTop = m_top;
        options.SaveOptions();
    });
}

void frmToolbar::picMove_MouseDown(int buttons, int x, int y) {
    if (buttons == 0)
        return;
    // The point where the grip was seized; later moves are measured against it.
    m_gripX = x;
    m_gripY = y;
}

void frmToolbar::picMove_MouseMove(int buttons, int x, int y) {
    if (buttons == 0)
        return;
    platform::ErrorTrace trace(Module, "picMove_MouseMove");
    trace.runVoid([&] {
        // Shifts the window by the pointer's distance from the seized point: seized at x 40 and
        // now at 55, m_left grows by 15. The seized point stays as it is, because x and y are
        // relative to the grip, which travels with the window.
        m_left -= m_gripX - x;
        m_top -= m_gripY - y;
        if (m_view)
            m_view->moveTo(m_left, m_top);
    });
}

void frmToolbar::Form_Moved(int leftTwips, int topTwips) {
    // Only records the position; the window is already there, so the view is not told to move.
    m_left = leftTwips;
    m_top = topTwips;
}

void frmToolbar::cboPrintWhat_Click(int index) {
    platform::ErrorTrace trace(Module, "cboPrintWhat_Click");
    trace.runVoid([&] {
        // An index outside the list, such as -1 for no selection, leaves host, option and windows
        // untouched.
        if (index < 0 || index >= static_cast<int>(Entries.size()))
            return;
        host::switchHost(host::HostKind::Access);
        m_listIndex = index;
        const int code = Entries[static_cast<std::size_t>(index)].Code;
        // Stored before the notifications below, so that whoever reads the option in response
        // finds the new choice.
        options::sharedOptions().PrintWhat = code;
        selection::SelectionWindow* window = selection::customSelectionWindow();
        if (m_commands.SelectionChanged)
            m_commands.SelectionChanged();
        else if (window)
            window->SelectionChanged();
        if (code != CustomSelection)
            return;
        if (m_commands.ShowSelectionTree) {
            m_commands.ShowSelectionTree();
        } else if (window) {
            host::ShowForm(*host::runState().CustomSelectionWindow);
            window->LoadCustomSelectionTreeview();
        }
    });
}

// The running operation is checked before the host is switched, so a refused command leaves the
// run state with the host it had.
void frmToolbar::whenIdle(const std::function<void()>& show) {
    const host::Operation operation = host::runState().CurrentOperation;
    if (operation != host::Operation::Idle) {
        jobs::showInProgress(operation, jobs::InProgressProgress);
        return;
    }
    // The dialogs serve the host whose toolbar opened them.
    host::switchHost(host::HostKind::Access);
    if (show)
        show();
}

void frmToolbar::cmdOptions_Click() {
    platform::ErrorTrace trace(Module, "cmdOptions_Click");
    trace.runVoid([&] {
        whenIdle(m_commands.ShowOptions ? m_commands.ShowOptions : [] {
            selection::selectionCommands().showOptionsDialog();
        });
    });
}

void frmToolbar::cmdExport_Click() {
    platform::ErrorTrace trace(Module, "cmdExport_Click");
    trace.runVoid([&] {
        whenIdle(m_commands.ShowExport ? m_commands.ShowExport
                                       : [] { selection::selectionCommands().showExportDialog(); });
    });
}

void frmToolbar::startJob(bool preview) {
    host::switchHost(host::HostKind::Access);
    // An installed StartJob replaces the whole job start; otherwise the flag picks the mode and
    // the host is fixed to Access.
    if (m_commands.StartJob)
        m_commands.StartJob(preview);
    else
        jobs::runJob(preview ? jobs::JobMode::Preview : jobs::JobMode::Print, {},
                     host::HostKind::Access);
}

void frmToolbar::cmdPreview_Click() {
    platform::ErrorTrace trace(Module, "cmdPreview_Click");
    trace.runVoid([&] { startJob(true); });
}

void frmToolbar::cmdPrint_Click() {
    platform::ErrorTrace trace(Module, "cmdPrint_Click");
    trace.runVoid([&] { startJob(false); });
}

void frmToolbar::cmdHelp_Click() {
    platform::ErrorTrace trace(Module, "cmdHelp_Click");
    trace.runVoid([&] {
        if (m_commands.ShowHelp)
            m_commands.ShowHelp(this);
        else
            ShowHelp();
    });
}

void frmToolbar::cmdAbout_Click() {
    platform::ErrorTrace trace(Module, "cmdAbout_Click");
    trace.runVoid([&] {
        if (m_commands.ShowAbout)
            m_commands.ShowAbout();
        else
            host::ShowForm(aboutWindow());
    });
}

frmToolbar& floatingToolbar() {
    std::unique_ptr<frmToolbar>& toolbar = instance();
    if (!toolbar)
        toolbar = std::make_unique<frmToolbar>();
    return *toolbar;
}

void releaseFloatingToolbar() {
    std::unique_ptr<frmToolbar>& toolbar = instance();
    if (!toolbar)
        return;
    // Unloading comes first, while the object still exists to store its position.
    toolbar->unload();
    toolbar.reset();
}

} // namespace quillon::toolbars
