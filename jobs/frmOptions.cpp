// The options dialog: loading, showing the options in the controls, and the event handlers that
// write them back. The sample page is drawn in frmOptionsSample.cpp.
#include "jobs/frmOptions.h"

#include "composition/basPrinterInit.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/OptionsLists.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/ListControl.h"
#include "platform/TextRoutines.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"
#include "platform/clsOpenSave.h"
#include "surface/DeviceCatalog.h"
#include "surface/Fonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

namespace quillon::jobs {
namespace {

using C = OptionsControl;

// Pairs of caption and pattern. chooseFile preselects entry 2, so the specific type must stay
// second, after "All Files".
constexpr const char* WatermarkFilter = "All Files (*.*)|*.*|Bitmap File (*.bmp)|*.bmp";
constexpr const char* CoverSheetFilter =
    "All Files (*.*)|*.*|RTF File (*.Rtf)|*.rtf|Text File (*.txt)|*.txt";

// The form keeps its state in m_controls and not in the view, so dropping every refresh loses
// nothing and the handlers work without a window.
class NullView final : public OptionsWindowView {
public:
    void refresh(OptionsControl) override {}
};

// A control's list as the window utilities see it.
class ListAdapter final : public platform::ListControl {
public:
    explicit ListAdapter(ControlState& list)
        : m_list(list) {}
    int count() const override { return static_cast<int>(m_list.Items.size()); }
    std::string itemText(int index) const override {
        return m_list.Items[static_cast<std::size_t>(index)].Text;
    }
    // Moves the index only; the list's Text is left for the caller to bring in line, as
    // selectBeginning does.
    void setCurrentIndex(int index) override { m_list.Index = index; }

private:
    ControlState& m_list;
};

// The handlers edit these shared options directly while the dialog is open; cmdOk_Click adds the
// processing order and the device and then saves.
options::clsOptions& opts() {
    return options::sharedOptions();
}

// Numbers in the fields are written and read with a full stop, whatever the locale.
std::optional<double> parseNumber(std::string_view text) {
    text = platform::trim(text);
    // from_chars accepts a minus sign but no plus, so "+2.5" has to lose its sign to read as 2.5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number. "1,5" stops at the comma and "12pt" at the p, and both give
    // no value instead of 1 or 12.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Fixed notation with exactly the given decimals: 2.5 with two decimals gives "2.50", 3 with none
// gives "3". parseNumber reads either back.
std::string formatNumber(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

bool isMargin(OptionsControl control) {
    return control == C::txtMarginsTop || control == C::txtMarginsBottom ||
           control == C::txtMarginsLeft || control == C::txtMarginsRight;
}

constexpr std::array<OptionsControl, 4> MarginFields = {C::txtMarginsTop, C::txtMarginsBottom,
                                                        C::txtMarginsLeft, C::txtMarginsRight};

// Returns a reference, so callers can read or assign the option. Anything but the other three
// margins ends at the top margin, which is why numericChanged asks isMargin first.
double& marginOption(OptionsControl control) {
    options::clsOptions& options = opts();
    switch (control) {
    case C::txtMarginsBottom:
        return options.MarginBottom;
    case C::txtMarginsLeft:
        return options.MarginLeft;
    case C::txtMarginsRight:
        return options.MarginRight;
    default:
        return options.MarginTop;
    }
}

// The header or footer third a list edits.
std::string& headerPart(OptionsControl control) {
    // The reference lets a handler assign straight into the option. The right footer is the
    // default case, so check isHeaderList before passing a control that may be something else.
    options::clsOptions& options = opts();
    switch (control) {
    case C::cmbHeaderLeft:
        return options.HeaderCodes(options::HeaderCodesKey).Left;
    case C::cmbHeaderCentre:
        return options.HeaderCodes(options::HeaderCodesKey).Centre;
    case C::cmbHeaderRight:
        return options.HeaderCodes(options::HeaderCodesKey).Right;
    case C::cmbFooterLeft:
        return options.HeaderCodes(options::FooterCodesKey).Left;
    case C::cmbFooterCentre:
        return options.HeaderCodes(options::FooterCodesKey).Centre;
    default:
        return options.HeaderCodes(options::FooterCodesKey).Right;
    }
}

// Relies on the six header and footer lists standing next to each other in the enumeration, from
// left header to right footer. The loops in fillHeaderLists and ShowOptions step through the same
// range.
bool isHeaderList(OptionsControl control) {
    return control >= C::cmbHeaderLeft && control <= C::cmbFooterRight;
}

// The options a check box edits by itself.
bool* checkOption(OptionsControl control) {
    options::clsOptions& options = opts();
    switch (control) {
    case C::chkKeepProcLinesTogether:
        return &options.KeepProcLinesTogether;
    case C::chkPrintTOC:
        return &options.PrintToc;
    case C::chkSortProceduresByName:
        return &options.SortProceduresByName;
    case C::chkManualRefresh:
        return &options.ManualRefresh;
    case C::chkbmIncludeFormBitmaps:
        return &options.bmIncludeFormBitmaps;
    case C::chkCommentsAlignEOL:
        return &options.CommentsAlignEOL;
    case C::chkPrintLineNumbers:
        return &options.PrintLineNumbers;
    // Null makes checkClicked write nothing. Boxes that also touch other controls, such as
    // chkIndentSourceCode, are handled there before this lookup.
    default:
        return nullptr;
    }
}

// "a;b" gives two parts, "a;" gives "a" and an empty one, and an empty text gives a single empty
// part. cmdOk_Click leaves blank parts out when it joins the list again.
std::vector<std::string> splitAtSemicolons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        // For the last part end is npos; the length is then far too large and substr cuts it to
        // what remains.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Folds ASCII letters only; other bytes are compared as they are. This is the order of the sorted
// lists.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::asciiLower(x) < platform::asciiLower(y);
    });
}

} // namespace

frmOptions::frmOptions() {
    m_vp.setControlName(composition::SampleSurfaceName);
    m_vp.setPreview(true);
    // The surface reports its events to this form, so the destructor has to detach it again.
    m_vp.setEvents(this);
    resetControls();
}

frmOptions::~frmOptions() {
    // Members are destroyed after this body, so the surface must lose its pointer to the form
    // while the form is still whole.
    m_vp.setEvents(nullptr);
}

void frmOptions::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    if (m_view)
        m_view->setCaption(m_caption);
}

// ---- Control state ----------------------------------------------------------------------------

void frmOptions::resetControls() {
    // Wipes every list, text, index and flag, including Sorted, so fillLists has to run after it.
    // The limits come back from the field table; ShowOptions later replaces the margins' maximum
    // to suit the unit.
    m_controls = {};
    for (const NumericFieldInfo& field : numericFields()) {
        state(field.Control).Minimum = field.Minimum;
        state(field.Control).Maximum = field.Maximum;
    }
}

