#pragma once

#include "platform/UserInterface.h"

namespace quillon::platform {

// The user interface service of the GUI: Qt message boxes and cursors. Requires a QApplication.
class QtUserInterface : public UserInterface {
public:
    QtUserInterface();
    ~QtUserInterface() override;

    bool isInteractive() const override { return true; }
    MessageResult messageBox(const MessageBoxRequest& request) override;
    void showErrorReport(const std::string& text) override;
    void setMousePointer(MousePointer pointer) override;
    std::optional<std::string> chooseProgram(const std::string& forFile) override;

private:
    bool m_overrideCursor = false;
};

// Lets pending Qt events run from long jobs, throttled by the event pump.
void installQtEventPump();

} // namespace quillon::platform
