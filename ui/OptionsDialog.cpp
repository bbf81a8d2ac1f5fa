/*
 * Builds the options dialog's widgets and passes traffic both ways between them and the frmOptions
 * it is given. User actions leave through lambdas that call the form's user... methods; the form's
 * state comes back through refresh, which reads one control's ControlState and writes it to the
 * widget. Two arrays indexed by control, m_widgets and m_groups, tie the directions together: the
 * build methods fill them once from the constructor, and the later methods look controls up there.
 * Refreshing must not look like user input, so the code either connects signals that fire for the
 * user alone or blocks signals while it writes.
 */
#include "ui/OptionsDialog.h"

#include "jobs/OptionsLists.h"
#include "ui/FormWidgets.h"
#include "ui/NumericField.h"
#include "ui/SurfacePreview.h"

#include <huepane/ColorPicker.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quillon::ui {
namespace {

using jobs::ControlKind;
using jobs::ControlState;
using C = jobs::OptionsControl;

// Takes the length from the view, so the text needs no terminating zero.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A sheet with lines of text, upright or on its side, for the orientation frame.
QPixmap orientationPicture(bool landscape) {
    // Both sheets are centred in the 48 by 48 picture: a landscape sheet starts at x = (48 - 44) /
    // 2 = 2 and y = (48 - 32) / 2 = 8.
    const QSize sheet = landscape ? QSize(44, 32) : QSize(32, 44);
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QRect page(QPoint((48 - sheet.width()) / 2, (48 - sheet.height()) / 2), sheet);
    painter.fillRect(page, Qt::white);
    painter.setPen(QColor(64, 64, 64));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the outline
    // is shrunk to stay on the sheet.
    painter.drawRect(page.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(0, 0, 128));
    // On the landscape sheet, top is 8 and bottom 39, so lines fall at y = 13, 17, 21, 25, 29 and
    // 33. The (y % 3) * 3 term shortens them by 3, 6, 0, 3, 6, 0 pixels, which gives the ragged
    // right edge of text.
    for (int y = page.top() + 5; y < page.bottom() - 4; y += 4)
        painter.drawLine(page.left() + 4, y, page.right() - 4 - (y % 3) * 3, y);
    return picture;
}

// A mnemonic in the caption, as in "&Borders", moves the focus to the buddy. The label is not
// entered in m_widgets, so refresh neither disables nor hides it along with its field.
QLabel* buddyLabel(std::string_view caption, QWidget* buddy) {
    auto* label = new QLabel(qs(caption));
    label->setBuddy(buddy);
    return label;
}

// Compares texts and data values row by row, order included, so refreshList can leave an unchanged
// box unfilled.
bool sameItems(const QComboBox* box, const std::vector<jobs::ListItem>& items) {
    if (box->count() != static_cast<int>(items.size()))
        return false;
    for (int i = 0; i < box->count(); ++i) {
        const jobs::ListItem& item = items[static_cast<std::size_t>(i)];
        if (box->itemText(i) != QString::fromStdString(item.Text) ||
            box->itemData(i).toInt() != item.Data)
            return false;
    }
    return true;
}

// Compares texts alone, because refreshList puts no data value into the rows of a list box.
bool sameItems(const QListWidget* list, const std::vector<jobs::ListItem>& items) {
    if (list->count() != static_cast<int>(items.size()))
        return false;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() !=
            QString::fromStdString(items[static_cast<std::size_t>(i)].Text))
            return false;
    }
    return true;
}

// Accepts the text only if the whole of it parses: "1.5" gives 1.5, while "", "-" and "12x" give
// nullopt. from_chars ignores the locale, so the decimal separator here is a point.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

// The dialog window: closing it, or Escape, is Cancel.
class OptionsDialog::Window final : public QDialog {
public:
    explicit Window(jobs::frmOptions& form)
        : m_form(form) {}

    // Does not call QDialog::reject, so Escape alone hides nothing; the window stays until the
    // form has it hidden.
    void reject() override { m_form.userClick(C::cmdCancel); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from closing the window itself, which leaves that decision
        // to the form's Cancel handling.
        event->ignore();
        m_form.userClick(C::cmdCancel);
    }

private:
    jobs::frmOptions& m_form;
};

// Creates the widgets but shows no state yet: they keep their initial values until refresh is
// called for their controls. The window gets no parent, so the destructor has to dispose of it.
OptionsDialog::OptionsDialog(jobs::frmOptions& form)
    : m_form(form)
    , m_window(new Window(form)) {
    m_window->setObjectName(QStringLiteral("frmOptions"));
    m_window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint);
    build();
}

// Gives null once the window has been deleted, because m_window is a QPointer.
QDialog* OptionsDialog::window() const {
    return m_window;
}

