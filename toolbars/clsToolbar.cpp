/*
 * Ties the command bar to the options and to the work behind its controls. CreateCustomToolbar
 * gets a view, places it from the stored options and fills it; RemoveCustomToolbar reads the view
 * back and saves. In between, click routes a command to its handler, and the handlers for options,
 * printing and export switch to the VBE host before they start a job or call a hook. The
 * print-what choice is held in the shared options counted from 0, while the combo counts from 1,
 * so crossing between them adds or takes away 1.
 */
#include "toolbars/clsToolbar.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/JobRequest.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "toolbars/basHelp.h"
#include "toolbars/frmAbout.h"

namespace quillon::toolbars {
namespace {

using host::Operation;

// A bar without a host to show it: it keeps what it is told, so the options round-trip.
class MemoryCommandBar final : public CommandBarView {
public:
    void addControl(const CommandBarControl&) override {}
    void addComboItem(const std::string&) override { ++m_items; }
    void setListIndex(int index) override {
        // An index outside the items added so far becomes 0, meaning no choice: with eight items 8
        // is kept and 9 gives 0. Items must therefore be added before the index is set.
        m_listIndex = index >= 1 && index <= m_items ? index : 0;
    }
    int listIndex() const override { return m_listIndex; }
    void setPosition(BarPosition position) override { m_position = position; }
    BarPosition position() const override { return m_position; }
    void setRowIndex(int row) override { m_row = row; }
    int rowIndex() const override { return m_row; }
    void setLeft(int left) override { m_left = left; }
    int left() const override { return m_left; }
    void setTop(int top) override { m_top = top; }
    int top() const override { return m_top; }
    void setVisible(bool visible) override { m_visible = visible; }
    bool visible() const override { return m_visible; }
    void deleteBar() override {}

private:
    int m_items = 0;
    int m_listIndex = 0;
    BarPosition m_position = BarPosition::Top;
    int m_row = 1;
    int m_left = 0;
    int m_top = 0;
    bool m_visible = false;
};

// An empty factory is valid and makes CreateCustomToolbar fall back to the bar in memory.
clsToolbar::ViewFactory& viewFactory() {
    static clsToolbar::ViewFactory factory;
    return factory;
}

// The stored number may be anything, so it is checked before the cast; negative values and those
// above Floating become Top. This relies on Floating being the highest enumerator.
BarPosition barPosition(std::int32_t stored) {
    if (stored < 0 || stored > static_cast<int>(BarPosition::Floating))
        return BarPosition::Top;
    return static_cast<BarPosition>(stored);
}

} // namespace

// The order here is the order in which CreateCustomToolbar adds the controls to the view.
const std::vector<CommandBarControl>& commandBarControls() {
    using C = ToolbarCommand;
    using T = ControlType;
    static const std::vector<CommandBarControl> controls = {
        {C::Options, T::Button, "", "Setup options", "Options", 837},
        {C::PrintWhat, T::ComboBox, "Print?", "Select an item", "Print What?", 0, 0, 120, 120},
        {C::Preview, T::Button, "", "Preview", "Preview", 1446},
        {C::Print, T::Button, "", "Print", "Print", 986},
        {C::Export, T::Button, "", "Export", " Export", 2670},
        {C::Help, T::Button, "", "Show Help", "Help", 983},
        {C::About, T::Button, "&About", "About", "", 0, ButtonStyleCaption},
    };
    return controls;
}

// The position in this list is what the PrintWhat option stores: "Declarations" is 0, "Custom
// Selection" is 6. Moving an entry would change the meaning of options already saved.
const std::vector<std::string>& printWhatItems() {
    static const std::vector<std::string> items = {
        "Declarations",    "Selection",    "Current Procedure", "Current Component",
        "Current Project", "All Projects", "Custom Selection",  "Project Details"};
    return items;
}

// One set of hooks for the whole program, changed through the reference returned. A hook not yet
// set is empty, so it has to be tested before it is called.
CommandHooks& commandHooks() {
    static CommandHooks hooks;
    return hooks;
}

std::string dialogNotAvailableText(const std::string& dialog) {
    return "The " + dialog +
           " is not available in this version of Quillon.\r"
           "Use the command line meanwhile: quillon options for the options, quillon export "
           "for exporting.";
}

void clsToolbar::setViewFactory(ViewFactory factory) {
    viewFactory() = std::move(factory);
}

clsToolbar::clsToolbar() = default;

// A bar that was not removed explicitly still gets its position and the options saved here.
clsToolbar::~clsToolbar() {
    RemoveCustomToolbar();
}

void clsToolbar::CreateCustomToolbar() {
    platform::ErrorTrace trace("clsToolbar", "CreateCustomToolbar");
    trace.runVoid([&] {
        const options::clsOptions& options = options::sharedOptions();
        trace.Checkpoint("Add the command bar");
        m_bar = viewFactory() ? viewFactory()(*this) : nullptr;
        // The factory may also return null; from here on m_bar is set in either case.
        if (!m_bar)
            m_bar = std::make_unique<MemoryCommandBar>();
        m_bar->setPosition(BarPosition::Top);

        trace.Checkpoint("Place the command bar");
        const BarPosition position = barPosition(options.ToolbarPosition);
        m_bar->setPosition(position);
        // A docked bar is placed by its row and its offset along the edge, which is Top at the
        // sides and Left at the top or bottom. A floating bar has no row and needs both
        // coordinates.
        switch (position) {
        case BarPosition::Left:
        case BarPosition::Right:
            m_bar->setRowIndex(options.ToolbarIndex);
            m_bar->setTop(options.ToolbarTop);
            break;
        case BarPosition::Top:
        case BarPosition::Bottom:
            m_bar->setRowIndex(options.ToolbarIndex);
            m_bar->setLeft(options.ToolbarLeft);
            break;
        case BarPosition::Floating:
            m_bar->setLeft(options.ToolbarLeft);
            m_bar->setTop(options.ToolbarTop);
            break;
        }
        m_bar->setVisible(true);

        trace.Checkpoint("Add the controls");
        for (const CommandBarControl& control : commandBarControls()) {
            m_bar->addControl(control);
            if (control.Type != ControlType::ComboBox)
                continue;
            // The list is filled before the index below is set, since a view can select just what
            // it holds; PrintWhat 3 becomes index 4, "Current Component".
            for (const std::string& item : printWhatItems())
                m_bar->addComboItem(item);
            m_bar->setListIndex(options.PrintWhat + 1);
        }
    });
}

// Does nothing without a bar, so the destructor may follow an explicit call without saving twice.
// Each step ignores errors on its own: a view that fails to tell one value neither stops the
// others from being stored nor keeps the bar from being released.
void clsToolbar::RemoveCustomToolbar() {
    if (!m_bar)
        return;
    options::clsOptions& options = options::sharedOptions();
    CommandBarView& bar = *m_bar;
    platform::ignoringErrors([&] { options.ToolbarVisible = bar.visible(); });
    platform::ignoringErrors(
        [&] { options.ToolbarPosition = static_cast<std::int32_t>(bar.position()); });
    platform::ignoringErrors([&] { options.ToolbarIndex = bar.rowIndex(); });
    platform::ignoringErrors([&] { options.ToolbarLeft = bar.left(); });
    platform::ignoringErrors([&] { options.ToolbarTop = bar.top(); });
    platform::ignoringErrors([&] { bar.deleteBar(); });
    // The local reference to the bar is dead after this, so the view has to be read and deleted
    // before; saving needs the options alone.
    platform::ignoringErrors([&] { m_bar.reset(); });
    platform::ignoringErrors([&] { options.SaveOptions(); });
}

void clsToolbar::cbeOptions_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbeOptions_Click");
    trace.runVoid([&] {
        const Operation running = host::runState().CurrentOperation;
        // Checked before the switch below, so that a refused click leaves the running operation's
        // host as it is.
        if (running != Operation::Idle) {
            jobs::showInProgress(running, jobs::InProgress);
            return;
        }
        host::switchHost(host::HostKind::VBE);
        if (commandHooks().ShowOptionsDialog)
            commandHooks().ShowOptionsDialog();
        else
            jobs::showWarning(dialogNotAvailableText("options dialog"));
    });
}

