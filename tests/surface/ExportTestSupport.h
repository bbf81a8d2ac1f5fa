#pragma once

#include "surface/ExportWriter.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace quillon::surface::testing {

// The export formats with readable names, for tables of cases over every writer.
struct ExportCase {
    ExportFormat Format;
    const char* Name;
};

inline const std::vector<ExportCase>& everyExportFormat() {
    static const std::vector<ExportCase> cases = {
        {ExportFormat::HtmlPlain, "HtmlPlain"},
        {ExportFormat::Html, "Html"},
        {ExportFormat::HtmlPaged, "HtmlPaged"},
        {ExportFormat::HtmlPagedNavigation, "HtmlPagedNavigation"},
        {ExportFormat::Rtf, "Rtf"},
    };
    return cases;
}

inline bool isPaged(ExportFormat format) {
    return format == ExportFormat::HtmlPaged || format == ExportFormat::HtmlPagedNavigation;
}

inline std::string readFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline bool fileExists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// Everything an export wrote: the file, or the page files one after another.
inline std::string exportedText(const std::string& path, ExportFormat format) {
    if (!isPaged(format))
        return readFile(path);
    std::string all;
    const std::size_t dot = path.rfind('.');
    for (int page = 1;; ++page) {
        const std::string file = path.substr(0, dot) + std::to_string(page) + path.substr(dot);
        if (!fileExists(file))
            return all;
        all += readFile(file);
    }
}

// The text an HTML page shows: tags and comments left out, character references resolved.
inline std::string htmlText(const std::string& html) {
    std::string text = std::regex_replace(
        html, std::regex(R"(<style>[\s\S]*?</style>|<!--[\s\S]*?-->|<[^>]*>)"), "");
    const std::vector<std::pair<std::string, std::string>> references = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [reference, character] : references) {
            if (text.compare(i, reference.size(), reference) == 0) {
                out += character;
                i += reference.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// A small listing as a job lays it out: header and footer, line numbers, tokens in their
// colours, a separator line, a table with borders, raw text, and a second page.
class SampleListing : public SurfaceEvents {
public:
    explicit SampleListing(PrintSurface& surface)
        : m_surface(surface) {
        surface.setEvents(this);
    }
    ~SampleListing() override { m_surface.setEvents(nullptr); }

    void NewPage() override {
        m_surface.setHeader("Module1||");
        m_surface.setFooter("|Page " + std::to_string(m_surface.CurrentPage()) + "|");
    }

    void write(const std::vector<std::string>& lines, const std::string& raw = {}) {
        setUpLetter(m_surface);
        m_surface.setHeaderFont(FontSettings{"Times New Roman", 8, true, false, false, 0x800000});
        ASSERT_TRUE(m_surface.StartDoc());
        if (!raw.empty()) {
            ASSERT_TRUE(m_surface.WriteRaw(raw));
        }
        int number = 0;
        for (const std::string& line : lines) {
            if (line == "<new page>") {
                ASSERT_TRUE(m_surface.NewPage());
                continue;
            }
            m_surface.setFont(FontSettings{"Courier New", 8, false, false, false, 0x808080});
            char text[16];
            std::snprintf(text, sizeof text, "%05d ", ++number);
            ASSERT_TRUE(m_surface.WriteText(text));
            m_surface.setFont(FontSettings{"Courier New", 8, true, false, false, 0xFF0000});
            ASSERT_TRUE(m_surface.WriteText("If"));
            m_surface.setFont(FontSettings{"Courier New", 8, false, true, false, 0x008000});
            ASSERT_TRUE(m_surface.WriteText(" " + line + "\n"));
        }
        m_surface.setPenWidth(0);
        ASSERT_TRUE(m_surface.DrawLine(m_surface.AreaLeft(), m_surface.CurrentY() + 50,
                                       m_surface.AreaRight(), m_surface.CurrentY() + 50));
        m_surface.setCurrentY(m_surface.CurrentY() + 100);
        m_surface.setFont(FontSettings{"Arial", 9, false, false, false, 0});
        m_surface.setTableBorders(BorderStyle::All);
        ASSERT_TRUE(m_surface.OpenTable());
        ASSERT_TRUE(m_surface.FillTable("<2400\t^2000\t>1200", "Procedure\tKind\tPage",
                                        "Main\tSub\t1\rTotal <x> & {y}\tFunction\t2\r"));
        ASSERT_TRUE(m_surface.CloseTable());
        ASSERT_TRUE(m_surface.EndDoc());
    }

private:
    PrintSurface& m_surface;
};

} // namespace quillon::surface::testing