OptionsDialog::~OptionsDialog() {
    if (m_window) {
        // The window outlives this view until the event loop deletes it; a field losing the
        // focus meanwhile (another window activated) must not reach the form.
        for (NumericField* field : m_window->findChildren<NumericField*>()) {
            field->OnSpin = nullptr;
            field->OnLeave = nullptr;
        }
        // Hiding can take the focus from a numeric field, so the hooks are cleared first.
        // deleteLater leaves the deletion to the event loop, so a destructor reached from one of
        // the window's own signals does not delete the sender during its call.
        m_window->hide();
        m_window->deleteLater();
    }
}

// ---- Building -----------------------------------------------------------------------------------

QWidget* OptionsDialog::make(C control) {
    // Creates the widget for one control from its ControlInfo, connects it to the form and records
    // it in m_widgets. The result has no parent; the caller must put it into a layout, which gives
    // it an owner.
    const jobs::ControlInfo& info = jobs::controlInfo(control);
    const QString name = qs(info.Name);
    QWidget* widget = nullptr;
    switch (info.Kind) {
    case ControlKind::List:
    case ControlKind::EditableList: {
        auto* box = new QComboBox;
        const bool editable = info.Kind == ControlKind::EditableList;
        box->setEditable(editable);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(8);
        // activated fires when the user picks an entry, even the current one again, and not when
        // refreshList sets the index.
        QObject::connect(box, &QComboBox::activated,
                         [this, control](int index) { m_form.userSelect(control, index); });
        // editTextChanged also fires for changes made by code, which is why refreshList blocks the
        // box's signals. Picking an entry with a different text reaches the form as userType as
        // well as userSelect.
        if (editable)
            QObject::connect(box, &QComboBox::editTextChanged, [this, control](const QString& t) {
                m_form.userType(control, t.toStdString());
            });
        widget = box;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget;
        // This list allows several selected rows, so the form gets the whole set of rows plus the
        // current row instead of a single index.
        if (control == C::lstFontFor) {
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            QObject::connect(list, &QListWidget::itemSelectionChanged, [this, list, control] {
                std::vector<int> rows;
                for (const QModelIndex& index : list->selectionModel()->selectedRows())
                    rows.push_back(index.row());
                // selectedRows comes in no promised order; after sorting, picking row 4 and then
                // row 1 gives the form 1, 4.
                std::sort(rows.begin(), rows.end());
                m_form.userSelectEntries(control, rows, list->currentRow());
            });
        } else {
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            // Also fires when code moves or clears the current row, with -1 for no row, so
            // refreshList blocks it.
            QObject::connect(list, &QListWidget::currentRowChanged,
                             [this, control](int row) { m_form.userSelect(control, row); });
        }
        widget = list;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(qs(info.Caption));
        // clicked, unlike toggled, stays silent when refresh calls setChecked.
        QObject::connect(box, &QCheckBox::clicked,
                         [this, control](bool checked) { m_form.userCheck(control, checked); });
        widget = box;
        break;
    }
    case ControlKind::NumericField: {
        // The pointer is used without a check, so a control of this kind must have an entry that
        // numericField can find.
        const jobs::NumericFieldInfo* numeric = jobs::numericField(control);
        auto* field = new NumericField(numeric->Decimals);
        // The range is set before textChanged is connected, since a minimum above zero changes the
        // value and would reach the form as typing. refresh later replaces this range with the one
        // in the control's state.
        field->setRange(numeric->Minimum, numeric->Maximum);
        field->setSingleStep(numeric->Increment);
        field->setMaximumWidth(numeric->Decimals > 0 ? 72 : 64);
        // These hooks are plain members and not signals, so QSignalBlocker does not silence them;
        // the destructor clears them by hand.
        field->OnSpin = [this, control](bool up) { m_form.userSpin(control, up); };
        field->OnLeave = [this, control] { m_form.userLeave(control); };
        // Fires for setValue as well as for typing and spinning, so refresh blocks signals around
        // its changes.
        QObject::connect(field, &QDoubleSpinBox::textChanged, [this, control](const QString& t) {
            m_form.userType(control, t.toStdString());
        });
        widget = field;
        break;
    }
    case ControlKind::TextBox: {
        auto* edit = new QLineEdit;
        // textEdited does not fire for setText, so refresh can write to the edit without a
        // blocker.
        QObject::connect(edit, &QLineEdit::textEdited, [this, control](const QString& t) {
            m_form.userType(control, t.toStdString());
        });
        widget = edit;
        break;
    }
    case ControlKind::Button: {
        QAbstractButton* button = nullptr;
        // The caption decides the class: "..." gives a QToolButton, anything else a QPushButton.
        // Code that casts the result to QPushButton, as for OK, Cancel, Up and Down, depends on
        // those captions not being "...".
        if (info.Caption == "...") {
            auto* tool = new QToolButton;
            tool->setText(QStringLiteral("..."));
            button = tool;
        } else {
            button = new QPushButton(qs(info.Caption));
        }
        QObject::connect(button, &QAbstractButton::clicked,
                         [this, control] { m_form.userClick(control); });
        widget = button;
        break;
    }
    case ControlKind::ColorPicker: {
        auto* picker = new huepane::ColorPicker;
        // The handler asks the picker for its colour at the moment of the click instead of relying
        // on a signal argument.
        QObject::connect(picker, &huepane::ColorPicker::Click,
                         [this, picker] { m_form.userChooseColor(picker->Color()); });
        widget = picker;
        break;
    }
    case ControlKind::Label:
        widget = new QLabel(qs(info.Caption));
        break;
    case ControlKind::Picture:
        widget = new QLabel;
        // Any picture control other than imgOrientationLandscape gets the upright sheet.
        static_cast<QLabel*>(widget)->setPixmap(
            orientationPicture(control == C::imgOrientationLandscape));
        break;
    case ControlKind::Frame:
        widget = new QGroupBox(qs(info.Caption));
        break;
    // These kinds are not built here: optionGroup, buildSide and build create such widgets and
    // enter them in the arrays themselves.
    case ControlKind::OptionGroup:
    case ControlKind::Surface:
    case ControlKind::Tabs:
        return nullptr;
    }
    widget->setObjectName(name);
    m_widgets[static_cast<std::size_t>(control)] = widget;
    return widget;
}

