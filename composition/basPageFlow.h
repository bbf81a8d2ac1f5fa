#pragma once

#include "surface/PrintSurface.h"

#include <optional>
#include <string>

// The page flow every job shares: fresh pages and columns without empty ones, what happens at
// the start of each page and column, and the progress shown while pages are made.
namespace quillon::composition {

// Draws the watermark on the page and starts a new page unless the current one holds no code
// line yet (AtFreshPage), so repeated calls make one break.
void NewPage();
// Starts a new column unless the current one holds no code line yet.
void NewColumn();
// Opens the first page of a part of the job (a component, a procedure, the contents...): a new
// page when the current one is used, its watermark, header and footer, and the position at the
// top left of the printable area. Ignored while it runs already.
void PrepareNewPage();
// Before a member of lineCount lines, when the option KeepProcLinesTogether is set: a new page
// (or column) when the member would not fit below the current position on a used page.
void keepMemberTogether(int lineCount);

// What the surface's events do for the page flow. Jobs call them from their SurfaceEvents, or
// use PageFlowEvents.
//
// A page begins: open connections move to its top, watermark, header and footer, border (none
// on a cover sheet's page 1), position at the top left, progress.
void onSurfaceNewPage();
// A column begins: position at its left; from the second column on, open connections move to
// its top.
void onSurfaceNewColumn();
// A page's footer is done: the connections on it are finished; line numbers restart when the
// option ResetLineNumbersOn is 2.
void onSurfaceAfterFooter();

// The page flow's handling of a surface's events; the other events go to next, when given
// (the preview window's own handling: errors, paging, zooming).
class PageFlowEvents : public surface::SurfaceEvents {
public:
    explicit PageFlowEvents(surface::SurfaceEvents* next = nullptr)
        : m_next(next) {}

    void NewPage() override;
    void NewColumn() override;
    void AfterFooter() override;
    void Error(surface::SurfaceError code) override;
    void BeforeUserPage(int page) override;
    void AfterUserPage() override;
    void BeforeUserZoom(double zoom) override;
    void AfterUserZoom() override;

private:
    surface::SurfaceEvents* m_next;
};

// The labels of the progress window (ProgressView).
void UpdateStatusProject(const std::string& text);
void UpdateStatusComponent(const std::string& text);
void UpdateStatusMember(const std::string& text);
// "page of PageCount" in the progress window (unless minimised) and the preview window of the
// host kind; page is the surface's PreviewPage when not given, and 0 shows nothing.
void UpdateStatusPage(std::optional<int> page = std::nullopt);

} // namespace quillon::composition
