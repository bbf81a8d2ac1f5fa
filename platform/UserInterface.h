#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::platform {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
// The values of the message box results of the original platform.
enum class MessageResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class MousePointer { Default, Hourglass, ArrowHourglass };

struct MessageBoxRequest {
    // Lines are separated by carriage returns, as the program's texts are written.
    std::string Text;
    std::string Title;
    MessageIcon Icon = MessageIcon::None;
    MessageButtons Buttons = MessageButtons::Ok;
    bool SystemModal = false;
    // 1-based index of the default button.
    int DefaultButton = 1;
};

enum class PrintDialogMode {
    // Before a document is made: the printer, the copies and the pages to send.
    Printer,
    // For a finished document: the pages to print and the copies (the printer may change too).
    PageRange,
};

// A sheet a printer takes: its Windows paper code and its name.
struct PaperChoice {
    int Code = 0;
    std::string Name;
};

// Pages are counted from 1; a last page of 0 means "to the end".
struct PrintDialogRequest {
    PrintDialogMode Mode = PrintDialogMode::Printer;
    std::vector<std::string> Printers;
    // The printer chosen so far; empty for the system's default printer.
    std::string Printer;
    // The document's pages; 0 while it is not made yet.
    int PageCount = 0;
    int FirstPage = 1;
    int LastPage = 0;
    int Copies = 1;
    // The sheets a printer (empty: the default one) takes; unset when the paper is not the
    // dialog's to choose.
    std::function<std::vector<PaperChoice>(const std::string& printer)> PapersOf;
    // The paper chosen so far (Windows code).
    int PaperSize = 0;
};

struct PrintDialogAnswer {
    // Empty for the system's default printer.
    std::string Printer;
    int FirstPage = 1;
    int LastPage = 0;
    int Copies = 1;
    // The paper chosen; 0 when the dialog offered none.
    int PaperSize = 0;
};

// One filter of a file dialog: what it is called, and the patterns of the names it shows ("*.rtf";
// "*.*" stands for every file, as the program's filters write it).
struct FileFilter {
    std::string Description;
    std::vector<std::string> Patterns;
};

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
    FileDialogMode Mode = FileDialogMode::Open;
    // Empty for the desktop's own title.
    std::string Title;
    // The name and the folder shown at first.
    std::string FileName;
    std::string Folder;
    std::vector<FileFilter> Filters;
    // 1-based; the filter shown at first.
    int FilterIndex = 1;
    bool FileMustExist = false;
    bool ConfirmOverwrite = false;
    // The window the dialog belongs to (the view's window id); 0 for none.
    std::intptr_t Owner = 0;
};

struct FileDialogAnswer {
    std::string Path;
    // 1-based; the filter in use when the user chose.
    int FilterIndex = 1;
};

// What the program asks of the desktop: message boxes, error reports, the mouse pointer, the
// print, file and folder dialogs, the print surface's progress window. Two implementations: Qt
// widgets for the GUI, and headless for the command line and tests.
class UserInterface {
public:
    virtual ~UserInterface();

    // True when windows can be shown (the GUI is up).
    virtual bool isInteractive() const = 0;
    virtual MessageResult messageBox(const MessageBoxRequest& request) = 0;
    // An error report of the error trace; only called when interactive.
    virtual void showErrorReport(const std::string& text) = 0;
    virtual void setMousePointer(MousePointer pointer) = 0;
    // Lets the user pick a program to open the file with; empty when cancelled.
    virtual std::optional<std::string> chooseProgram(const std::string& forFile) = 0;
    // Nothing when the user cancels.
    virtual std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) = 0;
    // The print surface's own progress window: one line naming the page made, printed or
    // exported. Shown by the first call, updated by the next ones, closed by hideProgress.
    virtual void showProgress(const std::string& text, int page) = 0;
    virtual void hideProgress() = 0;
    // The desktop's open or save dialog; nothing when the user cancels.
    virtual std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) = 0;
    // The desktop's folder chooser, limited to folders of the file system; nothing when the user
    // cancels.
    virtual std::optional<std::string> folderDialog(const std::string& title,
                                                    const std::string& folder) = 0;
};

// Problems told to the user so far in this process: error reports of the error trace (faults, not
// the recoverable states a job goes on past), and message boxes that report an error or refuse
// work (the critical icon, or system-modal). A job compares the count at its end with the count
// at its start to learn whether it met one.
std::uint64_t problemsTold();
// Counts one; the error trace and every implementation's messageBox call it.
void countProblemTold();
bool tellsProblem(const MessageBoxRequest& request);

