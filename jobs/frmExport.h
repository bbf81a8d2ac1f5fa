#pragma once

#include "host/RunState.h"
#include "platform/Form.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quillon::jobs {

// A format of the export dialog: its code (the ExportFormat option's value and its button's
// index), caption, whether its button is shown, and the file dialog's filter for it.
struct ExportFormatChoice {
    int Code;
    std::string_view Caption;
    bool Shown;
    int FilterIndex;
};
// The buttons in their order on the dialog, the two hidden duplicates last: they keep stored
// values 0 and 2 selectable.
std::span<const ExportFormatChoice> exportFormatChoices();
const ExportFormatChoice* exportFormatChoice(int code);

// What the export dialog shows.
class ExportWindowView : public platform::FormView {
public:
    virtual void setCaption(const std::string& caption) { (void)caption; }
    virtual void setExportFile(const std::string& path) = 0;
    // Sets the format button of the code (a hidden one too), clearing the others.
    virtual void setFormat(int code) = 0;
    virtual void setOpenExportedFile(bool checked) = 0;
    // The window's id, which owns the file dialog; 0 for none.
    virtual std::intptr_t windowId() const { return 0; }
};

// The export dialog: the file to export to, its format and whether to open it afterwards.
// Export runs the job of the current print-what choice (option PrintWhat) into the file, with
// the driver of the host kind; the format and the "open" choice live in the options.
class frmExport : public platform::Form<frmExport, ExportWindowView> {
public:
    // The name the box holds after a format is chosen, before its extension.
    inline static const std::string DefaultFileName = "Office97Export.";
    inline static const std::string SelectFileFilter =
        "All Files (*.*)|*.*|RTF File(*.rtf)|*.rtf|Html File(*.html)|*.html|PDF File(*.pdf)|*.PDF";

    std::string_view windowName() const override { return "frmExport"; }
    // Modeless.
    void showModal(platform::Window* owner) override { Show(owner); }
    void setCaption(std::string_view caption) override;
    void unload() override;

    const std::string& Caption() const { return m_caption; }
    const std::string& ExportFile() const { return m_exportFile; }
    // The code of the set format button; -1 for none.
    int SelectedFormat() const { return m_format; }
    bool OpenExportedFile() const { return m_openExportedFile; }

    // ---- Events --------------------------------------------------------------------------------
    void txtExportFile_Change(const std::string& text);
    void optExportFormat_Click(int code);
    void chkOpenExportedFile_Click(bool checked);
    void cmdSelectExportFile_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // The host the dialog exports: the run state's host kind when it was last shown, so a
    // dialog opened from one host's toolbar exports that host's code whichever host ran since.
    host::HostKind hostKind() const { return m_hostKind; }
    void setHostKind(host::HostKind kind) { m_hostKind = kind; }

private:
    void Form_Load() override;

    std::string m_caption;
    std::string m_exportFile;
    int m_format = -1;
    bool m_openExportedFile = true;
    bool m_loading = false;
    host::HostKind m_hostKind = host::HostKind::None;
};

// The export dialog of this process, created on first use.
frmExport& exportDialog();
void releaseExportDialog();

// The Export commands: shows the export dialog modeless, unless a job runs; then a warning
// names the operation followed by " is in progress progress", and false.
bool ShowExportDialog(platform::Window* owner = nullptr);

// What runs the print job of a host kind (preview or not), in place of the one built in: the
// Access preview window's job for Access hosts, the VBE preview window's for the others.
using PrintJobDriver = std::function<void(bool preview)>;
void setPrintJobDriver(host::HostKind kind, PrintJobDriver driver);
// Runs the job of the host kind in use (RunState::HostKind): the Access driver for Access hosts,
// else the VBE driver.
void startPrintJob(bool preview);

} // namespace quillon::jobs
