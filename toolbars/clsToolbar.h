#pragma once

#include "host/HostServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon::toolbars {

// The host's positions of a command bar, as the option ToolbarPosition stores them.
enum class BarPosition : int { Left = 0, Top = 1, Right = 2, Bottom = 3, Floating = 4 };

// The commands of the bar, in the order its controls are added.
enum class ToolbarCommand { Options, PrintWhat, Preview, Print, Export, Help, About };

// The host's control types and button styles.
enum class ControlType : int { Button = 1, ComboBox = 4 };
inline constexpr int ButtonStyleCaption = 2;

// One control of the bar as the host is asked to add it.
struct CommandBarControl {
    ToolbarCommand Command;
    ControlType Type;
    std::string Caption;
    std::string DescriptionText;
    std::string TooltipText;
    int FaceId = 0;
    // 0 leaves the host's default.
    int Style = 0;
    // Pixels; 0 leaves the host's default.
    int Width = 0;
    int DropDownWidth = 0;
};

// The controls of the bar in order.
const std::vector<CommandBarControl>& commandBarControls();
// The print-what combo's items; the item at position p (from 1) is print-what code p - 1.
const std::vector<std::string>& printWhatItems();

// The host's command bar as clsToolbar drives it: the operations of the editor's command bars.
// Positions and sizes are pixels; the row index counts docked rows from 1.
class CommandBarView {
public:
    virtual ~CommandBarView() = default;

    virtual void addControl(const CommandBarControl& control) = 0;
    virtual void addComboItem(const std::string& text) = 0;
    // The combo's selected item, from 1; 0 for none.
    virtual void setListIndex(int index) = 0;
    virtual int listIndex() const = 0;

    virtual void setPosition(BarPosition position) = 0;
    virtual BarPosition position() const = 0;
    virtual void setRowIndex(int row) = 0;
    virtual int rowIndex() const = 0;
    virtual void setLeft(int left) = 0;
    virtual int left() const = 0;
    virtual void setTop(int top) = 0;
    virtual int top() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    // Removes the bar from the host.
    virtual void deleteBar() = 0;
};

// What the command bar calls that the windows of other parts provide: the options and export
// dialogs, and the custom selection window's reaction to a new print-what choice. Empty until
// those windows exist; an empty dialog hook makes the command say the dialog is not available.
struct CommandHooks {
    std::function<void()> ShowOptionsDialog;
    std::function<void()> ShowExportDialog;
    // SelectionChanged of the custom selection window, then LoadCustomSelectionTreeview when
    // the new choice is the custom selection.
    std::function<void(int printWhat)> PrintWhatChanged;
};
CommandHooks& commandHooks();

// The message of a command whose dialog this version does not have yet.
std::string dialogNotAvailableText(const std::string& dialog);

// The temporary command bar "Quillon" in the code editor: built from the Toolbar options when the
// host starts, removed (its placement saved) when the object goes. Its controls' clicks arrive
// at the handlers below through the view.
class clsToolbar : public host::Toolbar {
public:
    using ViewFactory = std::function<std::unique_ptr<CommandBarView>(clsToolbar&)>;
    // The views of command bars from now on; without a factory (or when it returns null) a bar
    // keeps its state in memory only.
    static void setViewFactory(ViewFactory factory);

    static constexpr const char* BarName = "Quillon";

    clsToolbar();
    // Removes the bar.
    ~clsToolbar() override;
    clsToolbar(const clsToolbar&) = delete;
    clsToolbar& operator=(const clsToolbar&) = delete;

    void CreateCustomToolbar() override;
    // Stores the bar's placement in the Toolbar options, deletes it and saves the options. Every
    // step goes on after an error, so the options are always saved. Nothing without a bar.
    void RemoveCustomToolbar();
    bool hasBar() const { return m_bar != nullptr; }

    // The controls' click events.
    void cbeOptions_Click();
    void cbePrintWhat_Click();
    void cbePreview_Click();
    void cbePrint_Click();
    void cbeExport_Click();
    void cbeHelp_Click();
    void cbeAbout_Click();
    void click(ToolbarCommand command);

    // Selects the combo's item of the print-what option when it changed elsewhere (another
    // window's print-what list, the options dialog).
    void followPrintWhat();

private:
    std::unique_ptr<CommandBarView> m_bar;
};

} // namespace quillon::toolbars