// Only asks the view to redraw the control. The setters below end here and call no event handler,
// so filling a control from code does not by itself write an option.
void frmOptions::changed(OptionsControl control) {
    if (m_view)
        m_view->refresh(control);
}

void frmOptions::setText(OptionsControl control, const std::string& text) {
    ControlState& s = state(control);
    s.Text = text;
    // An editable list may hold text that is not among its items. The index follows an exact match
    // and is -1 for free text.
    if (controlInfo(control).Kind == ControlKind::EditableList) {
        const auto it = std::find_if(s.Items.begin(), s.Items.end(),
                                     [&](const ListItem& item) { return item.Text == text; });
        s.Index = it == s.Items.end() ? -1 : static_cast<int>(it - s.Items.begin());
    }
    changed(control);
}

void frmOptions::setChecked(OptionsControl control, bool checked) {
    state(control).Checked = checked;
    changed(control);
}

void frmOptions::setEnabled(OptionsControl control, bool enabled) {
    state(control).Enabled = enabled;
    changed(control);
}

// For an option group Index is the number of the set button, not a list position; -1 means that
// none is set.
void frmOptions::setOption(OptionsControl control, int index) {
    state(control).Index = index;
    changed(control);
}

void frmOptions::addItem(OptionsControl control, const std::string& text, int data) {
    ControlState& s = state(control);
    auto at = s.Items.end();
    // upper_bound puts an entry after those that compare equal, so equal entries keep the order in
    // which they were added.
    if (s.Sorted)
        at = std::upper_bound(s.Items.begin(), s.Items.end(), text,
                              [](const std::string& value, const ListItem& item) {
                                  return lessIgnoringCase(value, item.Text);
                              });
    // Taken before the insertion, which invalidates the iterator.
    const auto position = at - s.Items.begin();
    s.Items.insert(at, ListItem{text, data});
    // Keeps the same entry current. With "A" and "C" listed and "C" current at 1, adding "B" at
    // position 1 moves the index to 2. An index of -1 stays, as positions start at 0.
    if (s.Index >= position)
        ++s.Index;
    // Every insertion drops the selection, so fill a list completely before selecting in it.
    s.Selected.assign(s.Items.size(), false);
    changed(control);
}

void frmOptions::clearItems(OptionsControl control) {
    ControlState& s = state(control);
    s.Items.clear();
    s.Selected.clear();
    s.Index = -1;
    // An editable list keeps the text in its box when its items go; for the other kinds the text
    // was that of an item and goes with them.
    if (controlInfo(control).Kind != ControlKind::EditableList)
        s.Text.clear();
    changed(control);
}

void frmOptions::selectIndex(OptionsControl control, int index) {
    ControlState& s = state(control);
    // An index outside the list changes nothing, so callers may pass 0 for an empty list.
    if (index < 0 || index >= static_cast<int>(s.Items.size()))
        return;
    s.Index = index;
    s.Text = s.Items[static_cast<std::size_t>(index)].Text;
    // A list box also keeps a flag per entry; selecting from code leaves just this one set.
    if (controlInfo(control).Kind == ControlKind::ListBox) {
        s.Selected.assign(s.Items.size(), false);
        s.Selected[static_cast<std::size_t>(index)] = true;
    }
    changed(control);
}

void frmOptions::selectData(OptionsControl control, int data) {
    const ControlState& s = state(control);
    const auto it = std::find_if(s.Items.begin(), s.Items.end(),
                                 [data](const ListItem& item) { return item.Data == data; });
    // A code that is not listed selects the first entry. On an empty list selectIndex ignores the
    // 0.
    selectIndex(control, it == s.Items.end() ? 0 : static_cast<int>(it - s.Items.begin()));
}

int frmOptions::selectBeginning(OptionsControl control, std::string_view text) {
    ControlState& s = state(control);
    ListAdapter list(s);
    const int index = host::PositionItemInControl(list, text);
    s.Index = index;
    // No match leaves the control with an empty text and index -1; callers that want to keep an
    // unlisted value must set the text afterwards.
    s.Text = index < 0 ? std::string() : s.Items[static_cast<std::size_t>(index)].Text;
    changed(control);
    return index;
}

// The number of decimals comes from the field table, so a margin and a whole number are each
// written in their own form. No limit is applied here.
void frmOptions::setNumber(OptionsControl control, double value) {
    const NumericFieldInfo* field = numericField(control);
    setText(control, formatNumber(value, field ? field->Decimals : 0));
}

std::vector<std::string> frmOptions::selectedElements() const {
    const ControlState& list = control(C::lstFontFor);
    std::vector<std::string> elements;
    for (std::size_t i = 0; i < list.Items.size(); ++i) {
        // Selected can be shorter than Items, for instance after clearItems, so the size is
        // checked before the flag is read.
        if (i < list.Selected.size() && list.Selected[i])
            elements.push_back(list.Items[i].Text);
    }
    return elements;
}

// The cursor is separate from the selection: with several entries selected it names just one
// element. Empty when the index is outside the list.
std::string frmOptions::elementAtCursor() const {
    const ControlState& list = control(C::lstFontFor);
    return list.Index >= 0 && list.Index < static_cast<int>(list.Items.size())
               ? list.Items[static_cast<std::size_t>(list.Index)].Text
               : std::string();
}

// ---- Loading ----------------------------------------------------------------------------------

void frmOptions::Form_Load() {
    resetControls();
    // Raised before the view is created, so events it sends while being built do not write
    // half-loaded values into the options.
    m_loading = true;
    loadView<NullView>();
    platform::ErrorTrace trace("frmOptions", "Form_Load");
    trace.runVoid([&] {
        host::ShowCaption(*this);
        // What the printers offer is asked once per device while the dialog lives: every
        // question to the printing system is a round trip.
        m_vp.setDeviceCatalog(
            std::make_shared<surface::CachedDeviceCatalog>(surface::defaultDeviceCatalog()));
        trace.Checkpoint("Fill lists");
        // The order matters: the lists must have their items before ShowOptions can select in
        // them, and DeviceChanged supplies the devices, papers and bins that SetDevice,
        // SetPaperSize and SetPaperBin look for.
        fillLists();
        trace.Checkpoint("Device changed");
        DeviceChanged();
        trace.Checkpoint("Show options");
        ShowOptions();
        trace.Checkpoint("Update preview");
        UpdatePreview(true);
        m_tab = 0;
        if (m_view)
            m_view->selectTab(0);
        ConfigureTabOrder();
    });
    // From here on listClicked, checkClicked, buttonClicked and the rest act on input again.
    m_loading = false;
    if (m_view)
        m_view->raise();
}

