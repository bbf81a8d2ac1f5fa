#pragma once

#include "platform/UserInterface.h"

#include <QStringList>

#include <memory>

class QLabel;
class QWidget;

namespace quillon::platform {

// The user interface service of the GUI: Qt message boxes, cursors, the system's print dialog and
// a small progress window. Requires a QApplication.
class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;

    bool isInteractive() const override { return true; }
    MessageResult messageBox(const MessageBoxRequest& request) override;
    void showErrorReport(const std::string& text) override;
    void setMousePointer(MousePointer pointer) override;
    std::optional<std::string> chooseProgram(const std::string& forFile) override;
    std::optional<PrintDialogAnswer> printDialog(const PrintDialogRequest& request) override;
    void showProgress(const std::string& text, int page) override;
    void hideProgress() override;
    std::optional<FileDialogAnswer> fileDialog(const FileDialogRequest& request) override;
    std::optional<std::string> folderDialog(const std::string& title,
                                            const std::string& folder) override;

    // The progress window while it exists (tests look at it); nullptr before the first progress.
    QWidget* progressWindow() const { return m_progressWindow.get(); }

private:
    bool m_overrideCursor = false;
    std::unique_ptr<QWidget> m_progressWindow;
    QLabel* m_progressLabel = nullptr;
};

// The name filters of a file dialog as Qt writes them, "Description (*.rtf *.txt)": a pattern
// in parentheses at the end of the description gives way to the filter's own, and "*.*" becomes
// "*", which also shows names without a full stop.
QStringList qtNameFilters(const std::vector<FileFilter>& filters);

// Lets pending Qt events run from long jobs, throttled by the event pump.
void installQtEventPump();

} // namespace quillon::platform