// The buttons of an option group, one under the other in the frame (a new one when none is
// given), named "group(index)".
QWidget* OptionsDialog::optionGroup(C control, QWidget* frame) {
    // When a frame is passed in, the group's caption is not shown; the caller supplies the title.
    // A frame that already has a layout must have a QVBoxLayout, because the cast below does not
    // check it.
    const jobs::ControlInfo& info = jobs::controlInfo(control);
    if (!frame)
        frame = new QGroupBox(qs(info.Caption));
    auto* layout =
        frame->layout() ? static_cast<QVBoxLayout*>(frame->layout()) : new QVBoxLayout(frame);
    // The button group is not a widget and appears in no layout; the frame as parent is what
    // deletes it.
    auto* group = new QButtonGroup(frame);
    for (const jobs::OptionButton& option : info.Buttons) {
        auto* button = new QRadioButton(qs(option.Caption));
        button->setObjectName(qs(info.Name) + QStringLiteral("(%1)").arg(option.Index));
        // The option's index becomes the button id, so idClicked hands the form its own index, and
        // optionButton and refresh can compare ids with it directly.
        group->addButton(button, option.Index);
        layout->addWidget(button);
    }
    QObject::connect(group, &QButtonGroup::idClicked,
                     [this, control](int id) { m_form.userSelect(control, id); });
    // m_groups leads to the buttons and m_widgets to the frame around them. A caller may replace
    // the second entry afterwards, as buildPageLayout does.
    m_groups[static_cast<std::size_t>(control)] = group;
    m_widgets[static_cast<std::size_t>(control)] = frame;
    return frame;
}

