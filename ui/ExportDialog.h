#pragma once

#include "jobs/frmExport.h"

#include <QPointer>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QLineEdit;

namespace quillon::ui {

// The export dialog's widgets: the file name with "...", the format buttons (the two hidden
// duplicates among them), "Open exported file", Export and Cancel; named as the dialog names
// them ("txtExportFile", "optExportFormat(99)"). Closing the window is Cancel.
class ExportDialog final : public jobs::ExportWindowView {
public:
    explicit ExportDialog(jobs::frmExport& form);
    ~ExportDialog() override;

    void show(platform::Window* owner) override;
    void hide() override;
    bool raise() override;
    bool isActive() const override;

    void setCaption(const std::string& caption) override;
    void setExportFile(const std::string& path) override;
    void setFormat(int code) override;
    void setOpenExportedFile(bool checked) override;
    std::intptr_t windowId() const override;

    QDialog* window() const;
    QAbstractButton* formatButton(int code) const;

private:
    class Window;

    jobs::frmExport& m_form;
    QPointer<Window> m_window;
    QLineEdit* m_file = nullptr;
    QButtonGroup* m_formats = nullptr;
    QCheckBox* m_open = nullptr;
};

} // namespace quillon::ui