// "{Project Name}" exists only for the editor's projects. The dialog outlives a host switch in
// the desktop program, so the lists follow the host each time the dialog is shown.
void frmOptions::fillHeaderLists() {
    const host::HostKind host = host::runState().HostKind;
    if (m_headerListsHost == host)
        return;
    m_headerListsHost = host;
    for (C list = C::cmbHeaderLeft; list <= C::cmbFooterRight;
         list = static_cast<C>(static_cast<int>(list) + 1)) {
        // Copied before the list is emptied, then set again below, so a header the user typed
        // survives the refill and its index is looked up among the new items.
        const std::string text = state(list).Text;
        clearItems(list);
        if (host == host::HostKind::VBE)
            addItem(list, std::string(ProjectNameMacro));
        for (const std::string_view macro : HeaderMacros)
            addItem(list, std::string(macro));
        setText(list, text);
    }
}

void frmOptions::fillLists() {
    // addItem sorts only at insertion, so the flags must be set before the first item goes in.
    for (const C sorted :
         {C::cmbDevice, C::cboFontName, C::lstFontFor, C::cboBmFileExtensions,
          C::cboProcedureSeparator, C::cmbPaperBins, C::cmbHeaderLeft, C::cmbHeaderCentre,
          C::cmbHeaderRight, C::cmbFooterLeft, C::cmbFooterCentre, C::cmbFooterRight})
        state(sorted).Sorted = true;

    for (const std::string_view border : PageBorders)
        addItem(C::cmbBorders, std::string(border));
    // Forgetting the host makes fillHeaderLists fill the lists that resetControls emptied, even
    // when the same Access or VBE host is still in use.
    m_headerListsHost = host::HostKind::None;
    fillHeaderLists();

    // The printers print with the fonts the screen shows; the elements' own fonts are offered
    // even where fontconfig knows them only by an alias (Courier New for Liberation Mono).
    std::set<std::string> names;
    // The set merges families that are both installed and used by an element, so each name is
    // offered once.
    for (std::string& family : surface::installedFontFamilies())
        names.insert(std::move(family));
    for (const std::string& element : opts().Fonts.keys())
        names.insert(opts().Fonts(element).Name);
    // An element without a font name would otherwise add a blank entry.
    names.erase(std::string());
    for (const std::string& name : names)
        addItem(C::cboFontName, name);

    for (const std::string_view element : DialogFontElements)
        addItem(C::lstFontFor, std::string(element));
    selectIndex(C::lstFontFor, 0);
    for (const std::string_view extension : FormPictureExtensions)
        addItem(C::cboBmFileExtensions, std::string(extension));
    selectIndex(C::cboBmFileExtensions, 0);
    addItem(C::cboMeasuringSystem, std::string(Inches));
    addItem(C::cboMeasuringSystem, std::string(Centimeters));
    for (const std::string_view size : FontSizes)
        addItem(C::cboFontSize, std::string(size));
    // The code travels as the item's data, because the list is sorted and a position says nothing
    // about the separator.
    for (const CodedName& separator : ProcedureSeparators)
        addItem(C::cboProcedureSeparator, std::string(separator.Name), separator.Code);
    // Left unsorted on purpose: the order of these entries is itself the setting.
    for (const std::string& kind : splitAtSemicolons(opts().ComponentProcessingOrder))
        addItem(C::lstComponentSortOrder, kind);
}

void frmOptions::DeviceChanged() {
    platform::ErrorTrace trace("frmOptions", "DeviceChanged");
    trace.runVoid([&] {
        // The devices are listed once; later calls renew only papers and bins and leave the chosen
        // device alone.
        if (control(C::cmbDevice).Items.empty()) {
            addItem(C::cmbDevice, DisplayDevice);
            for (int i = 0; i < m_vp.DeviceCount(); ++i)
                addItem(C::cmbDevice, m_vp.DeviceName(i));
        }
        // Paper sizes matter to exports as much as to printers, so they are listed without a
        // printer too: then every size is offered.
        clearItems(C::cmbPaperSizes);
        for (const CodedName& paper : paperNames()) {
            if (m_vp.offersPaperSize(paper.Code))
                addItem(C::cmbPaperSizes, std::string(paper.Name), paper.Code);
        }
        const std::vector<ListItem>& papers = control(C::cmbPaperSizes).Items;
        for (std::size_t i = 0; i < papers.size(); ++i) {
            // Marks the surface's current size. This writes no option, and if the size is not
            // offered the list stays without a selection.
            if (papers[i].Data == m_vp.PaperSize())
                selectIndex(C::cmbPaperSizes, static_cast<int>(i));
        }

        clearItems(C::cmbPaperBins);
        // The first device entry added is the display, so more than one entry means that there is
        // a printer whose bins can be asked for.
        if (control(C::cmbDevice).Items.size() > 1) {
            for (const CodedName& bin : paperBinNames()) {
                if (m_vp.offersPaperBin(bin.Code))
                    addItem(C::cmbPaperBins, std::string(bin.Name), bin.Code);
            }
        }
        // Starts from "(None)" and disabled; the loop below undoes both once it finds the
        // surface's current bin in the list. Without a match the control stays that way.
        setText(C::cmbPaperBins, "(None)");
        setEnabled(C::cmbPaperBins, false);
        const ControlState& bins = control(C::cmbPaperBins);
        for (std::size_t i = 0; i < bins.Items.size(); ++i) {
            if (bins.Items[i].Data == m_vp.PaperBin()) {
                selectIndex(C::cmbPaperBins, static_cast<int>(i));
                setEnabled(C::cmbPaperBins, true);
                break;
            }
        }
        // Another printer may print on both sides again.
        setEnabled(C::optDuplex, true);
    });
}

void frmOptions::SetDevice(const std::string& name) {
    std::string device = name;
    // An empty option falls back to the surface's own device, then to the system's default printer
    // as the catalogue names it.
    if (device.empty()) {
        device = m_vp.Device();
        if (device.empty())
            device = surface::defaultDeviceCatalog()->defaultDeviceName();
    }
    selectBeginning(C::cmbDevice, device);
}

// Only the list is moved. If the stored size is not offered, the first paper is shown while the
// option keeps its code until the user picks a paper.
void frmOptions::SetPaperSize(int code) {
    if (!control(C::cmbPaperSizes).Items.empty())
        selectData(C::cmbPaperSizes, code);
}

void frmOptions::SetPaperBin(int code) {
    if (!control(C::cmbPaperBins).Items.empty())
        selectData(C::cmbPaperBins, code);
}

