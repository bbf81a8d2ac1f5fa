/*
 * Runs the export dialog and starts the print job that writes the chosen file. Showing the dialog
 * records the host kind in use and loads the format and the "open" choice from the shared options;
 * the event handlers then keep fields, view and options in step. OK hands the file name over
 * through the run state, unloads the dialog, switches to the recorded host and calls
 * startPrintJob, which takes a registered driver or else the built-in preview window. Cancel
 * empties the name in the run state.
 */
#include "jobs/frmExport.h"

#include "export/basExport.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/clsOpenSave.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <system_error>

namespace quillon::jobs {
namespace {

// The last number is a 1-based position in SelectFileFilter: 2 is RTF, 3 is Html, 4 is PDF. Codes
// are not positions (PDF is 99), so look rows up with exportFormatChoice.
constexpr ExportFormatChoice Choices[] = {
    {4, "RTF - Rich Text Format", true, 2},
    {99, "PDF - Portable Document Format", true, 4},
    {1, "HTML Plain", true, 3},
    {3, "HTML Paged", true, 3},
    {0, "HTML Plain", false, 3},
    {2, "HTML Paged", false, 3},
};

class NullView final : public ExportWindowView {
public:
    void setExportFile(const std::string&) override {}
    void setFormat(int) override {}
    void setOpenExportedFile(bool) override {}
};

// The "..." dialog opens where a name without a folder is written: the current folder.
std::string startingFolder() {
    // The error_code overload keeps an unreadable current folder from throwing; the result is then
    // empty.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// Indexed by the host kind's numeric value, so the kinds must stay within 0 to 2. An empty slot
// means the built-in job.
std::array<PrintJobDriver, 3>& drivers() {
    static std::array<PrintJobDriver, 3> list;
    return list;
}

} // namespace

std::span<const ExportFormatChoice> exportFormatChoices() {
    return Choices;
}

// The pointer refers to the static table and stays valid; an unknown code gives null, which
// callers must check.
const ExportFormatChoice* exportFormatChoice(int code) {
    const auto it = std::find_if(std::begin(Choices), std::end(Choices),
                                 [code](const ExportFormatChoice& c) { return c.Code == code; });
    return it == std::end(Choices) ? nullptr : it;
}

void frmExport::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

void frmExport::unload() {
    Form::unload();
    m_exportFile.clear();
    m_format = -1;
    m_openExportedFile = true;
}

void frmExport::Form_Load() {
    loadView<NullView>();
    platform::ErrorTrace trace("frmExport", "Form_Load");
    trace.runVoid([&] {
        m_loading = true;
        host::ShowCaption(*this);
        const options::clsOptions& options = options::sharedOptions();
        optExportFormat_Click(options.ExportFormat);
        m_openExportedFile = options.ViewExportedFile;
        m_view->setOpenExportedFile(m_openExportedFile);
        host::ForceForeground(*this);
    });
    // While the flag was up, chkOpenExportedFile_Click kept its field but wrote no option, so a
    // view echoing the loaded value changes nothing.
    m_loading = false;
}

void frmExport::txtExportFile_Change(const std::string& text) {
    m_exportFile = text;
}

void frmExport::optExportFormat_Click(int code) {
    platform::ErrorTrace trace("frmExport", "optExportFormat_Click");
    trace.runVoid([&] {
        options::sharedOptions().ExportFormat = code;
        m_format = exportFormatChoice(code) ? code : -1;
        // Choosing a format replaces any name the box held. DefaultFileName already ends in a dot,
        // so the extension is appended without one.
        m_exportFile =
            DefaultFileName + exporting::exportExtension(static_cast<surface::ExportFormat>(code));
        if (m_view) {
            m_view->setFormat(m_format);
            m_view->setExportFile(m_exportFile);
        }
    });
}

void frmExport::chkOpenExportedFile_Click(bool checked) {
    m_openExportedFile = checked;
    if (m_loading)
        return;
    options::sharedOptions().ViewExportedFile = checked;
}

void frmExport::cmdSelectExportFile_Click() {
    host::RunState& run = host::runState();
    // A failure here is as silent as a cancel: the box keeps its name.
    try {
        platform::clsOpenSave dialog;
        dialog.CancelError = true;
        dialog.Flags = platform::FlagHideReadOnly;
        dialog.setFilter(SelectFileFilter);
        const int code = m_format >= 0 ? m_format : options::sharedOptions().ExportFormat;
        const ExportFormatChoice* choice = exportFormatChoice(code);
        // An unknown code falls back to filter 3, the Html entry.
        dialog.FilterIndex = static_cast<std::int16_t>(choice ? choice->FilterIndex : 3);
        dialog.DefaultExt =
            "." + exporting::exportExtension(static_cast<surface::ExportFormat>(code));
        dialog.InitDir = startingFolder();
        dialog.Filename = m_exportFile;
        if (m_view)
            dialog.hWnd = m_view->windowId();
        dialog.ShowOpen();
        run.ExportFileName = dialog.Filename;
        m_exportFile = dialog.Filename;
        if (m_view)
            m_view->setExportFile(m_exportFile);
    } catch (...) {
        run.ExportFileName.clear();
    }
}

void frmExport::cmdOk_Click() {
    platform::ErrorTrace trace("frmExport", "cmdOk_Click");
    trace.runVoid([&] {
        // The name must reach the run state before unload, which clears m_exportFile; the check
        // for an empty name below therefore reads the run state.
        host::runState().ExportFileName = m_exportFile;
        if (m_format >= 0)
            options::sharedOptions().ExportFormat = m_format;
        const host::HostKind kind = m_hostKind;
        unload();
        if (host::runState().ExportFileName.empty())
            return;
        // startPrintJob picks its driver by the run state's host kind, so the switch has to come
        // first.
        if (kind != host::HostKind::None)
            host::switchHost(kind);
        startPrintJob(false);
    });
}

void frmExport::cmdCancel_Click() {
    host::runState().ExportFileName.clear();
    unload();
}

// ---- The dialog of this process ------------------------------------------------------------

namespace {

std::unique_ptr<frmExport>& dialogInstance() {
    static std::unique_ptr<frmExport> dialog;
    return dialog;
}

} // namespace

frmExport& exportDialog() {
    std::unique_ptr<frmExport>& dialog = dialogInstance();
    if (!dialog)
        dialog = std::make_unique<frmExport>();
    return *dialog;
}

void releaseExportDialog() {
    std::unique_ptr<frmExport>& dialog = dialogInstance();
    if (dialog)
        dialog->unload();
    dialog.reset();
}

bool ShowExportDialog(platform::Window* owner) {
    if (refuseWhileBusy(" is in progress progress"))
        return false;
    frmExport& dialog = exportDialog();
    // Recorded before the dialog appears, because cmdOk_Click may run much later, when another
    // host is in use.
    dialog.setHostKind(host::runState().HostKind);
    dialog.Show(owner);
    dialog.bringToForeground();
    return true;
}

void setPrintJobDriver(host::HostKind kind, PrintJobDriver driver) {
    // Passing an empty driver brings the built-in job back.
    drivers()[static_cast<std::size_t>(kind)] = std::move(driver);
}

void startPrintJob(bool preview) {
    const host::HostKind kind = host::runState().HostKind;
    if (const PrintJobDriver& driver = drivers()[static_cast<std::size_t>(kind)]) {
        driver(preview);
        return;
    }
    if (kind == host::HostKind::Access)
        AccessCodePreview().PrintSourceCode(preview);
    else
        VBEcodePreview().PrintSourceCode(preview);
}

} // namespace quillon::jobs