void clsToolbar::cbePrintWhat_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbePrintWhat_Click");
    trace.runVoid([&] {
        // An index below 1 means nothing is chosen; storing it would put a negative number into
        // PrintWhat.
        if (!m_bar || m_bar->listIndex() < 1)
            return;
        host::switchHost(host::HostKind::VBE);
        options::clsOptions& options = options::sharedOptions();
        // The option is set before the hook runs, so code called from there already reads the new
        // choice. It changes in memory here, without a save.
        options.PrintWhat = m_bar->listIndex() - 1;
        if (commandHooks().PrintWhatChanged)
            commandHooks().PrintWhatChanged(options.PrintWhat);
    });
}

void clsToolbar::cbePreview_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbePreview_Click");
    trace.runVoid([&] {
        // The option is what prints (the combo set it, or the selection window did since): the
        // combo shows it before the job starts.
        followPrintWhat();
        host::switchHost(host::HostKind::VBE);
        jobs::runJob(jobs::JobMode::Preview);
    });
}

void clsToolbar::cbePrint_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbePrint_Click");
    trace.runVoid([&] {
        // As for the preview, the combo is brought in line first, then the host is switched, and
        // the job starts last.
        followPrintWhat();
        host::switchHost(host::HostKind::VBE);
        jobs::runJob(jobs::JobMode::Print);
    });
}