void frmOptions::SetProcedureSeparator(int code) {
    if (!control(C::cboProcedureSeparator).Items.empty())
        selectData(C::cboProcedureSeparator, code);
}

void frmOptions::SetPageBorder(int index) {
    // The option holds the position in the list itself, so PageBorders must keep its order and
    // cmbBorders must stay unsorted.
    if (index >= 0 && index < static_cast<int>(control(C::cmbBorders).Items.size()))
        selectIndex(C::cmbBorders, index);
}

void frmOptions::ShowOptions() {
    const options::clsOptions& o = opts();
    // Each group of controls is filled in a step of its own, so an error in one does not keep the
    // later ones from being shown.
    const auto step = [](auto&& body) { platform::ignoringErrors(body); };
    const auto inRange = [](int value, int first, int last, int otherwise) {
        return value >= first && value <= last ? value : otherwise;
    };
    step([&] { SetDevice(std::string(platform::trim(o.Device))); });
    step([&] { SetPaperBin(o.PaperBin); });
    step([&] { setNumber(C::txtcolumns, o.Columns); });
    step([&] { SetPageBorder(o.PageBorder); });
    step([&] { SetPaperSize(o.PaperSize); });
    step([&] { setNumber(C::txtScaleOutput, o.ScaleOutput); });

    // The option stores the quality as a negative number: -3 sets button 3. A positive value such
    // as 600 turns into -600, falls outside 1 to 4 and sets button 4. optionClicked negates the
    // button again when it stores it.
    step([&] { setOption(C::optPrintQuality, inRange(-o.PrintQuality, 1, 4, 4)); });
    step([&] { setOption(C::optLineSpacing, inRange(o.LineSpacing, 1, 4, 1)); });
    step([&] {
        // Anything but 0 or 1 is shown as portrait. One of the two pictures is visible at a time,
        // as in optionClicked.
        setOption(C::optOrientation, inRange(o.PageOrientation, 0, 1, 0));
        const bool landscape = control(C::optOrientation).Index == 1;
        state(C::imgOrientationPortrait).Visible = !landscape;
        changed(C::imgOrientationPortrait);
        state(C::imgOrientationLandscape).Visible = landscape;
        changed(C::imgOrientationLandscape);
    });
    step([&] { setOption(C::optDuplex, inRange(o.Duplex, 1, 3, 3)); });
    step([&] { setOption(C::optPrintProcedureXref, inRange(o.PrintProcedureXref, 0, 2, 2)); });

    step([&] {
        setChecked(C::chkIndentSourceCode, o.IndentSourceCode);
        setChecked(C::chkKeepProcLinesTogether, o.KeepProcLinesTogether);
        setChecked(C::chkSortProceduresByName, o.SortProceduresByName);
        setChecked(C::chkCommentsAlignEOL, o.CommentsAlignEOL);
        setChecked(C::chkPrintLineNumbers, o.PrintLineNumbers);
        setChecked(C::chkPrintTOC, o.PrintToc);
        setChecked(C::chkPrintConnections, o.PrintConnections);
        setChecked(C::chkManualRefresh, o.ManualRefresh);
    });
    step([&] { setOption(C::optCommentIndentStyle, o.CommentsIndentStyle); });
    step([&] { setNumber(C::txtCommentsEOLColumn, o.CommentsAlignEOLColumn); });
    step([&] { setOption(C::optComponentSortOrder, o.ComponentSortOrder); });
    step([&] { SetProcedureSeparator(o.ProcedureSeparator); });
    step([&] { setOption(C::OptResetLineNumbersOn, o.ResetLineNumbersOn); });
    // The same dependency as in checkClicked; setting the box from code does not run that handler,
    // so it is repeated here.
    step([&] { setEnabled(C::fraResetLineNumbers, o.PrintLineNumbers); });
    step([&] { setText(C::txtWatermarkBitmapFile, o.WatermarkBitmapFile); });
    step([&] { setText(C::txtCoversheetFileName, o.CoverSheetFileName); });
    step([&] { setNumber(C::txtTab, o.TabSize); });
    step([&] { setNumber(C::txtLineNumberStep, o.LineNumberStep); });

    step([&] {
        // The tab size and the comment options take effect only with indentation, so they are
        // enabled as chkIndentSourceCode_Click would do it.
        setEnabled(C::txtTab, o.IndentSourceCode);
        setEnabled(C::fraComments, o.IndentSourceCode);
    });
    step([&] {
        const bool inches = o.MeasuringSystem == "in";
        // The positions follow the order in which fillLists adds the two units. Any stored unit
        // other than "in" is shown as centimetres.
        selectIndex(C::cboMeasuringSystem, inches ? 0 : 1);
        const double maximum = inches ? MarginMaximumInches : MarginMaximumCentimetres;
        // The limit depends on the unit, so it replaces the one from the field table; userLeave,
        // userSpin and numericChanged read it from the control's state.
        for (const C field : MarginFields)
            state(field).Maximum = maximum;
        setNumber(C::txtMarginsTop, o.MarginTop);
        setNumber(C::txtMarginsBottom, o.MarginBottom);
        setNumber(C::txtMarginsLeft, o.MarginLeft);
        setNumber(C::txtMarginsRight, o.MarginRight);
    });
    step([&] { setChecked(C::chkMonochromePrinting, o.ColorMode == 1); });
    step([&] {
        for (C list = C::cmbHeaderLeft; list <= C::cmbFooterRight;
             list = static_cast<C>(static_cast<int>(list) + 1))
            setText(list, headerPart(list));
    });
    step([&] {
        // fillLists has selected the first entry of the sorted list, so the font controls show
        // that element.
        if (!control(C::lstFontFor).Items.empty())
            ShowFontsFor(control(C::lstFontFor).Items.front().Text);
    });
    step([&] {
        setChecked(C::chkbmIncludeFormBitmaps, o.bmIncludeFormBitmaps);
        selectBeginning(C::cboBmFileExtensions, o.bmFileExtension);
        // selectBeginning empties the box when no entry matches; this puts the stored extension
        // back, listed or not.
        setText(C::cboBmFileExtensions, o.bmFileExtension);
        setText(C::txtbmformbitmapsdirectory, o.bmDirectory);
        setOption(C::optBmPrintLocation, o.bmPrintLocation != 0 ? 1 : 0);
        // A value outside 0 to 2 sets no button here.
        if (o.bmAlignment >= 0 && o.bmAlignment <= 2)
            setOption(C::optBmAlignment, o.bmAlignment);
    });
    state(C::fraPrintBitmap).Visible = false;
    changed(C::fraPrintBitmap);
}

