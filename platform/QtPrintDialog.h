#pragma once

#include "platform/UserInterface.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class QSpinBox;

namespace quillon::platform {

// The print dialog of the GUI: the printer (the printing system's), the paper when the request
// lets the dialog choose it, the copies, and every page or a range of them. Before a document is
// made its length is unknown, so any range may be asked for.
class QtPrintDialog final : public QDialog {
public:
    explicit QtPrintDialog(const PrintDialogRequest& request, QWidget* parent = nullptr);

    PrintDialogAnswer answer() const;

    // The controls, for the keyboard's and the tests' sake.
    QComboBox* printerList() const { return m_printers; }
    // Hidden when the paper is not the dialog's to choose.
    QComboBox* paperList() const { return m_papers; }
    QSpinBox* copies() const { return m_copies; }
    QRadioButton* allPages() const { return m_all; }
    QRadioButton* pageRange() const { return m_range; }
    QSpinBox* firstPage() const { return m_first; }
    QSpinBox* lastPage() const { return m_last; }

private:
    void fillPapers();

    PrintDialogRequest m_request;
    QComboBox* m_printers = nullptr;
    QComboBox* m_papers = nullptr;
    QSpinBox* m_copies = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_range = nullptr;
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
};

} // namespace quillon::platform