void clsToolbar::cbeExport_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbeExport_Click");
    trace.runVoid([&] {
        const Operation running = host::runState().CurrentOperation;
        // Same order as for the options dialog: refuse first, switch the host afterwards, then
        // look for the hook.
        if (running != Operation::Idle) {
            jobs::showInProgress(running, jobs::InProgressProgress);
            return;
        }
        host::switchHost(host::HostKind::VBE);
        if (commandHooks().ShowExportDialog)
            commandHooks().ShowExportDialog();
        else
            jobs::showWarning(dialogNotAvailableText("export dialog"));
    });
}

void clsToolbar::cbeHelp_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbeHelp_Click");
    trace.runVoid([&] { ShowHelp(); });
}

void clsToolbar::cbeAbout_Click() {
    platform::ErrorTrace trace("clsToolbar", "cbeAbout_Click");
    trace.runVoid([&] { host::ShowForm(aboutWindow()); });
}

// The single way in by command, for callers that know a control by the Command value of
// commandBarControls rather than by its handler.
void clsToolbar::click(ToolbarCommand command) {
    switch (command) {
    case ToolbarCommand::Options:
        return cbeOptions_Click();
    case ToolbarCommand::PrintWhat:
        return cbePrintWhat_Click();
    case ToolbarCommand::Preview:
        return cbePreview_Click();
    case ToolbarCommand::Print:
        return cbePrint_Click();
    case ToolbarCommand::Export:
        return cbeExport_Click();
    case ToolbarCommand::Help:
        return cbeHelp_Click();
    case ToolbarCommand::About:
        return cbeAbout_Click();
    }
}

void clsToolbar::followPrintWhat() {
    // Bringing the combo in line is for display, as the job goes by the option; an error in the
    // view must not keep the job from starting.
    platform::ignoringErrors([&] {
        if (!m_bar)
            return;
        const int index = options::sharedOptions().PrintWhat + 1;
        // The view is touched only when it differs: PrintWhat 6 asks for index 7, and a combo
        // already at 7 is left alone.
        if (m_bar->listIndex() != index)
            m_bar->setListIndex(index);
    });
}

} // namespace quillon::toolbars