void frmOptions::ShowFontsFor(const std::string& element) {
    platform::ErrorTrace trace("frmOptions", "ShowFontsFor");
    // While this is up, fontAttributeClicked draws no preview, so a view that answers these
    // changes with events does not cause a redraw for each control.
    m_fillingFontControls = true;
    trace.runVoid([&] {
        const options::clsFont& font = opts().Fonts(element);
        selectBeginning(C::cboFontName, font.Name);
        selectBeginning(C::cboFontSize, std::to_string(font.Size));
        // One element has no colour of its own; for it the colour button and its label are hidden.
        const bool colour = element != ColorlessElement;
        state(C::clrFonts).Visible = colour;
        state(C::lblFontColor).Visible = colour;
        changed(C::lblFontColor);
        state(C::clrFonts).Color = static_cast<std::uint32_t>(font.Color);
        changed(C::clrFonts);
        setChecked(C::chkFontBold, font.Bold);
        setChecked(C::chkFontItalic, font.Italic);
        setChecked(C::chkFontUnderline, font.Underline);
    });
    m_fillingFontControls = false;
}

void frmOptions::ConfigureTabOrder() {
    platform::ignoringErrors([&] {
        // These five belong to every tab, so they are enabled here and appended to the tab's own
        // order below.
        for (const C always : {C::cmbDevice, C::Vp, C::cmdOK, C::cmdCancel, C::tbMain})
            setEnabled(always, true);
        // The two ends come from separate calls, so tabOrder must return the same storage each
        // time, not a fresh container.
        std::vector<OptionsControl> order(tabOrder(m_tab).begin(), tabOrder(m_tab).end());
        order.insert(order.end(), {C::cmbDevice, C::Vp, C::cmdOK, C::cmdCancel, C::tbMain});
        if (!m_view)
            return;
        m_view->setTabOrder(order);
        // An option group comes first only on the Advanced and General tabs: the focus goes to
        // its set button, as everywhere else to the first control.
        const auto first = std::find_if(order.begin(), order.end(), [&](OptionsControl c) {
            return controlInfo(c).Kind != ControlKind::OptionGroup || control(c).Index >= 0;
        });
        m_view->setFocus(first == order.end() ? order.front() : *first);
    });
}

// ---- What the user does -----------------------------------------------------------------------

// While the sample is drawn the window takes no input: what the user did is undone on the screen.
bool frmOptions::refuseInput(OptionsControl c) {
    if (!m_drawing)
        return false;
    changed(c);
    return true;
}

void frmOptions::userSelect(OptionsControl c, int index) {
    if (refuseInput(c))
        return;
    // As in the other user functions, the control's state is set first and the handler called
    // afterwards, because handlers read the new value from the state. The font list allows several
    // selected entries and therefore takes the way through userSelectEntries.
    const ControlKind kind = controlInfo(c).Kind;
    if (kind == ControlKind::OptionGroup) {
        setOption(c, index);
        optionClicked(c);
    } else if (kind == ControlKind::ListBox && c == C::lstFontFor) {
        userSelectEntries(c, {index}, index);
    } else {
        selectIndex(c, index);
        listClicked(c);
    }
}

void frmOptions::userSelectEntries(OptionsControl c, const std::vector<int>& selected, int cursor) {
    if (refuseInput(c))
        return;
    ControlState& list = state(c);
    list.Selected.assign(list.Items.size(), false);
    for (const int index : selected) {
        // Positions outside the list are dropped. The cursor is stored as given; listClicked and
        // elementAtCursor check it before use.
        if (index >= 0 && index < static_cast<int>(list.Items.size()))
            list.Selected[static_cast<std::size_t>(index)] = true;
    }
    list.Index = cursor;
    changed(c);
    listClicked(c);
}

void frmOptions::userCheck(OptionsControl c, bool checked) {
    if (refuseInput(c))
        return;
    setChecked(c, checked);
    checkClicked(c);
}

void frmOptions::userType(OptionsControl c, const std::string& text) {
    if (refuseInput(c))
        return;
    setText(c, text);
    textChanged(c);
}

void frmOptions::userClick(OptionsControl c) {
    // A button holds no value that would have to be put back on the screen, so a click during
    // drawing is simply dropped.
    if (m_drawing)
        return;
    buttonClicked(c);
}

void frmOptions::userChooseColor(std::uint32_t color) {
    if (refuseInput(C::clrFonts))
        return;
    state(C::clrFonts).Color = color;
    changed(C::clrFonts);
    // The control takes the colour during loading too, but the option is left alone.
    if (m_loading)
        return;
    platform::ErrorTrace trace("frmOptions", "clrFonts_Click");
    trace.runVoid([&] {
        const std::string element = elementAtCursor();
        if (element.empty())
            return;
        opts().Fonts(element).Color = static_cast<std::int32_t>(color);
        UpdatePreview(false);
    });
}

bool frmOptions::userLeave(OptionsControl c) {
    const NumericFieldInfo* field = numericField(c);
    // The result says whether the focus may leave; a control that is not numeric can be left at
    // any time.
    if (!field)
        return true;
    const std::optional<double> value = parseNumber(control(c).Text);
    // Checked against the control's own limits and not the table's, since a margin's maximum
    // changes with the unit.
    if (!value || *value < control(c).Minimum || *value > control(c).Maximum) {
        // The field goes back to the number its option kept.
        if (m_view)
            m_view->beep();
        // With limits of 1 to 99, typing 1, 12 and 129 stores 1 and then 12; 129 is refused, so 12
        // returns to the field.
        setNumber(c, numericOption(c));
        state(c).Changed = false;
        return false;
    }
    numericLostFocus(c);
    return true;
}

void frmOptions::userSpin(OptionsControl c, bool up) {
    const NumericFieldInfo* field = numericField(c);
    if (!field || m_loading || refuseInput(c))
        return;
    const std::optional<double> value = parseNumber(control(c).Text);
    if (!value) {
        if (m_view) {
            m_view->beep();
            m_view->setFocus(c);
        }
        return;
    }
    const double next = *value + (up ? field->Increment : -field->Increment);
    // Only the limit in the direction of the step is tested, and landing exactly on it counts as a
    // normal step.
    const double limit = up ? control(c).Maximum : control(c).Minimum;
    // Rounded to the field's decimals, so 0.01 steps add up to whole hundredths.
    const double rounded =
        std::round(next * std::pow(10, field->Decimals)) / std::pow(10, field->Decimals);
    if (up ? rounded <= limit : rounded >= limit) {
        setNumber(c, rounded);
        // Stores the number first and then redraws at once, as if the field had been left;
        // numericLostFocus draws nothing for the output scale.
        numericChanged(c);
        numericLostFocus(c);
    } else {
        if (m_view)
            m_view->beep();
        // A step beyond the limit ends on the limit. The value is stored, but the field stays
        // marked as changed, so the sample follows when the field is left.
        setNumber(c, limit);
        numericChanged(c);
    }
}