QWidget* OptionsDialog::buildPageLayout() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* layout = new QGroupBox(QStringLiteral("Layout"));
    auto* layoutForm = new QGridLayout(layout);
    QWidget* borders = make(C::cmbBorders);
    layoutForm->addWidget(buddyLabel("&Borders", borders), 0, 0);
    layoutForm->addWidget(borders, 0, 1);
    QWidget* columns = make(C::txtcolumns);
    layoutForm->addWidget(buddyLabel("&Columns", columns), 1, 0);
    layoutForm->addWidget(columns, 1, 1, Qt::AlignLeft);
    grid->addWidget(layout, 0, 0, 1, 2);

    auto* margins = new QGroupBox(QStringLiteral("Margins"));
    auto* marginGrid = new QGridLayout(margins);
    marginGrid->addWidget(new QLabel(QStringLiteral("Measure In")), 0, 0, 1, 2);
    marginGrid->addWidget(make(C::cboMeasuringSystem), 0, 2, 1, 2);
    const C fields[] = {C::txtMarginsTop, C::txtMarginsBottom, C::txtMarginsLeft,
                        C::txtMarginsRight};
    // Two fields to a row, each with a label column and a field column. For i = 3, the right
    // margin, the row is 1 + 3 / 2 = 2, the label is in column (3 % 2) * 2 = 2 and the field in
    // column 3.
    for (int i = 0; i < 4; ++i) {
        QWidget* field = make(fields[i]);
        marginGrid->addWidget(buddyLabel(jobs::controlInfo(fields[i]).Caption, field), 1 + i / 2,
                              (i % 2) * 2);
        marginGrid->addWidget(field, 1 + i / 2, (i % 2) * 2 + 1);
    }
    grid->addWidget(margins, 1, 0, 1, 2);

    auto* paper = new QGroupBox(QStringLiteral("Paper Size"));
    (new QVBoxLayout(paper))->addWidget(make(C::cmbPaperSizes));
    grid->addWidget(paper, 2, 0, 1, 2);

    auto* orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto* orientationRow = new QHBoxLayout(orientation);
    // A bare holder stacks the radio buttons so that the two pictures can stand beside them in the
    // row.
    auto* buttons = new QWidget;
    optionGroup(C::optOrientation, buttons);
    buttons->layout()->setContentsMargins(0, 0, 0, 0);
    // optionGroup has just recorded the bare holder; this replaces it, so widget() returns the
    // titled box for the orientation control. It must therefore come after the optionGroup call.
    m_widgets[static_cast<std::size_t>(C::optOrientation)] = orientation;
    orientationRow->addWidget(buttons);
    orientationRow->addStretch();
    orientationRow->addWidget(make(C::imgOrientationPortrait));
    orientationRow->addWidget(make(C::imgOrientationLandscape));
    grid->addWidget(orientation, 3, 0, 1, 2);
    // An empty last row takes the spare height and keeps the boxes together at the top; the other
    // grid pages do the same.
    grid->setRowStretch(4, 1);
    return page;
}

// The element list on the left takes the spare width through the column stretch, and the font
// settings on the right keep their natural width.
QWidget* OptionsDialog::buildFonts() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* left = new QVBoxLayout;
    QWidget* elements = make(C::lstFontFor);
    left->addWidget(buddyLabel("Fonts For", elements));
    left->addWidget(elements, 1);
    grid->addLayout(left, 0, 0);

    auto* right = new QGridLayout;
    QWidget* name = make(C::cboFontName);
    right->addWidget(buddyLabel("Name", name), 0, 0, 1, 2);
    right->addWidget(name, 1, 0, 1, 2);
    QWidget* size = make(C::cboFontSize);
    right->addWidget(buddyLabel("Size", size), 2, 0);
    right->addWidget(size, 2, 1);
    right->addWidget(make(C::chkFontBold), 3, 0, 1, 2);
    right->addWidget(make(C::chkFontItalic), 4, 0, 1, 2);
    right->addWidget(make(C::chkFontUnderline), 5, 0, 1, 2);
    // Made through make and not buddyLabel, so the form can disable or hide this label as a
    // control of its own.
    right->addWidget(make(C::lblFontColor), 6, 0);
    right->addWidget(make(C::clrFonts), 6, 1);
    right->addWidget(make(C::cmdResetDefaultFonts), 7, 0, 1, 2);
    right->setRowStretch(8, 1);
    grid->addLayout(right, 0, 1);
    grid->addWidget(make(C::chkMonochromePrinting), 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* OptionsDialog::buildHeaderFooter() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Builds one titled box with three labelled lists, and serves for both header and footer.
    // row++ stands in the second addWidget, so a label and its list share a row before the count
    // moves on.
    const auto section = [&](const char* title, C left, C centre, C right) {
        auto* frame = new QGroupBox(QString::fromLatin1(title));
        auto* form = new QGridLayout(frame);
        int row = 0;
        for (const C list : {left, centre, right}) {
            QWidget* box = make(list);
            form->addWidget(buddyLabel(jobs::controlInfo(list).Caption, box), row, 0);
            form->addWidget(box, row++, 1);
        }
        form->setColumnStretch(1, 1);
        column->addWidget(frame);
    };
    section("Header", C::cmbHeaderLeft, C::cmbHeaderCentre, C::cmbHeaderRight);
    section("Footer", C::cmbFooterLeft, C::cmbFooterCentre, C::cmbFooterRight);
    auto* note = new QLabel(qs(jobs::HeaderFooterNote));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
    return page;
}