// The service in use; headless until the GUI installs its own.
UserInterface& userInterface();
// Installs a service and returns the one it replaces.
std::unique_ptr<UserInterface> setUserInterface(std::unique_ptr<UserInterface> ui);

// How the headless print dialog answers; what is left empty keeps what the dialog offers.
struct PrintSetup {
    bool Cancel = false;
    std::optional<std::string> Printer;
    std::optional<int> FirstPage;
    std::optional<int> LastPage;
    std::optional<int> Copies;
    std::optional<int> PaperSize = std::nullopt;
};

// Messages go to standard error with the application title; questions are answered from presets,
// else with the default button; the print dialog takes its preset setup, else what it offers.
// Every message and print dialog shown is kept, so tests can check it. Progress goes to standard
// error: a terminal gets one line rewritten in place, a file or pipe a line every few pages.
class HeadlessUserInterface : public UserInterface {
public:
    // Pages between two progress lines when standard error is not a terminal.
    static constexpr int ProgressLineInterval = 10;

    explicit HeadlessUserInterface(bool echo = true);

    bool isInteractive() const override { return false; }
    MessageResult messageBox(const MessageBoxRequest& request) override;
    void showErrorReport(const std::string& text) override;
    void setMousePointer(MousePointer pointer) override { m_pointer = pointer; }
    // The preset program, once; none (cancelled) without a preset.
    std::optional<std::string> chooseProgram(const std::string& forFile) override;
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) override;
    void showProgress(const std::string& text, int page) override;
    void hideProgress() override;
    // The preset answers, in order; cancelled without one.
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> folderDialog(const std::string& title,
                                            const std::string& folder) override;

    // The next answers, used in order before falling back to the default button.
    void presetAnswer(MessageResult answer) { m_presets.push_back(answer); }
    void presetProgram(std::string program) { m_program = std::move(program); }
    const std::vector<MessageBoxRequest>& shownMessages() const { return m_shown; }
    void clearShownMessages() { m_shown.clear(); }
    MousePointer mousePointer() const { return m_pointer; }
    // The answers of the next print dialogs, used in order.
    void presetPrintSetup(const PrintSetup& setup) { m_printSetups.push_back(setup); }
    const std::vector<PrintDialogRequest>& shownPrintDialogs() const { return m_printDialogs; }
    // The answers of the next file and folder dialogs; nothing stands for the user's cancel.
    void presetFileDialog(std::optional<FileDialogAnswer> answer) {
        m_fileAnswers.push_back(std::move(answer));
    }
    // The path the next file dialog answers with, in the filter the dialog was shown with.
    void presetFilePath(std::string path) {
        presetFileDialog(FileDialogAnswer{std::move(path), KeepFilterIndex});
    }
    void presetFolder(std::optional<std::string> folder) {
        m_folderAnswers.push_back(std::move(folder));
    }
    const std::vector<FileDialogRequest>& shownFileDialogs() const { return m_fileDialogs; }
    // The title and the folder of every folder dialog shown.
    const std::vector<std::pair<std::string, std::string>>& shownFolderDialogs() const {
        return m_folderDialogs;
    }
    // Progress goes to this stream (not owned; nullptr for none), as to a terminal or not.
    void setProgressOutput(std::ostream* stream, bool terminal);

    static MessageResult defaultAnswer(const MessageBoxRequest& request);

private:
    void writeProgressLine(const std::string& text);

    bool m_echo;
    std::deque<MessageResult> m_presets;
    std::vector<MessageBoxRequest> m_shown;
    std::optional<std::string> m_program;
    MousePointer m_pointer = MousePointer::Default;
    std::deque<PrintSetup> m_printSetups;
    std::vector<PrintDialogRequest> m_printDialogs;
    static constexpr int KeepFilterIndex = 0;
    std::deque<std::optional<FileDialogAnswer>> m_fileAnswers;
    std::vector<FileDialogRequest> m_fileDialogs;
    std::deque<std::optional<std::string>> m_folderAnswers;
    std::vector<std::pair<std::string, std::string>> m_folderDialogs;
    std::ostream* m_progress = nullptr;
    bool m_progressTerminal = false;
    bool m_progressShown = false;
    // The last update, and whether a line with it has been written.
    std::string m_progressText;
    bool m_progressWritten = false;
    std::size_t m_progressWidth = 0; // of the line on the terminal
};

// The texts of the program join lines with carriage returns; a terminal wants line feeds.
std::string toTerminalText(const std::string& text);

} // namespace quillon::platform