void frmOptions::userSelectTab(int tab) {
    if (tab < 0 || tab >= TabCount)
        return;
    m_tab = tab;
    ConfigureTabOrder();
    // The font controls act on the selected elements, so there has to be at least one when the tab
    // with the font list opens.
    if (tab == 1) {
        const std::vector<bool>& selected = control(C::lstFontFor).Selected;
        if (std::none_of(selected.begin(), selected.end(), [](bool on) { return on; }))
            selectIndex(C::lstFontFor, 0);
    }
}

// ---- Event handlers ---------------------------------------------------------------------------

void frmOptions::listClicked(OptionsControl c) {
    if (m_loading)
        return;
    platform::ErrorTrace trace("frmOptions", "listClicked");
    trace.runVoid([&] {
        options::clsOptions& o = opts();
        const ControlState& list = control(c);
        // Lists whose option is a code use the item's data; without a current entry the code is 0.
        const int data = list.Index >= 0 && list.Index < static_cast<int>(list.Items.size())
                             ? list.Items[static_cast<std::size_t>(list.Index)].Data
                             : 0;
        switch (c) {
        case C::cmbDevice:
            cmbDevice_Click();
            return;
        case C::cmbPaperSizes:
            o.PaperSize = data;
            UpdatePreview(false);
            return;
        case C::cmbPaperBins:
            o.PaperBin = data;
            return;
        case C::cmbBorders:
            // Stored by position, unlike the paper size, which is stored by code.
            o.PageBorder = list.Index;
            UpdatePreview(false);
            return;
        case C::cboMeasuringSystem:
            cboMeasuringSystem_Click();
            return;
        case C::lstFontFor:
            lstFontFor_Click();
            return;
        case C::cboFontName:
        case C::cboFontSize:
            fontAttributeClicked(c);
            return;
        case C::cboProcedureSeparator:
            o.ProcedureSeparator = data;
            UpdatePreview(false);
            return;
        case C::cboBmFileExtensions:
            o.bmFileExtension = list.Text;
            return;
        default:
            if (isHeaderList(c))
                headerPart(c) = list.Text;
            return;
        }
    });
}

void frmOptions::optionClicked(OptionsControl c) {
    // The orientation's picture follows its button while loading too.
    if (m_loading && c != C::optOrientation)
        return;
    platform::ErrorTrace trace("frmOptions", "optionClicked");
    trace.runVoid([&] {
        options::clsOptions& o = opts();
        const int index = control(c).Index;
        switch (c) {
        case C::optOrientation: {
            o.PageOrientation = index;
            state(C::imgOrientationLandscape).Visible = index == 1;
            changed(C::imgOrientationLandscape);
            state(C::imgOrientationPortrait).Visible = index != 1;
            changed(C::imgOrientationPortrait);
            UpdatePreview(false);
            return;
        }
        case C::optPrintQuality:
            // Negated on the way in: button 4 is stored as -4.
            o.PrintQuality = -index;
            UpdatePreview(false);
            return;
        case C::optLineSpacing:
            o.LineSpacing = index;
            UpdatePreview(false);
            return;
        // Has a handler of its own because the printer may refuse the mode.
        case C::optDuplex:
            optDuplex_Click();
            return;
        case C::optPrintProcedureXref:
            o.PrintProcedureXref = index;
            return;
        case C::OptResetLineNumbersOn:
            o.ResetLineNumbersOn = index;
            UpdatePreview(false);
            return;
        case C::optCommentIndentStyle:
            o.CommentsIndentStyle = index;
            UpdatePreview(false);
            return;
        case C::optComponentSortOrder:
            o.ComponentSortOrder = index == 2 ? options::SORT_COMPONENTS_BY_FILENAME
                                              : options::SORT_COMPONENTS_BY_NAME;
            return;
        case C::optBmAlignment:
            o.bmAlignment = index;
            return;
        case C::optBmPrintLocation:
            o.bmPrintLocation = index;
            return;
        default:
            return;
        }
    });
}

void frmOptions::checkClicked(OptionsControl c) {
    if (m_loading)
        return;
    platform::ErrorTrace trace("frmOptions", "checkClicked");
    trace.runVoid([&] {
        const bool checked = control(c).Checked;
        switch (c) {
        case C::chkFontBold:
        case C::chkFontItalic:
        case C::chkFontUnderline:
            fontAttributeClicked(c);
            return;
        case C::chkMonochromePrinting:
            // 1 is monochrome and 2 is colour; ShowOptions ticks the box only for 1.
            opts().ColorMode = checked ? 1 : 2;
            UpdatePreview(false);
            return;
        case C::chkPrintLineNumbers:
            opts().PrintLineNumbers = checked;
            setEnabled(C::fraResetLineNumbers, checked);
            UpdatePreview(false);
            return;
        case C::chkPrintConnections:
            chkPrintConnections_Click();
            return;
        case C::chkIndentSourceCode:
            chkIndentSourceCode_Click();
            return;
        case C::chkCommentsAlignEOL:
            opts().CommentsAlignEOL = checked;
            UpdatePreview(false);
            return;
        default:
            // The remaining boxes write a single option and do not redraw the sample.
            if (bool* option = checkOption(c))
                *option = checked;
            return;
        }
    });
}

void frmOptions::buttonClicked(OptionsControl c) {
    if (m_loading)
        return;
    switch (c) {
    case C::cmdResetDefaultFonts:
        cmdResetDefaultFonts_Click();
        return;
    case C::cmdWatermarkBitmapFile:
        chooseFile(C::txtWatermarkBitmapFile, WatermarkFilter);
        return;
    case C::cmdCoversheetFileName:
        chooseFile(C::txtCoversheetFileName, CoverSheetFilter);
        return;
    case C::cmdbmFormBitmapDirectory:
        cmdbmFormBitmapDirectory_Click();
        return;
    case C::cmdUp:
        moveProcessingOrderEntry(-1);
        return;
    case C::cmdDown:
        moveProcessingOrderEntry(1);
        return;
    case C::cmdRefresh:
        // The button and Form_Load pass true; the handlers of single options pass false.
        UpdatePreview(true);
        return;
    case C::cmdOK:
        cmdOk_Click();
        return;
    case C::cmdCancel:
        cmdCancel_Click();
        return;
    default:
        return;
    }
}