QWidget* OptionsDialog::buildAdvanced() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // With a null frame, optionGroup makes its own box titled with the group's caption.
    grid->addWidget(optionGroup(C::optPrintQuality, nullptr), 0, 0);
    grid->addWidget(optionGroup(C::optLineSpacing, nullptr), 0, 1);
    auto* scaleRow = new QHBoxLayout;
    QWidget* scale = make(C::txtScaleOutput);
    scaleRow->addWidget(buddyLabel("Scale output", scale));
    scaleRow->addWidget(scale);
    scaleRow->addWidget(new QLabel(QStringLiteral("%")));
    scaleRow->addStretch();
    grid->addLayout(scaleRow, 1, 0, 1, 2);
    auto* binRow = new QHBoxLayout;
    QWidget* bins = make(C::cmbPaperBins);
    binRow->addWidget(buddyLabel("Paper bin", bins));
    binRow->addWidget(bins, 1);
    grid->addLayout(binRow, 2, 0, 1, 2);
    grid->addWidget(optionGroup(C::optDuplex, nullptr), 3, 0);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* OptionsDialog::buildGeneral() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(optionGroup(C::optPrintProcedureXref, nullptr), 0, 0, 1, 3);
    grid->addWidget(make(C::chkPrintLineNumbers), 1, 0, 1, 3);
    // The frame is a control in its own right and the option group is put inside it, so both
    // entries in m_widgets lead to the same box. Refreshing the group sets its buttons; refreshing
    // the frame control enables or shows the box.
    auto* resets = static_cast<QGroupBox*>(make(C::fraResetLineNumbers));
    optionGroup(C::OptResetLineNumbersOn, resets);
    m_widgets[static_cast<std::size_t>(C::fraResetLineNumbers)] = resets;
    grid->addWidget(resets, 2, 0, 1, 3);

    auto* stepRow = new QHBoxLayout;
    QWidget* step = make(C::txtLineNumberStep);
    stepRow->addWidget(buddyLabel("Show line number every ", step));
    stepRow->addWidget(step);
    stepRow->addWidget(new QLabel(QStringLiteral("lines")));
    stepRow->addStretch();
    grid->addLayout(stepRow, 3, 0, 1, 3);

    QWidget* separator = make(C::cboProcedureSeparator);
    grid->addWidget(buddyLabel("Procedure separator", separator), 4, 0);
    grid->addWidget(separator, 4, 1, 1, 2, Qt::AlignLeft);
    // Uses two grid rows: the label in the first, then the edit over two columns with its button
    // in the third. That is why the calls start at rows 5 and 7 and the next check box goes to row
    // 9.
    const auto fileRow = [&](int row, C text, C button) {
        QWidget* edit = make(text);
        grid->addWidget(buddyLabel(jobs::controlInfo(text).Caption, edit), row, 0, 1, 3);
        grid->addWidget(edit, row + 1, 0, 1, 2);
        grid->addWidget(make(button), row + 1, 2);
    };
    fileRow(5, C::txtWatermarkBitmapFile, C::cmdWatermarkBitmapFile);
    fileRow(7, C::txtCoversheetFileName, C::cmdCoversheetFileName);
    grid->addWidget(make(C::chkKeepProcLinesTogether), 9, 0, 1, 3);
    grid->addWidget(make(C::chkPrintConnections), 10, 0, 1, 3);
    grid->addWidget(make(C::chkPrintTOC), 11, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(12, 1);
    return page;
}

QWidget* OptionsDialog::buildIndenting() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* indentRow = new QHBoxLayout;
    indentRow->addWidget(make(C::chkIndentSourceCode));
    QWidget* tab = make(C::txtTab);
    indentRow->addWidget(buddyLabel("by", tab));
    indentRow->addWidget(tab);
    indentRow->addWidget(new QLabel(QStringLiteral("spaces")));
    indentRow->addStretch();
    column->addLayout(indentRow);

    auto* comments = static_cast<QGroupBox*>(make(C::fraComments));
    // Gives the frame the vertical layout that the row for end-of-line comments is added to
    // further down, so it has to run first.
    optionGroup(C::optCommentIndentStyle, comments);
    m_widgets[static_cast<std::size_t>(C::fraComments)] = comments;
    for (QAbstractButton* button :
         m_groups[static_cast<std::size_t>(C::optCommentIndentStyle)]->buttons())
        static_cast<QRadioButton*>(button)->setMinimumWidth(0);
    auto* eolRow = new QHBoxLayout;
    eolRow->addWidget(make(C::chkCommentsAlignEOL));
    eolRow->addWidget(make(C::txtCommentsEOLColumn));
    eolRow->addStretch();
    // The cast holds because optionGroup created this layout as a QVBoxLayout. The row lands below
    // the radio buttons, inside the same frame.
    static_cast<QVBoxLayout*>(comments->layout())->addLayout(eolRow);
    column->addWidget(comments);
    column->addStretch();
    return page;
}

