#pragma once

#include "surface/PrintSurface.h"

#include <functional>
#include <string>
#include <vector>

namespace quillon::surface::testing {

// Records the surface's events as text, page and column included: "NewPage 2", "NewColumn 1".
class RecordingEvents : public SurfaceEvents {
public:
    explicit RecordingEvents(PrintSurface& surface)
        : m_surface(surface) {
        surface.setEvents(this);
    }
    ~RecordingEvents() override { m_surface.setEvents(nullptr); }

    void NewPage() override {
        log.push_back("NewPage " + std::to_string(m_surface.CurrentPage()));
        if (onNewPage)
            onNewPage();
    }
    void NewColumn() override {
        log.push_back("NewColumn " + std::to_string(m_surface.CurrentColumn()));
    }
    void AfterFooter() override {
        log.push_back("AfterFooter " + std::to_string(m_surface.CurrentPage()));
    }
    void Error(SurfaceError code) override {
        log.push_back("Error " + std::to_string(static_cast<int>(code)));
    }

    std::vector<std::string> log;
    std::function<void()> onNewPage;

private:
    PrintSurface& m_surface;
};

inline std::vector<const TextRun*> runsOf(const Page& page, RunRole role = RunRole::Body) {
    std::vector<const TextRun*> runs;
    for (const PageItem& item : page.items())
        if (const auto* run = std::get_if<TextRun>(&item); run && run->Role == role)
            runs.push_back(run);
    return runs;
}

inline std::vector<LineItem> linesOf(const Page& page) {
    std::vector<LineItem> lines;
    for (const PageItem& item : page.items())
        if (const auto* line = std::get_if<LineItem>(&item))
            lines.push_back(*line);
    return lines;
}

// A letter-sized surface with half-inch margins, in Courier New 10.
inline void setUpLetter(PrintSurface& surface) {
    surface.setPaperSize(1);
    surface.setMarginLeft(720);
    surface.setMarginTop(720);
    surface.setMarginRight(720);
    surface.setMarginBottom(720);
    FontSettings font;
    font.Name = "Courier New";
    font.Size = 10;
    surface.setFont(font);
}

} // namespace quillon::surface::testing
