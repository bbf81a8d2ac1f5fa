#pragma once

#include "surface/ExportFormat.h"

namespace quillon::surface {
class PrintSurface;
}

// Bringing a print surface in line with the options before a document is made on it, and asking
// which pages of a made document to print.
namespace quillon::composition {

// The name of the options dialog's sample surface, which keeps its own zoom.
inline constexpr const char* SampleSurfaceName = "Vp";
// The paper bin a device picks by itself.
inline constexpr int PaperBinAutomatic = 7;

// Asks the user for the pages of the surface's document to print and the number of copies.
// The GUI's print dialog implements it.
class PrintRangeDialog {
public:
    virtual ~PrintRangeDialog() = default;
    // False when cancelled; otherwise the range, with the copies set on the surface (Copies).
    virtual bool askPageRange(surface::PrintSurface& surface, int& firstPage, int& lastPage) = 0;
};

// The dialog GetPrintParameters shows; null (headless) confirms every page and the surface's
// copies. Not owned.
void setPrintRangeDialog(PrintRangeDialog* dialog);

// The export format of the ExportFormat option, which stores its number; a number outside the
// list stays as it is.
surface::ExportFormat exportFormatOption();

// Makes the surface the job's (RunState::PrintSurface) and sets it up from the options: device,
// paper, columns, margins, orientation, line spacing, duplex, quality, zoom (not for the options
// dialog's sample), border, pen, indent, colours, scale, an empty style list, and the paper bin
// (the option's when the device offers it, else automatic). A device the surface does not know
// falls back to its current one. Any other failure is reported and ends the set-up; false then.
bool InitialisePrinter(surface::PrintSurface& surface);
// Asks for the pages and copies to print the job's document with; false when cancelled or
// failed, and the outputs are set only on true. The window handle is not used.
bool GetPrintParameters(long windowHandle, int& firstPage, int& lastPage, int& copies);

} // namespace quillon::composition