QWidget* OptionsDialog::buildSort() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* components = new QGroupBox(QStringLiteral("Components"));
    auto* grid = new QGridLayout(components);
    QWidget* order = make(C::lstComponentSortOrder);
    grid->addWidget(buddyLabel("Processing order for all projects:", order), 0, 0, 1, 2);
    // The list spans grid rows 1 and 2. Up sits at the bottom of row 1 and Down at the top of row
    // 2, so the two buttons meet beside the middle of the list.
    grid->addWidget(order, 1, 0, 2, 1);
    auto* up = static_cast<QPushButton*>(make(C::cmdUp));
    auto* down = static_cast<QPushButton*>(make(C::cmdDown));
    up->setIcon(up->style()->standardIcon(QStyle::SP_ArrowUp));
    down->setIcon(down->style()->standardIcon(QStyle::SP_ArrowDown));
    // The buttons show just an arrow, so the caption moves to the tooltip and the accessible name.
    // Both must be read before the text is cleared.
    for (QPushButton* button : {up, down}) {
        button->setToolTip(button->text());
        button->setAccessibleName(button->text());
        button->setText(QString());
    }
    grid->addWidget(up, 1, 1, Qt::AlignBottom);
    grid->addWidget(down, 2, 1, Qt::AlignTop);
    // The group's caption goes into a wrapping label here, as the buttons sit in a bare holder
    // that has no title.
    auto* sortedBy = new QLabel(qs(jobs::controlInfo(C::optComponentSortOrder).Caption));
    sortedBy->setWordWrap(true);
    grid->addWidget(sortedBy, 3, 0, 1, 2);
    auto* buttons = new QWidget;
    optionGroup(C::optComponentSortOrder, buttons);
    buttons->layout()->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(buttons, 4, 0, 1, 2);
    column->addWidget(components);
    auto* members = new QGroupBox(QStringLiteral("Component members"));
    (new QVBoxLayout(members))->addWidget(make(C::chkSortProceduresByName));
    column->addWidget(members);
    column->addStretch();
    return page;
}

QWidget* OptionsDialog::buildFormBitmaps() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(make(C::chkbmIncludeFormBitmaps), 0, 0, 1, 3);
    QWidget* folder = make(C::txtbmformbitmapsdirectory);
    grid->addWidget(buddyLabel("Bitmaps Directory:", folder), 1, 0, 1, 3);
    grid->addWidget(folder, 2, 0, 1, 2);
    grid->addWidget(make(C::cmdbmFormBitmapDirectory), 2, 2);
    QWidget* extension = make(C::cboBmFileExtensions);
    grid->addWidget(buddyLabel("Bitmap File Extension:", extension), 3, 0);
    grid->addWidget(extension, 3, 1, Qt::AlignLeft);
    grid->addWidget(optionGroup(C::optBmAlignment, nullptr), 4, 0, 1, 3);
    // Same arrangement as the line-number frame on the General page: a frame control that holds
    // the buttons of a separate option group.
    auto* location = static_cast<QGroupBox*>(make(C::fraPrintBitmap));
    optionGroup(C::optBmPrintLocation, location);
    m_widgets[static_cast<std::size_t>(C::fraPrintBitmap)] = location;
    grid->addWidget(location, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(6, 1);
    return page;
}

QWidget* OptionsDialog::buildSide() {
    auto* side = new QWidget;
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* device = make(C::cmbDevice);
    column->addWidget(buddyLabel("&Printer", device));
    column->addWidget(device);
    // The preview is given the form's Vp() surface. Its minimum size below follows from 15 twips
    // to a pixel at 96 dpi: 3675 / 15 = 245 and 4485 / 15 = 299.
    m_sample = new SurfacePreview(m_form.Vp());
    m_sample->setObjectName(QStringLiteral("Vp"));
    // The sample is 3675 by 4485 twips on the form.
    m_sample->setMinimumSize(245, 299);
    // Entered by hand because the preview does not come from make; this lets refresh and setFocus
    // find it like other controls.
    m_widgets[static_cast<std::size_t>(C::Vp)] = m_sample;
    column->addWidget(m_sample, 1);
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addWidget(make(C::chkManualRefresh));
    refreshRow->addStretch();
    refreshRow->addWidget(make(C::cmdRefresh));
    column->addLayout(refreshRow);
    return side;
}