void frmOptions::textChanged(OptionsControl c) {
    // Comes before the loading check, because numericChanged has its own rule for loading: the
    // output scale is taken even then.
    if (numericField(c)) {
        numericChanged(c);
        return;
    }
    if (m_loading)
        return;
    platform::ErrorTrace trace("frmOptions", "textChanged");
    trace.runVoid([&] {
        options::clsOptions& o = opts();
        const std::string& text = control(c).Text;
        if (c == C::txtWatermarkBitmapFile)
            o.WatermarkBitmapFile = text;
        else if (c == C::txtCoversheetFileName)
            o.CoverSheetFileName = text;
        else if (c == C::txtbmformbitmapsdirectory)
            o.bmDirectory = text;
        else if (c == C::cboBmFileExtensions)
            o.bmFileExtension = text;
        else if (isHeaderList(c))
            headerPart(c) = text;
    });
}

void frmOptions::fontAttributeClicked(OptionsControl c) {
    // Writes only the attribute that was changed, to every selected element, so elements selected
    // together keep their differences in the others.
    for (const std::string& element : selectedElements()) {
        options::clsFont& font = opts().Fonts(element);
        switch (c) {
        case C::cboFontName:
            // The box is empty when the element's font was not found in the list; the stored name
            // must survive that.
            if (!control(c).Text.empty())
                font.Name = control(c).Text;
            break;
        case C::cboFontSize:
            // The size is cut to a whole number, so 10.5 becomes 10. Text that is no number leaves
            // the size alone.
            if (const std::optional<double> size = parseNumber(control(c).Text))
                font.Size = static_cast<std::int16_t>(*size);
            break;
        case C::chkFontBold:
            font.Bold = control(c).Checked;
            break;
        case C::chkFontItalic:
            font.Italic = control(c).Checked;
            break;
        default:
            font.Underline = control(c).Checked;
            break;
        }
    }
    if (!m_fillingFontControls)
        UpdatePreview(false);
}

void frmOptions::cmbDevice_Click() {
    const std::string& device = control(C::cmbDevice).Text;
    opts().Device = device;
    // The paper lists follow the chosen printer at once, not at the next sample.
    if (device == DisplayDevice || !m_vp.setDevice(device)) {
        m_vp.clearError();
        m_vp.setDevice({});
    }
    // Asks the surface which papers and bins it offers, so the device must be set before.
    DeviceChanged();
    UpdatePreview(false);
}

void frmOptions::cboMeasuringSystem_Click() {
    options::clsOptions& o = opts();
    const std::string unit = control(C::cboMeasuringSystem).Text == Inches ? "in" : "cm";
    // Picking the unit already in use must not convert the margins a second time.
    if (unit == o.MeasuringSystem)
        return;
    // Needs the old unit, so it runs before the option changes. The loop then reads the margins
    // back from the fields, so that the options hold exactly the rounded numbers on display.
    ConvertMargins(o.MeasuringSystem);
    for (const C field : MarginFields) {
        if (const std::optional<double> value = parseNumber(control(field).Text))
            marginOption(field) = *value;
    }
    o.MeasuringSystem = unit;
    UpdatePreview(false);
}

void frmOptions::ConvertMargins(const std::string& oldMeasuringSystem) {
    double factor = 0;
    double maximum = 0;
    if (oldMeasuringSystem == "cm") {
        factor = 0.394;
        maximum = MarginMaximumInches;
    } else if (oldMeasuringSystem == "in") {
        factor = 2.54;
        maximum = MarginMaximumCentimetres;
    } else {
        // A unit other than "cm" or "in" leaves the fields and their limits untouched.
        return;
    }
    for (const C field : MarginFields) {
        state(field).Maximum = maximum;
        const double value = parseNumber(control(field).Text).value_or(0) * factor;
        // Rounded to hundredths and held to the new maximum: 2 cm times 0.394 is 0.788 and becomes
        // 0.79 inches; 1 inch becomes 2.54 cm. A field that holds no number counts as 0.
        setNumber(field, std::min(std::round(value * 100) / 100, maximum));
    }
}

void frmOptions::lstFontFor_Click() {
    const std::vector<std::string> elements = selectedElements();
    // Several elements have no common font to show, so the controls then keep what they display.
    if (elements.size() == 1)
        ShowFontsFor(elements.front());
}

void frmOptions::optDuplex_Click() {
    const int duplex = control(C::optDuplex).Index;
    if (m_vp.Duplex() != duplex) {
        // Cleared first, so that the code read below belongs to this request.
        m_vp.clearError();
        m_vp.setDuplex(duplex);
        if (m_vp.ErrorCode() == surface::SurfaceError::NotSupported) {
            m_vp.clearError();
            // A printer that cannot do this loses the set button and has the whole group disabled;
            // DeviceChanged enables it again when another device is chosen.
            setOption(C::optDuplex, -1);
            setEnabled(C::optDuplex, false);
        }
    }
    opts().Duplex = duplex;
    UpdatePreview(false);
}

void frmOptions::chkPrintConnections_Click() {
    const bool checked = control(C::chkPrintConnections).Checked;
    opts().PrintConnections = checked;
    // Connection lines require indented code, so ticking this box ticks the other too. setChecked
    // runs no handler, hence the direct call, which enables the dependent fields and redraws.
    // Unticking leaves the indentation as it is.
    if (checked) {
        opts().IndentSourceCode = true;
        setChecked(C::chkIndentSourceCode, true);
        chkIndentSourceCode_Click();
    }
}

void frmOptions::chkIndentSourceCode_Click() {
    const bool checked = control(C::chkIndentSourceCode).Checked;
    opts().IndentSourceCode = checked;
    setEnabled(C::txtTab, checked);
    setEnabled(C::fraComments, checked);
    UpdatePreview(false);
}

void frmOptions::cmdResetDefaultFonts_Click() {
    platform::ErrorTrace trace("frmOptions", "cmdResetDefaultFonts_Click");
    trace.runVoid([&] {
        platform::MessageBoxRequest question;
        question.Text = ResetFontsQuestion;
        question.Title = std::string(platform::ApplicationTitle);
        question.Icon = platform::MessageIcon::Question;
        question.Buttons = platform::MessageButtons::YesNo;
        if (platform::userInterface().messageBox(question) != platform::MessageResult::Yes)
            return;
        opts().ResetFontDefaults();
        // The font controls show one element, so with none or several selected the first entry is
        // taken before they are filled again.
        if (selectedElements().size() != 1)
            selectIndex(C::lstFontFor, 0);
        ShowFontsFor(elementAtCursor());
        UpdatePreview(false);
    });
}

