#pragma once

#include "platform/Form.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The floating toolbar of the Access host: a small borderless window, kept on top, that starts
// the Access print jobs and opens the options, export, help and about windows. The desktop
// program shows floatingToolbar() while an Access folder is open, with
// frmToolbar::useView<ui::FloatingToolbar>() installed; releaseFloatingToolbar() when it closes.
// Every command but Help and About is the Access host's: it takes the run state for that host
// first (host::switchHost), as the editor's command bar does for the editor.
namespace quillon::toolbars {

// What the toolbar's window shows. Positions are in twips, the unit the options store.
class ToolbarView : public platform::FormView {
public:
    virtual void moveTo(int leftTwips, int topTwips) = 0;
    // The print-what list and the entry selected in it.
    virtual void setPrintWhatEntries(const std::vector<std::string>& captions, int selected) = 0;
    // Above every other window, without moving or sizing it.
    virtual void setTopmost() = 0;
};

// What the toolbar opens that belongs to other parts of the program. A command left empty takes
// the program's own: the dialogs of selection::selectionCommands(), the custom selection window
// of the run state, the manual, the About window and the Access job on its preview window.
struct ToolbarCommands {
    // The options and export dialogs, modeless.
    std::function<void()> ShowOptions;
    std::function<void()> ShowExport;
    // The help, owned by the toolbar's window.
    std::function<void(platform::Window* owner)> ShowHelp;
    std::function<void()> ShowAbout;
    // The custom selection window: SelectionChanged after every print-what choice; for "Custom
    // Selection" also shown with its tree rebuilt from the host.
    std::function<void()> SelectionChanged;
    std::function<void()> ShowSelectionTree;
    // Starts the print job; empty: the Access job on the Access preview window.
    std::function<void(bool preview)> StartJob;
};

class frmToolbar : public platform::Form<frmToolbar, ToolbarView> {
public:
    struct Entry {
        std::string_view Caption;
        int Code;
    };
    // The print-what choices of the Access host, with their codes.
    static constexpr std::array<Entry, 5> Entries{{{"Declarations", 0},
                                                   {"Current Component", 3},
                                                   {"Current Project", 4},
                                                   {"Custom Selection", 6},
                                                   {"Project Details", 7}}};
    // The entry shown for a print-what code the list does not hold.
    static constexpr int FallbackEntry = 1;
    // The grip at the left edge, in twips.
    static constexpr int GripWidth = 105;
    static constexpr int GripHeight = 315;
    static constexpr int WidthTwips = 5910;
    static constexpr int HeightTwips = 375;

    std::string_view windowName() const override { return "frmToolbar"; }
    void showModal(platform::Window* owner) override { Show(owner); }
    // Stores the window's position in the options and saves them.
    void unload() override;

    void setCommands(ToolbarCommands commands) { m_commands = std::move(commands); }

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    // The entry of Entries the list shows.
    int ListIndex() const { return m_listIndex; }

    // ---- Events of the view --------------------------------------------------------------------
    // Pointer positions are in twips within the grip; buttons is the set of buttons held (none 0).
    void picMove_MouseDown(int buttons, int x, int y);
    void picMove_MouseMove(int buttons, int x, int y);
    // The window system moved the window (the keyboard, the window manager).
    void Form_Moved(int leftTwips, int topTwips);
    void cboPrintWhat_Click(int index);
    void cmdOptions_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    void cmdHelp_Click();
    void cmdAbout_Click();

private:
    void Form_Load() override;
    void startJob(bool preview);
    // Runs the dialog when no job runs, else warns that one does.
    void whenIdle(const std::function<void()>& show);

    ToolbarCommands m_commands;
    int m_left = 0;
    int m_top = 0;
    int m_listIndex = FallbackEntry;
    int m_gripX = 0;
    int m_gripY = 0;
};

// The floating toolbar of this process, created the first time it is asked for.
frmToolbar& floatingToolbar();
// Unloads and destroys it (termination, tests).
void releaseFloatingToolbar();

} // namespace quillon::toolbars