// Runs once, from the constructor. The widgets made along the way have no window until the column
// layout is installed on m_window with them in it.
void OptionsDialog::build() {
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tbMain"));
    tabs->setUsesScrollButtons(false);
    m_widgets[static_cast<std::size_t>(C::tbMain)] = tabs;
    // The order of these calls fixes the tab numbers: the index that userSelectTab receives and
    // selectTab expects is the position here, from 0 to 7.
    tabs->addTab(buildPageLayout(), qs(jobs::TabCaptions[0]));
    tabs->addTab(buildFonts(), qs(jobs::TabCaptions[1]));
    tabs->addTab(buildHeaderFooter(), qs(jobs::TabCaptions[2]));
    tabs->addTab(buildAdvanced(), qs(jobs::TabCaptions[3]));
    tabs->addTab(buildGeneral(), qs(jobs::TabCaptions[4]));
    tabs->addTab(buildIndenting(), qs(jobs::TabCaptions[5]));
    tabs->addTab(buildSort(), qs(jobs::TabCaptions[6]));
    tabs->addTab(buildFormBitmaps(), qs(jobs::TabCaptions[7]));
    // Connected after the pages are added, because adding the first tab makes it current and would
    // reach the form as a choice by the user.
    QObject::connect(tabs, &QTabWidget::currentChanged,
                     [this](int tab) { m_form.userSelectTab(tab); });

    auto* body = new QHBoxLayout;
    body->addWidget(tabs, 1);
    body->addWidget(buildSide());

    auto* ok = static_cast<QPushButton*>(make(C::cmdOK));
    auto* cancel = static_cast<QPushButton*>(make(C::cmdCancel));
    // Enter presses OK unless the focused widget handles the key itself.
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* column = new QVBoxLayout(m_window);
    column->addLayout(body, 1);
    column->addLayout(buttons);
    m_window->setSizeGripEnabled(false);
    // Ties the window to its layout's size hint: the user cannot resize it, and it adjusts by
    // itself when the contents need another size.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Showing the state
// ----------------------------------------------------------------------------

QWidget* OptionsDialog::widget(C control) const {
    // Null for a control that no build method has entered.
    return m_widgets[static_cast<std::size_t>(control)];
}

// Null if the control is not an option group or has no button with that index.
QAbstractButton* OptionsDialog::optionButton(C group, int index) const {
    QButtonGroup* buttons = m_groups[static_cast<std::size_t>(group)];
    return buttons ? buttons->button(index) : nullptr;
}

// Brings the entries, the selection and the edit text of a list into line with the form's state.
// Entries are rebuilt only when they differ, which spares an unchanged list the loss of its scroll
// position.
void OptionsDialog::refreshList(C control) {
    const ControlState& state = m_form.control(control);
    QWidget* widget = this->widget(control);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        // Without the blocker, clearing the box or setting its index could emit editTextChanged
        // and come back to the form as typing.
        const QSignalBlocker block(box);
        if (!sameItems(box, state.Items)) {
            box->clear();
            for (const jobs::ListItem& item : state.Items)
                box->addItem(QString::fromStdString(item.Text), item.Data);
        }
        box->setCurrentIndex(state.Index);
        // Must follow setCurrentIndex, which puts the entry's own text into the edit field. With
        // Index -1 and Text "13", the index step empties the field and this one writes 13 into it.
        if (box->isEditable() && box->currentText() != QString::fromStdString(state.Text))
            box->setEditText(QString::fromStdString(state.Text));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const QSignalBlocker block(list);
        if (!sameItems(list, state.Items)) {
            list->clear();
            for (const jobs::ListItem& item : state.Items)
                list->addItem(QString::fromStdString(item.Text));
        }
        if (list->selectionMode() == QAbstractItemView::ExtendedSelection) {
            for (int i = 0; i < list->count(); ++i) {
                // Rows beyond the end of Selected count as not selected: with two flags and five
                // rows, rows 2 to 4 are deselected.
                const bool selected = static_cast<std::size_t>(i) < state.Selected.size() &&
                                      state.Selected[static_cast<std::size_t>(i)];
                list->item(i)->setSelected(selected);
            }
            // NoUpdate moves the current row without touching the selection just restored; a plain
            // setCurrentRow would change it. A negative Index leaves the current row where it is.
            if (state.Index >= 0)
                list->setCurrentRow(state.Index, QItemSelectionModel::NoUpdate);
        } else {
            // In a single-selection list the current row carries the selection, and -1 clears it.
            list->setCurrentRow(state.Index);
        }
    }
}

