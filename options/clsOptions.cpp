#include "options/clsOptions.h"

#include "options/OptionTable.h"
#include "options/basRegistry.h"
#include "options/frmValidation.h"
#include "options/registry/Registry.h"
#include "options/registry/Regtools.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"

namespace quillon::options {

namespace {

constexpr std::int32_t rgb(int red, int green, int blue) {
    return red | (green << 8) | (blue << 16);
}

struct ScreenSize {
    int Width = 1024 * 15;
    int Height = 768 * 15;
};

int& systemPaper() {
    static int code = 1;
    return code;
}

ScreenSize& screen() {
    static ScreenSize size;
    return size;
}

std::string fontsKey() {
    return std::string(ProgramKey) + "Fonts";
}

std::string headerKey(const char* key) {
    return std::string(ProgramKey) + key;
}

// A stored value that cannot be read (a word where a number belongs) leaves its option at the
// default and is noted; the others are read all the same, so one bad value spoils nothing else.
void loadGroup(clsOptions& options, OptionGroup group) {
    const std::string key = groupKey(group);
    for (const OptionSpec& row : optionTable()) {
        if (row.Group != group)
            continue;
        const OptionValue stored = ReadOption(key, row.LoadName, defaultValue(row));
        try {
            setOptionValue(options, row, stored);
        } catch (const Error&) {
            setOptionValue(options, row, defaultValue(row));
            const char* subKey = groupSubKey(group);
            options.UnreadableValues.push_back(
                (*subKey ? std::string(subKey) + "\\" : std::string()) + row.SaveName + " = '" +
                toText(stored) + "'");
        }
    }
}

bool saveGroup(const clsOptions& options, OptionGroup group) {
    const std::string key = groupKey(group);
    bool allWritten = true;
    for (const OptionSpec& row : optionTable()) {
        if (row.Group == group)
            allWritten = SaveOption(key, row.SaveName, optionValue(options, row)) && allWritten;
    }
    return allWritten;
}

} // namespace

const std::vector<FontElement>& fontElements() {
    // clang-format off
    static const std::vector<FontElement> elements = {
        // Element                  Face               Colour                Bold   Italic Underline Dialog
        {"Identifier Text",        "Courier New",     rgb(0, 0, 128),       false, false, false,    true},
        {"Line Number",            "Courier New",     rgb(128, 128, 128),   false, false, false,    true},
        {"Comment Text",           "Courier New",     rgb(0, 128, 0),       false, true,  false,    true},
        {"Page Header Text",       "Times New Roman", rgb(128, 0, 0),       true,  false, false,    true},
        {"Keyword Text",           "Courier New",     rgb(255, 0, 0),       false, false, false,    true},
        {"String Text",            "Courier New",     rgb(0, 0, 255),       false, false, false,    true},
        {"Constant Text",          "Courier New",     rgb(0, 128, 128),     false, false, false,    true},
        {"Project Information",    "Courier New",     rgb(0, 0, 255),       false, false, false,    false},
        {"Procedure Header Text",  "Times New Roman", rgb(0, 128, 128),     true,  false, false,    true},
        {"Default",                "Courier New",     rgb(0, 0, 128),       false, false, false,    false},
        {"TOC",                    "Courier New",     rgb(0, 0, 128),       false, false, false,    false},
    };
    // clang-format on
    return elements;
}

const std::vector<const char*>& savedFontElements() {
    static const std::vector<const char*> elements = {"Identifier Text", "Comment Text",
                                                      "Line Number",     "Page Header Text",
                                                      "Keyword Text",    "Procedure Header Text",
                                                      "String Text",     "Constant Text",
                                                      "Default",         "TOC"};
    return elements;
}

void setScreenSizeInTwips(int width, int height) {
    screen() = {width, height};
}

void setSystemPaperSize(int windowsPaperCode) {
    systemPaper() = windowsPaperCode;
}

int systemPaperSize() {
    return systemPaper();
}

std::string defaultPreviewWindowCoordinates() {
    return "0,0," + formatDouble(0.9 * screen().Height) + "," + formatDouble(0.9 * screen().Width);
}

clsOptions& sharedOptions() {
    static clsOptions options;
    return options;
}

bool loadOptions() {
    return sharedOptions().LoadOptions();
}

bool readTraceOption() {
    return toBoolean(ReadOption(ProgramKey, "Trace", false));
}

bool clsOptions::LoadOptions() {
    platform::ErrorTrace trace("clsOptions", "LoadOptions");
    // A hive that cannot be used is told once for the whole load, not once per value.
    const RegistryReportScope reports;
    return trace.runVoid([&] {
        trace.Checkpoint("Read options");
        UnreadableValues.clear();
        {
            // Every read first proves a hive writable with a change it takes back: one commit for
            // the lot instead of two for each of the hundreds of values.
            registry::ChangeBatch batch;
            loadGroup(*this, OptionGroup::ProgramKey);
            if (PrintConnections)
                IndentSourceCode = true;
            loadGroup(*this, OptionGroup::ProgramKeyLate);
            loadGroup(*this, OptionGroup::Margins);

            HeaderCodes.Clear();
            trace.Checkpoint("Add header codes");
            AddHeader(HeaderCodesKey, "{Component Name}", "{Blank}", "{Blank}");
            trace.Checkpoint("Add footer codes");
            AddHeader(FooterCodesKey, "{Blank}", "{Page Number}", "{Datetime}");
            clsHeaderCode& header = HeaderCodes(HeaderCodesKey);
            header.Left = toText(ReadOption(headerKey(HeaderCodesKey), "Left", header.Left));
            header.Centre = toText(ReadOption(headerKey(HeaderCodesKey), "Center", header.Centre));
            header.Right = toText(ReadOption(headerKey(HeaderCodesKey), "Right", header.Right));
            trace.Checkpoint("Get Footer codes object");
            clsHeaderCode& footer = HeaderCodes(FooterCodesKey);
            footer.Left = toText(ReadOption(headerKey(FooterCodesKey), "Left", footer.Left));
            footer.Centre = toText(ReadOption(headerKey(FooterCodesKey), "Center", footer.Centre));
            footer.Right = toText(ReadOption(headerKey(FooterCodesKey), "Right", footer.Right));

            trace.Checkpoint("Read fonts");
            for (const FontElement& font : fontElements())
                ReadFont(fontsKey(), font.Element, font.Name, DefaultFontSize, font.Color,
                         font.Bold, font.Italic, font.Underline);

            trace.Checkpoint("Read form bitmaps, toolbar and main window options");
            loadGroup(*this, OptionGroup::FormBitmaps);
            loadGroup(*this, OptionGroup::Toolbar);
            loadGroup(*this, OptionGroup::MainWindow);
        }

        trace.Checkpoint("Validate options");
        ValidateOptions();
    });
}

bool clsOptions::SaveOptions() {
    platform::ErrorTrace trace("clsOptions", "SaveOptions");
    const RegistryReportScope reports;
    bool allWritten = true;
    const bool completed = trace.runVoid([&] {
        trace.Checkpoint("Validate Options ");
        ValidateOptions();

        trace.Checkpoint("Save options");
        for (const OptionSpec* row : programKeySaveOrder())
            allWritten =
                SaveOption(ProgramKey, row->SaveName, optionValue(*this, *row)) && allWritten;
        allWritten = saveGroup(*this, OptionGroup::Margins) && allWritten;

        if (HeaderCodes.Count() > 0) {
            trace.Checkpoint("Save header and footer codes");
            for (const char* key : {HeaderCodesKey, FooterCodesKey}) {
                const clsHeaderCode& code = HeaderCodes(key);
                allWritten = SaveOption(headerKey(key), "Left", code.Left) && allWritten;
                allWritten = SaveOption(headerKey(key), "Center", code.Centre) && allWritten;
                allWritten = SaveOption(headerKey(key), "Right", code.Right) && allWritten;
            }
        }
        for (const char* element : savedFontElements())
            allWritten = SaveFont(fontsKey(), element) && allWritten;

        trace.Checkpoint("Save form bitmaps, toolbar and main window options");
        allWritten = saveGroup(*this, OptionGroup::FormBitmaps) && allWritten;
        allWritten = saveGroup(*this, OptionGroup::Toolbar) && allWritten;
        allWritten = saveGroup(*this, OptionGroup::MainWindow) && allWritten;
    });
    return completed && allWritten;
}

bool clsOptions::ValidateOptions() {
    platform::ErrorTrace trace("clsOptions", "ValidateOptions");
    return trace.runVoid([&] {
        trace.Checkpoint("Validate printer options");
        {
            frmValidation validation;
            validation.ValidatePrinterOptions(*this);
        }
        if (PrintConnections) {
            trace.Checkpoint("Connections need indenting");
            IndentSourceCode = true;
            if (TabSize <= 0)
                TabSize = 3;
        }
        if (LineNumberStep < 0)
            LineNumberStep = 1;
    });
}

void clsOptions::ResetFontDefaults() {
    // A failed delete leaves stored fonts behind; the defaults are applied all the same.
    platform::ignoringErrors([] {
        SelectRegistryRoot();
        registry::regtools().DeleteKey(RegistryHive(), fontsKey(), "");
    });
    for (const FontElement& font : fontElements())
        ReadFont(fontsKey(), font.Element, font.Name, DefaultFontSize, font.Color, font.Bold,
                 font.Italic, font.Underline);
}

bool clsOptions::AddHeader(const std::string& key, const std::string& left,
                           const std::string& centre, const std::string& right) {
    platform::ErrorTrace trace("clsOptions", "AddHeader");
    return trace.runVoid([&] { HeaderCodes.Add(key, clsHeaderCode{left, centre, right}); });
}

void clsOptions::ReadFont(const std::string& keyPath, const std::string& element,
                          const std::string& defaultName, std::int16_t defaultSize,
                          std::int32_t defaultColor, bool defaultBold, bool defaultItalic,
                          bool defaultUnderline) {
    platform::ErrorTrace trace("clsOptions", "ReadFont");
    const std::string key = keyPath + "\\" + element;
    clsFont* font = Fonts.find(element);
    platform::ignoringErrors([&] {
        if (!font)
            font = &Fonts.Add(element);
    });
    if (!font)
        return;
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Name option for " + element);
        font->Name = toText(ReadOption(key, "Name", defaultName));
    });
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Size option for " + element);
        font->Size = toInt16(ReadOption(key, "Size", defaultSize));
    });
    if (font->Size <= 0 || font->Size >= 72)
        font->Size = DefaultFontSize;
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Color option for " + element);
        font->Color = toInt32(ReadOption(key, "Color", defaultColor));
    });
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Bold option for " + element);
        font->Bold = toBoolean(ReadOption(key, "Bold", defaultBold));
    });
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Italic option for " + element);
        font->Italic = toBoolean(ReadOption(key, "Italic", defaultItalic));
    });
    platform::ignoringErrors([&] {
        trace.Checkpoint("Read font Underline option for " + element);
        font->Underline = toBoolean(ReadOption(key, "Underline", defaultUnderline));
    });
}

bool clsOptions::SaveFont(const std::string& keyPath, const std::string& element) {
    if (Fonts.Count() == 0)
        return true;
    platform::ErrorTrace trace("clsOptions", "SaveFont");
    bool allWritten = true;
    const bool completed = trace.runVoid([&] {
        trace.Checkpoint("Get Fonts object for " + element);
        const clsFont& font = Fonts(element);
        const std::string key = keyPath + "\\" + element;
        allWritten = SaveOption(key, "Name", font.Name) && allWritten;
        allWritten = SaveOption(key, "Size", font.Size) && allWritten;
        allWritten = SaveOption(key, "Color", font.Color) && allWritten;
        allWritten = SaveOption(key, "Bold", font.Bold) && allWritten;
        allWritten = SaveOption(key, "Italic", font.Italic) && allWritten;
        allWritten = SaveOption(key, "Underline", font.Underline) && allWritten;
    });
    return completed && allWritten;
}

} // namespace quillon::options
