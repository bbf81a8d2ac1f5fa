/*
 * Builds the print dialog from a request and turns its controls back into an answer. The
 * constructor gives the controls their starting values, clamped to what they allow, and connects
 * each signal after the values it watches are set. From then on the two page boxes push each other
 * so that the first never passes the last, and a change of printer refills the papers through
 * fillPapers(). answer() only reads the controls, so it can be called after exec() has returned.
 */
#include "platform/QtPrintDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace quillon::platform {
namespace {

// Pages and copies the spin boxes go up to when nothing else bounds them.
constexpr int MostPages = 99999;
constexpr int MostCopies = 999;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

QtPrintDialog::QtPrintDialog(const PrintDialogRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_request(request) {
    setWindowTitle(QStringLiteral("Print"));
    auto* form = new QFormLayout(this);

    m_printers = new QComboBox(this);
    m_printers->addItem(QStringLiteral("Default printer"), QString());
    for (const std::string& printer : request.Printers)
        m_printers->addItem(text(printer), text(printer));
    // findData() gives -1 for a printer that is not in the list, which becomes row 0, the default
    // printer.
    m_printers->setCurrentIndex(std::max(0, m_printers->findData(text(request.Printer))));
    form->addRow(QStringLiteral("&Printer:"), m_printers);

    m_papers = new QComboBox(this);
    form->addRow(QStringLiteral("P&aper:"), m_papers);
    if (request.PapersOf) {
        // The list is still empty here, so this first filling looks for the paper size of the
        // request; later ones look for the paper on show.
        fillPapers();
        connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { fillPapers(); });
    } else {
        form->setRowVisible(m_papers, false);
    }

    m_copies = new QSpinBox(this);
    m_copies->setRange(1, MostCopies);
    m_copies->setValue(std::clamp(request.Copies, 1, MostCopies));
    form->addRow(QStringLiteral("&Copies:"), m_copies);

    const int pageCount = request.PageCount > 0 ? request.PageCount : MostPages;
    m_all = new QRadioButton(QStringLiteral("&All pages"), this);
    m_range = new QRadioButton(QStringLiteral("Pa&ges"), this);
    m_first = new QSpinBox(this);
    m_last = new QSpinBox(this);
    m_first->setRange(1, pageCount);
    m_last->setRange(1, pageCount);
    const int first = std::clamp(request.FirstPage, 1, pageCount);
    // The last page is held at or above the first: 5 to 3 of 10 pages becomes 5 to 5. With no last
    // page asked for it is the end of the document, or the first page when the length is unknown.
    const int last = request.LastPage > 0 ? std::clamp(request.LastPage, first, pageCount)
                                          : (request.PageCount > 0 ? pageCount : first);
    m_first->setValue(first);
    m_last->setValue(last);
    // A range that is the whole document is every page.
    const bool ranged = first > 1 || (request.LastPage > 0 && last < request.PageCount) ||
                        (request.PageCount == 0 && request.LastPage > 0);
    (ranged ? m_range : m_all)->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(m_all);
    group->addButton(m_range);
    auto* pages = new QHBoxLayout;
    pages->addWidget(m_all);
    pages->addSpacing(12);
    pages->addWidget(m_range);
    pages->addWidget(m_first);
    pages->addWidget(new QLabel(QStringLiteral("to"), this));
    pages->addWidget(m_last);
    pages->addStretch();
    form->addRow(QStringLiteral("Pages:"), pages);
    // Typing a page number chooses the range.
    const auto choose = [this] { m_range->setChecked(true); };
    // Connected after the starting values are set, because every change ticks the range and would
    // undo a choice of all pages. Raising the first page to 8 while the last is 5 moves the last
    // to 8; its handler then finds 8 > 8 false and the echo ends there.
    connect(m_first, &QSpinBox::valueChanged, this, [this, choose](int value) {
        if (m_last->value() < value)
            m_last->setValue(value);
        choose();
    });
    connect(m_last, &QSpinBox::valueChanged, this, [this, choose](int value) {
        if (m_first->value() > value)
            m_first->setValue(value);
        choose();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Print"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// The papers of the printer chosen, keeping the paper chosen so far when it takes it.
void QtPrintDialog::fillPapers() {
    // Read before clear() drops the current row.
    const int wanted =
        m_papers->count() > 0 ? m_papers->currentData().toInt() : m_request.PaperSize;
    const std::string printer = m_printers->currentData().toString().toStdString();
    m_papers->clear();
    for (const PaperChoice& paper : m_request.PapersOf(printer))
        m_papers->addItem(text(paper.Name), paper.Code);
    // A paper the new printer does not list falls back to its first one.
    m_papers->setCurrentIndex(std::max(0, m_papers->findData(wanted)));
}

PrintDialogAnswer QtPrintDialog::answer() const {
    PrintDialogAnswer answer;
    answer.Printer = m_printers->currentData().toString().toStdString();
    answer.Copies = m_copies->value();
    // With all pages ticked, the page fields keep the defaults of PrintDialogAnswer, whatever
    // numbers the boxes show.
    if (m_range->isChecked()) {
        answer.FirstPage = m_first->value();
        answer.LastPage = m_last->value();
    }
    if (m_request.PapersOf && m_papers->count() > 0)
        answer.PaperSize = m_papers->currentData().toInt();
    return answer;
}

} // namespace quillon::platform
