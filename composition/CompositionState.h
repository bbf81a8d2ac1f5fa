#pragma once

#include "analysis/IndentSettings.h"
#include "host/RunState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace quillon::surface {
class Document;
class PrintSurface;
} // namespace quillon::surface

namespace quillon::composition {

class clsDrawConnections;
class PreviewPageView;
class PrintRangeDialog;
class ProgressView;

// Raised when an operation needs the job's print surface and there is none.
inline constexpr int ErrObjectNotSet = 91;
// A file that holds no picture the surface can read.
inline constexpr int ErrInvalidPicture = 481;

// The state the line printer and the page flow share across calls, besides the run-time state
// record (AtFreshPage, LineCounter): one per process, with the surface in use, the connection
// drawer and the views the jobs show their progress in.
struct CompositionState {
    // The surface the running job draws on: set by InitialisePrinter, owned by the preview window
    // that hosts it.
    surface::PrintSurface* PrintSurface = nullptr;

    // Twips reserved for the line number: the width of "9999999" in the "Line Number" font while
    // line numbers are printed, else 0.
    std::int32_t LineNumberWidth = 0;
    // Blanks a wrapped part of the current line is indented by: its leading blanks plus 2.
    std::int32_t ContinuationIndent = 0;
    // The most leading blanks the code line being printed keeps; the indenter stops there too.
    std::int32_t IndentCap = analysis::UnlimitedIndent;
    // Twips of a blank in the "Identifier Text" font and of "9999999" in the "Line Number" font,
    // measured when the job defines their styles; 0 before.
    double BlankWidth = 0;
    double LineNumberDigitsWidth = 0;
    // From the start of a code line until its end; wrapped parts get the continuation mark only
    // while it holds.
    bool InCodeLine = false;
    // The line printed last ended in a comment continued with " _": the next line is comment.
    bool CommentContinues = false;
    // The token before the current one on the line.
    std::string PreviousToken;
    // Guards PrepareNewPage against re-entry from the page events it causes.
    bool PageStartBusy = false;

    // The one connection drawer, created on first use (connectionDrawer()).
    std::unique_ptr<clsDrawConnections> Drawer;

    // Where progress shows; null for none (headless). Not owned.
    ProgressView* Progress = nullptr;
    // The page label of the preview window of each host kind; not owned.
    std::array<PreviewPageView*, 3> PreviewPages{};
    // Asks for the range of pages to print; null: the whole document (headless). Not owned.
    PrintRangeDialog* RangeDialog = nullptr;

    // The page that last got the watermark, so a page gets it once, beneath its text.
    std::weak_ptr<const surface::Document> WatermarkDocument;
    int WatermarkPage = 0;
};

CompositionState& compositionState();
// Back to a fresh process: module state cleared, no drawer, no views (tests).
void resetComposition();

// The surface the running job draws on (CompositionState::PrintSurface); raises an error when
// there is none.
surface::PrintSurface& printSurface();

void setProgressView(ProgressView* view);
void setPreviewPageView(host::HostKind kind, PreviewPageView* view);

} // namespace quillon::composition
