#include "composition/basPrinterInit.h"

#include "composition/CompositionState.h"
#include "options/OptionValue.h"
#include "options/basPrinterSetup.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "surface/Colors.h"
#include "surface/PrintSurface.h"

#include <string>

namespace quillon::composition {
namespace {

// A surface setting the surface refused ends the set-up with its own error.
void require(surface::PrintSurface& surface, bool accepted) {
    if (!accepted)
        raiseError(static_cast<int>(surface.ErrorCode()), surface.ErrorDescription());
}

int lineSpacingPercent(int option) {
    switch (option) {
    case 2:
        return 150;
    case 3:
        return 200;
    case 4:
        return 50;
    default:
        return 100;
    }
}

template <class Enum> Enum inRange(int value, Enum last, Enum fallback) {
    return value >= 0 && value <= static_cast<int>(last) ? static_cast<Enum>(value) : fallback;
}

void setMargins(surface::PrintSurface& surface, const options::clsOptions& options,
                platform::ErrorTrace& trace) {
    const auto twips = [&](double margin) {
        return options::CalculateMarginInTwips(options::formatDouble(margin),
                                               options.MeasuringSystem);
    };
    const std::int32_t bottom = twips(options.MarginBottom);
    trace.Checkpoint("Set MarginBottom = " + std::to_string(bottom));
    surface.setMarginBottom(bottom);
    const std::int32_t left = twips(options.MarginLeft);
    trace.Checkpoint("Set MarginLeft = " + std::to_string(left));
    surface.setMarginLeft(left);
    const std::int32_t right = twips(options.MarginRight);
    trace.Checkpoint("Set MarginRight = " + std::to_string(right));
    surface.setMarginRight(right);
    const std::int32_t top = twips(options.MarginTop);
    trace.Checkpoint("Set MarginTop = " + std::to_string(top));
    surface.setMarginTop(top);
}

void setZoom(surface::PrintSurface& surface, const options::clsOptions& options,
             platform::ErrorTrace& trace) {
    trace.Checkpoint("Set ZoomMax = 100");
    surface.setZoomMax(100);
    trace.Checkpoint("Set ZoomMin = 25");
    surface.setZoomMin(25);
    if (surface.ControlName() == SampleSurfaceName)
        return;
    trace.Checkpoint("Set ZoomMax = 400");
    surface.setZoomMax(400);
    trace.Checkpoint("Set ZoomMin = 25");
    surface.setZoomMin(25);
    trace.Checkpoint("Set Zoom = " + options::formatDouble(options.Zoom));
    surface.setZoom(options.Zoom);
    trace.Checkpoint("Set ZoomMode = " + std::to_string(options.ZoomMode));
    surface.setZoomMode(
        inRange(options.ZoomMode, surface::ZoomFit::Stretch, surface::ZoomFit::Percentage));
}

// Border, pen, paragraph, preview colours and scale.
void setAppearance(surface::PrintSurface& surface, const options::clsOptions& options,
                   platform::ErrorTrace& trace) {
    trace.Checkpoint("Set PageBorder = " + std::to_string(options.PageBorder));
    surface.setPageBorder(
        inRange(options.PageBorder, surface::BorderStyle::All, surface::BorderStyle::TopAndBottom));
    trace.Checkpoint("Set PenWidth = 1");
    surface.setPenWidth(1);
    trace.Checkpoint("Set PenColor = 0");
    surface.setPenColor(0);
    trace.Checkpoint("Set IndentLeft = 0");
    surface.setIndentLeft(0);
    trace.Checkpoint("Set SpaceAfter = 0");
    surface.setSpaceAfter(0);
    trace.Checkpoint("Set BackColor = " + std::to_string(surface::SystemColorWindow));
    surface.setBackColor(surface::SystemColorWindow);
    trace.Checkpoint("Set EmptyColor = " + std::to_string(surface::SystemColorAppWorkspace));
    surface.setEmptyColor(surface::SystemColorAppWorkspace);
    trace.Checkpoint("Set ScaleOutput = " + std::to_string(options.ScaleOutput));
    surface.setScaleOutput(options.ScaleOutput);
}

} // namespace

void setPrintRangeDialog(PrintRangeDialog* dialog) {
    compositionState().RangeDialog = dialog;
}

surface::ExportFormat exportFormatOption() {
    return static_cast<surface::ExportFormat>(options::sharedOptions().ExportFormat);
}

bool InitialisePrinter(surface::PrintSurface& surface) {
    platform::ErrorTrace trace("basPrinterInit", "InitialisePrinter");
    return trace.runVoid([&] {
        const options::clsOptions& options = options::sharedOptions();
        compositionState().PrintSurface = &surface;
        compositionState().CommentContinues = false;

        const std::string device(platform::trim(options.Device));
        trace.Checkpoint("Set Device = " + device);
        if (!surface.setDevice(device)) {
            surface.clearError();
            surface.setDevice({});
        }
        trace.Checkpoint("Set PaperSize = " + std::to_string(options.PaperSize));
        require(surface, surface.setPaperSize(options.PaperSize));
        trace.Checkpoint("Set Columns = " + std::to_string(options.Columns));
        require(surface, surface.setColumns(options.Columns));
        setMargins(surface, options, trace);
        trace.Checkpoint("Set CurrentY = " + options::formatDouble(surface.MarginTop()));
        surface.setCurrentY(surface.MarginTop());
        trace.Checkpoint("Set PageOrientation = " + std::to_string(options.PageOrientation));
        surface.setPageOrientation(options.PageOrientation == 1 ? surface::Orientation::Landscape
                                                                : surface::Orientation::Portrait);
        const int spacing = lineSpacingPercent(options.LineSpacing);
        trace.Checkpoint("Set LineSpacing = " + std::to_string(spacing));
        surface.setLineSpacing(spacing);
        trace.Checkpoint("Set Duplex = " + std::to_string(options.Duplex));
        surface.setDuplex(options.Duplex);
        trace.Checkpoint("Set PrintQuality = " + std::to_string(options.PrintQuality));
        surface.setPrintQuality(options.PrintQuality);
        setZoom(surface, options, trace);
        setAppearance(surface, options, trace);
        trace.Checkpoint("Clear Styles");
        surface.Styles().Clear();
        // The setting that takes 7 here is the paper bin: 7 is the bin the device picks itself,
        // used when the device does not offer the bin the options name.
        const int bin =
            surface.offersPaperBin(options.PaperBin) ? options.PaperBin : PaperBinAutomatic;
        trace.Checkpoint("Set PaperBin = " + std::to_string(bin));
        surface.setPaperBin(bin);
    });
}

bool GetPrintParameters(long windowHandle, int& firstPage, int& lastPage, int& copies) {
    (void)windowHandle;
    platform::ErrorTrace trace("basPrinterInit", "GetPrintParameters");
    return trace.run(
        [&] {
            surface::PrintSurface& surface = printSurface();
            trace.Checkpoint("Call PrintDialog");
            int first = 1;
            int last = surface.PageCount();
            if (PrintRangeDialog* dialog = compositionState().RangeDialog)
                if (!dialog->askPageRange(surface, first, last))
                    return false;
            firstPage = first;
            lastPage = last;
            copies = surface.Copies();
            return true;
        },
        false);
}

} // namespace quillon::composition
