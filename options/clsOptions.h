#pragma once

#include "options/KeyedCollection.h"
#include "options/clsFont.h"
#include "options/clsHeaderCode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::options {

inline constexpr std::int32_t SORT_COMPONENTS_BY_NAME = 1;
inline constexpr std::int32_t SORT_COMPONENTS_BY_FILENAME = 2;
inline constexpr std::int32_t pxa_NEVER = 0;
inline constexpr std::int32_t pxa_AFTER_COMPONENT = 1;
inline constexpr std::int32_t pxa_AFTER_PROJECT = 2;

// The font elements and their default fonts, in the order they are loaded.
struct FontElement {
    const char* Element;
    const char* Name;
    std::int32_t Color; // Windows colour value
    bool Bold;
    bool Italic;
    bool Underline;
    bool OfferedInDialog;
};
inline constexpr std::int16_t DefaultFontSize = 8;
const std::vector<FontElement>& fontElements();
// The ten elements that are saved, in the order they are saved ("Project Information" is not).
const std::vector<const char*>& savedFontElements();

inline constexpr const char* HeaderCodesKey = "Header Codes";
inline constexpr const char* FooterCodesKey = "Footer Codes";

// Every setting of the program, shared by all parts of it: one object per process
// (sharedOptions()), read and written directly through its public members. A fresh object holds
// zeros and empty texts; LoadOptions fills it from the registry with the defaults for values not
// stored, SaveOptions writes it back. Both validate first and repair values out of range.
class clsOptions {
public:
    std::int32_t ExportFormat = 0;
    std::string ExportPath;
    std::int32_t ColorMode = 0; // 1 monochrome, 2 colour
    bool ToolbarVisible = false;
    bool IndentSourceCode = false;
    std::int32_t ComponentSortOrder = 0;
    std::int32_t CommentsIndentStyle = 0;
    bool CommentsAlignEOL = false;
    std::int32_t CommentsAlignEOLColumn = 0;
    // A printer name; one blank or an empty text stands for the print surface's current device.
    std::string Device;
    std::int32_t PageBorder = 0;
    std::int32_t Columns = 0;
    std::int32_t PaperSize = 0; // Windows paper-size code
    std::int32_t PageOrientation = 0;
    std::int32_t PrintQuality = 0; // -1 draft to -4 high
    std::int32_t LineSpacing = 0;  // 1 single, 2 one and a half, 3 double, 4 half
    std::int32_t Duplex = 0;
    bool KeepProcLinesTogether = false;
    bool SortProceduresByName = false;
    std::int32_t ScaleOutput = 0; // per cent
    std::int32_t PaperBin = 0;    // Windows paper-bin code
    std::int32_t AlwaysShowCustomWindow = 0;
    std::int32_t PrintProcedureXref = 0;
    bool PrintToc = false;
    std::int32_t TabSize = 0;
    std::int32_t PrintWhat = 0;
    std::string MeasuringSystem; // unit of the margins: "in" or "cm"
    double MarginTop = 0;
    double MarginBottom = 0;
    double MarginLeft = 0;
    double MarginRight = 0;
    std::int32_t ProcedureSeparator = 0;
    // Keys: the font elements.
    KeyedCollection<clsFont> Fonts;
    // Keys: "Header Codes" and "Footer Codes".
    KeyedCollection<clsHeaderCode> HeaderCodes;
    // The stored values the last LoadOptions could not read, "Name = 'text'"; their options
    // keep their defaults.
    std::vector<std::string> UnreadableValues;
    std::int32_t ZoomMode = 0;
    double Zoom = 0; // per cent
    bool PrintLineNumbers = false;
    std::int16_t LineNumberStep = 0;
    std::int32_t ResetLineNumbersOn = 0;
    std::string WatermarkBitmapFile;
    std::string CoverSheetFileName;
    bool PrintConnections = false;
    bool ViewExportedFile = false;
    bool ManualRefresh = false;
    std::int32_t ToolbarPosition = 0;
    std::int32_t ToolbarIndex = 0;
    std::int32_t ToolbarLeft = 0;
    std::int32_t ToolbarTop = 0;
    bool bmIncludeFormBitmaps = false;
    std::string bmDirectory;
    std::string bmFileExtension;
    std::int32_t bmPrintLocation = 0;
    bool bmNewPageAfter = false;
    std::int32_t bmAlignment = 0;
    std::int32_t MainWindowTop = 0;
    std::int32_t MainWindowLeft = 0;
    std::string ComponentProcessingOrder;
    std::string PreviewWindowCoordinates;

    // Fills every option from the registry, then validates. A stored text that is not of the
    // option's type ends the load there with an error report: the options read before keep
    // their new values. False when the load ended early.
    bool LoadOptions();
    // Validates, then writes every stored option. False when the save ended early or a value
    // could not be written.
    bool SaveOptions();
    // Repairs values out of range: printer settings against the default printer, then the rules
    // that tie indenting to connections, and the line number step.
    bool ValidateOptions();
    // Deletes the stored fonts and gives every element its default font again.
    void ResetFontDefaults();
    // Adds a header or footer entry to HeaderCodes.
    bool AddHeader(const std::string& key, const std::string& left, const std::string& centre,
                   const std::string& right);
    // Reads one element's font from the sub-key keyPath\element into Fonts, creating the entry
    // when missing. Each field falls back to its default on its own; a size outside 1 to 71
    // becomes 8.
    void ReadFont(const std::string& keyPath, const std::string& element,
                  const std::string& defaultName, std::int16_t defaultSize,
                  std::int32_t defaultColor, bool defaultBold, bool defaultItalic,
                  bool defaultUnderline);
    // Writes one element's font to keyPath\element; nothing when Fonts is empty.
    bool SaveFont(const std::string& keyPath, const std::string& element);
};

// The options object of this process, created on first use.
clsOptions& sharedOptions();
// What the host entry calls at start-up: LoadOptions on the process's options object.
bool loadOptions();
// What the Access host entry reads first: the registry value "Trace" (default false).
bool readTraceOption();

// The default of PreviewWindowCoordinates depends on the screen: the GUI tells its size in
// twips; until then a screen of 1024 by 768 pixels at 15 twips per pixel is assumed.
void setScreenSizeInTwips(int width, int height);
// The paper (a Windows paper code) used when none is stored: the system's, as the program
// learns it at start-up; Letter until then.
void setSystemPaperSize(int windowsPaperCode);
int systemPaperSize();
std::string defaultPreviewWindowCoordinates();

} // namespace quillon::options