// Copies one control's state to its widget, and does nothing if the control has none. The switch
// handles what is particular to a kind; enabling and visibility follow for all but option groups.
void OptionsDialog::refresh(C control) {
    const ControlState& state = m_form.control(control);
    QWidget* widget = this->widget(control);
    if (!widget)
        return;
    const jobs::ControlInfo& info = jobs::controlInfo(control);
    switch (info.Kind) {
    case ControlKind::List:
    case ControlKind::EditableList:
    case ControlKind::ListBox:
        refreshList(control);
        break;
    case ControlKind::CheckBox: {
        auto* box = static_cast<QCheckBox*>(widget);
        const QSignalBlocker block(box);
        box->setChecked(state.Checked);
        break;
    }
    case ControlKind::OptionGroup: {
        QButtonGroup* group = m_groups[static_cast<std::size_t>(control)];
        const QSignalBlocker block(group);
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
        // during the loop. An Index that matches no button then leaves the whole group unchecked.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            button->setChecked(group->id(button) == state.Index);
            button->setEnabled(state.Enabled);
        }
        group->setExclusive(true);
        return; // the frame's own state is the frame's control's
    }
    case ControlKind::NumericField: {
        auto* field = static_cast<NumericField*>(widget);
        const QSignalBlocker block(field);
        // The range must come before the value, because setValue clamps to it: with an old maximum
        // of 10 and a new one of 20, a value of 15 would end up as 10.
        field->setRange(state.Minimum, state.Maximum);
        // Text that is not a complete number, such as "" or "-", leaves the field as it is, so an
        // entry the user is still typing is not overwritten.
        if (const std::optional<double> value = number(state.Text)) {
            // Text that came from the field itself compares equal here and is not written back,
            // which would reformat it under the user's cursor.
            if (field->cleanText() != QString::fromStdString(state.Text))
                field->setValue(*value);
        }
        break;
    }
    case ControlKind::TextBox: {
        auto* edit = static_cast<QLineEdit*>(widget);
        // setText moves the cursor to the end, so equal text is skipped to keep the user's place
        // while typing.
        if (edit->text() != QString::fromStdString(state.Text))
            edit->setText(QString::fromStdString(state.Text));
        break;
    }
    case ControlKind::ColorPicker: {
        auto* picker = static_cast<huepane::ColorPicker*>(widget);
        const QSignalBlocker block(picker);
        picker->setColor(state.Color);
        break;
    }
    // Buttons, labels, pictures and frames have no value to copy, just the enabled and visible
    // state below.
    default:
        break;
    }
    widget->setEnabled(state.Enabled);
    // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
    // control on a tab that is not in front, and so could not be compared with the state.
    if (widget->isHidden() == state.Visible)
        widget->setVisible(state.Visible);
}

// Tells the preview to show the surface again after its contents have changed.
void OptionsDialog::sampleDrawn() {
    if (m_sample)
        m_sample->refresh();
}

void OptionsDialog::selectTab(int tab) {
    auto* tabs = static_cast<QTabWidget*>(widget(C::tbMain));
    // Keeps a tab change made by the form from coming back to it as userSelectTab.
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(tab);
}

// Turns the controls into a chain of widgets and links neighbours: A, B, C gives the pairs A-B and
// B-C. Controls without a widget are left out, and fewer than two widgets link nothing.
void OptionsDialog::setTabOrder(std::span<const C> order) {
    std::vector<QWidget*> chain;
    for (const C control : order) {
        if (QButtonGroup* group = m_groups[static_cast<std::size_t>(control)]) {
            // The checked button stands for its group, or the first button if none is checked. The
            // choice is made at the time of the call and does not follow later clicks.
            QAbstractButton* checked = group->checkedButton();
            chain.push_back(checked ? checked : group->buttons().value(0));
        } else if (QWidget* widget = this->widget(control)) {
            chain.push_back(widget);
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// A group passes the focus to its checked button. With none checked, the focus stays where it is
// and the frame is not tried instead.
void OptionsDialog::setFocus(C control) {
    if (QButtonGroup* group = m_groups[static_cast<std::size_t>(control)]) {
        if (QAbstractButton* checked = group->checkedButton())
            checked->setFocus();
        return;
    }
    if (QWidget* widget = this->widget(control))
        widget->setFocus();
}

void OptionsDialog::beep() {
    QApplication::beep();
}

// winId creates the native window if it does not exist yet. The result is 0 once the window is
// gone.
std::intptr_t OptionsDialog::windowId() const {
    return m_window ? static_cast<std::intptr_t>(m_window->winId()) : 0;
}

// ---- The window
// ----------------------------------------------------------------------------------

void OptionsDialog::show(platform::Window* owner) {
    // The window is placed over its owner on the first show alone; later calls ignore the owner,
    // and the window keeps the position the user gave it.
    if (!m_placed) {
        placeOver(*m_window, formWidget(owner));
        m_placed = true;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void OptionsDialog::hide() {
    if (m_window)
        m_window->hide();
}

// Reports success in every case; it does not check whether the window system granted the
// activation.
bool OptionsDialog::raise() {
    m_window->raise();
    m_window->activateWindow();
    return true;
}

bool OptionsDialog::isActive() const {
    // False, not an error, once the window has been deleted.
    return m_window && m_window->isActiveWindow();
}

void OptionsDialog::setCaption(const std::string& caption) {
    m_window->setWindowTitle(QString::fromStdString(caption));
}

} // namespace quillon::ui