// A cancelled dialog keeps the name the box held: cancelling must not lose a setting.
void frmOptions::chooseFile(OptionsControl textBox, const char* filter) {
    platform::clsOpenSave dialog;
    dialog.CancelError = true;
    dialog.Flags = platform::FlagHideReadOnly;
    dialog.setFilter(filter);
    dialog.FilterIndex = 2;
    dialog.Filename = control(textBox).Text;
    if (m_view)
        dialog.hWnd = m_view->windowId();
    try {
        dialog.ShowOpen();
    } catch (const quillon::Error& e) {
        // CancelError makes a cancelled dialog arrive here as an error too. It leaves the box
        // alone, while any other error empties it.
        if (e.number() != platform::clsOpenSave::ErrCancel)
            userType(textBox, std::string());
        return;
    }
    // Goes through userType, so the chosen name reaches the option in the same way as a typed one.
    userType(textBox, dialog.Filename);
}

void frmOptions::cmdbmFormBitmapDirectory_Click() {
    platform::ErrorTrace trace("frmOptions", "cmdbmFormBitmapDirectory_Click");
    trace.runVoid([&] {
        const std::optional<std::string> folder = platform::userInterface().folderDialog(
            BitmapFolderTitle, control(C::txtbmformbitmapsdirectory).Text);
        // No folder and a blank one are treated alike: the box keeps its text.
        const std::string chosen = folder ? std::string(platform::trim(*folder)) : std::string();
        if (!chosen.empty())
            userType(C::txtbmformbitmapsdirectory, chosen);
    });
}

void frmOptions::moveProcessingOrderEntry(int step) {
    platform::ignoringErrors([&] {
        ControlState& list = state(C::lstComponentSortOrder);
        const int from = list.Index;
        const int to = from + step;
        // Without a current entry, or at either end of the list, nothing moves.
        if (from < 0 || to < 0 || to >= static_cast<int>(list.Items.size()))
            return;
        std::swap(list.Items[static_cast<std::size_t>(from)],
                  list.Items[static_cast<std::size_t>(to)]);
        // The cursor goes with the entry: in A, B, C moving B up gives B, A, C with index 0, so
        // pressing again acts on the same entry. The option is written only by cmdOk_Click.
        selectIndex(C::lstComponentSortOrder, to);
    });
}

void frmOptions::cmdOk_Click() {
    platform::ErrorTrace trace("frmOptions", "cmdOk_Click");
    trace.runVoid([&] {
        options::clsOptions& o = opts();
        std::string order;
        for (const ListItem& kind : control(C::lstComponentSortOrder).Items) {
            if (platform::trim(kind.Text).empty())
                continue;
            // Puts separators between entries only, so an order loaded as "a;;b" is saved as
            // "a;b".
            if (!order.empty())
                order += ';';
            order += kind.Text;
        }
        o.ComponentProcessingOrder = order;
        o.Device = control(C::cmbDevice).Text;
        trace.Checkpoint("Calling SaveOptions");
        o.SaveOptions();
        // Follows the saving, so the dialog stays open if SaveOptions throws.
        Hide();
    });
}

void frmOptions::cmdCancel_Click() {
    // Hides without unloading, so the form object and its control state remain for the next time
    // it is shown.
    Hide();
}

// ---- Numeric fields ---------------------------------------------------------------------------

// Only numbers within the field's limits reach the option: the field keeps the focus until it
// holds one, and the last number it took is what the option keeps meanwhile.
void frmOptions::numericChanged(OptionsControl c) {
    const bool scale = c == C::txtScaleOutput;
    if (m_loading && !scale)
        return;
    ControlState& field = state(c);
    // Marks that the sample is out of date; numericLostFocus redraws when the field is left. The
    // output scale is never marked, so changing it draws no sample.
    if (!scale)
        field.Changed = true;
    const std::optional<double> value = parseNumber(field.Text);
    if (!value || *value < field.Minimum || *value > field.Maximum)
        return;
    options::clsOptions& o = opts();
    // Rounds halves away from zero, so 2.5 columns become 3. Margins do not use this and keep
    // their fraction.
    const auto whole = static_cast<std::int32_t>(std::lround(*value));
    switch (c) {
    case C::txtcolumns:
        o.Columns = whole;
        break;
    case C::txtLineNumberStep:
        o.LineNumberStep = static_cast<std::int16_t>(whole);
        break;
    case C::txtTab:
        o.TabSize = whole;
        break;
    case C::txtCommentsEOLColumn:
        o.CommentsAlignEOLColumn = whole;
        break;
    case C::txtScaleOutput:
        o.ScaleOutput = whole;
        break;
    default:
        if (isMargin(c))
            marginOption(c) = *value;
        break;
    }
}

double frmOptions::numericOption(OptionsControl c) const {
    const options::clsOptions& o = opts();
    switch (c) {
    case C::txtcolumns:
        return o.Columns;
    case C::txtLineNumberStep:
        return o.LineNumberStep;
    case C::txtTab:
        return o.TabSize;
    case C::txtCommentsEOLColumn:
        return o.CommentsAlignEOLColumn;
    case C::txtScaleOutput:
        return o.ScaleOutput;
    default:
        return marginOption(c);
    }
}

void frmOptions::numericLostFocus(OptionsControl c) {
    ControlState& field = state(c);
    // Leaving a field that was not edited costs no redraw.
    if (c == C::txtScaleOutput || !field.Changed || !parseNumber(field.Text))
        return;
    field.Changed = false;
    UpdatePreview(false);
}

// ---- The dialog of this process -----------------------------------------------------------------

namespace {

// The one holder that optionsDialog and releaseOptionsDialog share; it starts out empty, so
// releasing a dialog that was never used does not create one.
std::unique_ptr<frmOptions>& dialogInstance() {
    static std::unique_ptr<frmOptions> dialog;
    return dialog;
}

} // namespace

frmOptions& optionsDialog() {
    std::unique_ptr<frmOptions>& dialog = dialogInstance();
    if (!dialog)
        dialog = std::make_unique<frmOptions>();
    return *dialog;
}

void releaseOptionsDialog() {
    std::unique_ptr<frmOptions>& dialog = dialogInstance();
    if (dialog)
        dialog->unload();
    dialog.reset();
}

bool ShowOptionsDialog(platform::Window* owner, std::string_view busyEnding) {
    if (refuseWhileBusy(busyEnding))
        return false;
    frmOptions& dialog = optionsDialog();
    // A loaded dialog does not fill its lists again when shown, so a changed host is picked up
    // here; otherwise fillLists does it during loading.
    if (dialog.isLoaded())
        dialog.fillHeaderLists();
    dialog.Show(owner);
    dialog.bringToForeground();
    return true;
}

} // namespace quillon::jobs
