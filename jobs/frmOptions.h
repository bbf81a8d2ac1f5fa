#pragma once

#include "host/RunState.h"
#include "jobs/OptionsControls.h"
#include "platform/Form.h"
#include "surface/PrintSurface.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::jobs {

// What the options dialog shows. The window keeps the state of every control; the view shows
// it when told, and hands what the user does to the window's user operations (userSelect,
// userType and the others).
class OptionsWindowView : public platform::FormView {
public:
    virtual void setCaption(const std::string& caption) { (void)caption; }
    // The control's state (frmOptions::control) changed.
    virtual void refresh(OptionsControl control) = 0;
    // The sample surface holds a new document.
    virtual void sampleDrawn() {}
    // While the sample is drawn the window takes no input and shows the hourglass.
    virtual void setBusy(bool busy) { (void)busy; }
    virtual void selectTab(int tab) { (void)tab; }
    // The order the keyboard visits the controls in; option groups stand for their buttons.
    virtual void setTabOrder(std::span<const OptionsControl> order) { (void)order; }
    // Focus on the control (an option group: on its set button).
    virtual void setFocus(OptionsControl control) { (void)control; }
    virtual void beep() {}
    // The window's id, which owns the file dialogs; 0 for none.
    virtual std::intptr_t windowId() const { return 0; }
};

// The options dialog: eight tabs of controls that write their options into the shared options
// object the moment they change, a printer choice, and a sample page drawn on the dialog's own
// print surface Vp with the current options. OK takes the component processing order and the
// printer and saves every option; Cancel only hides the window, leaving the changes in effect.
// Loaded once; hidden and shown again as it was left.
//
// Programs and tests act through the user operations, as a user does through the view; a
// change the window makes itself runs no event handler, except where one handler runs another
// on purpose.
class frmOptions : public platform::Form<frmOptions, OptionsWindowView>,
                   private surface::SurfaceEvents {
public:
    inline static const std::string ResetFontsQuestion =
        "Are you sure that you want to reset default font attributes?";
    inline static const std::string BitmapFolderTitle = "Select a directory for Form bitmap files";
    // The first entry of the printer list, standing for no printer in particular.
    inline static const std::string DisplayDevice = "Display";

    frmOptions();
    ~frmOptions() override;

    std::string_view windowName() const override { return "frmOptions"; }
    // Modeless.
    void showModal(platform::Window* owner) override { Show(owner); }
    void setCaption(std::string_view caption) override;
    const std::string& Caption() const { return m_caption; }

    const ControlState& control(OptionsControl control) const {
        return m_controls[static_cast<std::size_t>(control)];
    }
    int CurrentTab() const { return m_tab; }
    bool Loading() const { return m_loading; }
    // The sample surface, and how many sample pages were drawn on it.
    surface::PrintSurface& Vp() { return m_vp; }
    int SampleDraws() const { return m_sampleDraws; }

    // ---- What the user does ---------------------------------------------------------------
    // Chooses entry index of a list, or the button with that index of an option group.
    void userSelect(OptionsControl control, int index);
    // Selects these entries of lstFontFor, with the cursor on one of them.
    void userSelectEntries(OptionsControl control, const std::vector<int>& selected, int cursor);
    void userCheck(OptionsControl control, bool checked);
    // Types into a text box, numeric field or editable list: its whole text afterwards.
    void userType(OptionsControl control, const std::string& text);
    void userClick(OptionsControl control);
    // Chooses a colour with clrFonts (a Windows colour value).
    void userChooseColor(std::uint32_t color);
    // Leaves a numeric field: its lost-focus step runs. A field left empty or out of its
    // limits beeps and goes back to the number its option holds; false then.
    bool userLeave(OptionsControl control);
    // Spins a numeric field up or down by its increment.
    void userSpin(OptionsControl control, bool up);
    void userSelectTab(int tab);

    // Draws the sample page unless ManualRefresh or loading holds it back (force draws anyway).
    // Nothing is drawn while a print job runs: the job owns the composition state.
    void UpdatePreview(bool force);
    // The sample surface's error event.
    void Vp_Error(int code);
    // Fills the header and footer lists with the macros of the host in use, when the lists were
    // filled for another; the texts chosen stay.
    void fillHeaderLists();

private:
    void Form_Load() override;
    void fillLists();
    void ShowOptions();
    void ShowFontsFor(const std::string& element);
    void DeviceChanged();
    void SetDevice(const std::string& name);
    void SetPaperSize(int code);
    void SetPaperBin(int code);
    void SetPageBorder(int index);
    void SetProcedureSeparator(int code);
    void ConvertMargins(const std::string& oldMeasuringSystem);
    void ConfigureTabOrder();
    void drawSample();

    // Event handlers; each does nothing while loading unless it says otherwise.
    void listClicked(OptionsControl control);
    void optionClicked(OptionsControl control);
    void checkClicked(OptionsControl control);
    void buttonClicked(OptionsControl control);
    void textChanged(OptionsControl control);
    void fontAttributeClicked(OptionsControl control);
    void cmbDevice_Click();
    void cboMeasuringSystem_Click();
    void lstFontFor_Click();
    void optDuplex_Click();
    void chkPrintConnections_Click();
    void chkIndentSourceCode_Click();
    void cmdResetDefaultFonts_Click();
    void chooseFile(OptionsControl textBox, const char* filter);
    void cmdbmFormBitmapDirectory_Click();
    void moveProcessingOrderEntry(int step);
    void cmdOk_Click();
    void cmdCancel_Click();
    bool refuseInput(OptionsControl control);
    double numericOption(OptionsControl control) const;
    void numericChanged(OptionsControl control);
    void numericLostFocus(OptionsControl control);

    // Changing the state of controls; the view is told.
    void resetControls();
    ControlState& state(OptionsControl control) {
        return m_controls[static_cast<std::size_t>(control)];
    }
    void changed(OptionsControl control);
    void setText(OptionsControl control, const std::string& text);
    void setChecked(OptionsControl control, bool checked);
    void setEnabled(OptionsControl control, bool enabled);
    void setOption(OptionsControl control, int index);
    void addItem(OptionsControl control, const std::string& text, int data = 0);
    void clearItems(OptionsControl control);
    void selectIndex(OptionsControl control, int index);
    void selectData(OptionsControl control, int data);
    // The first entry beginning with text (any case); -1 when none.
    int selectBeginning(OptionsControl control, std::string_view text);
    void setNumber(OptionsControl control, double value);
    // The element names selected in lstFontFor, and the one at its cursor.
    std::vector<std::string> selectedElements() const;
    std::string elementAtCursor() const;

    // The sample surface's events.
    void NewPage() override;
    void NewColumn() override;
    void AfterFooter() override;
    void Error(surface::SurfaceError code) override;

    std::array<ControlState, OptionsControlCount> m_controls;
    std::string m_caption;
    int m_tab = 0;
    bool m_loading = false;
    host::HostKind m_headerListsHost = host::HostKind::None;
    bool m_fillingFontControls = false;
    bool m_drawing = false;
    bool m_initialising = false;
    int m_sampleDraws = 0;
    surface::PrintSurface m_vp;
};

// The options dialog of this process, created on first use.
frmOptions& optionsDialog();
// Unloads and destroys it (termination, tests).
void releaseOptionsDialog();

// The Options commands: shows the options dialog modeless, unless a job runs; then a warning
// names the operation, followed by busyEnding (" is in progress" for the command bar and the
// selection window, " is in progress progress" for the floating toolbar), and false.
bool ShowOptionsDialog(platform::Window* owner = nullptr,
                       std::string_view busyEnding = " is in progress");

} // namespace quillon::jobs
