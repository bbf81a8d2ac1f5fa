#pragma once

#include "surface/ExportWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::platform {
class OutputSet;
}

namespace quillon::surface {

class AssembledFile;

// HTML5 in UTF-8. Every page is a block of its own size on which each piece of text sits where
// the page has it: a positioned block of spans with blanks kept, one CSS class per font and
// colour used. Lines are drawn by an SVG over the page; pictures are PNG files in a folder
// beside the export ("code.html" keeps them in "code_files"), each written once however often
// it is drawn.
class HtmlPageWriter;

// One HTML file for the whole document; a visible rule separates the pages (and breaks the
// page when the HTML is printed).
class HtmlWriter final : public ExportWriter {
public:
    explicit HtmlWriter(std::string path);
    ~HtmlWriter() override;

    bool begin() override;
    bool writePage(const Document& document, const Page& page) override;
    bool finish(const Document& document) override;
    void cancel() override;

private:
    std::string m_path;
    std::unique_ptr<platform::OutputSet> m_output;
    std::unique_ptr<HtmlPageWriter> m_pages;
    std::unique_ptr<AssembledFile> m_file;
    std::string m_buffer;
    int m_written = 0;
};

// One HTML file per page: page n in the export name with n before its extension. With the
// navigation on, template 0 opens and template 1 ends every page (see ExportSettings). The
// page count and the links to the next and last page are known only at the end: they are
// written into room kept for them when the document is finished. The pages and their pictures
// replace an earlier export's together, whose pages past the new count are removed.
class PagedHtmlWriter final : public ExportWriter {
public:
    explicit PagedHtmlWriter(ExportSettings settings);
    ~PagedHtmlWriter() override;

    bool begin() override;
    bool writePage(const Document& document, const Page& page) override;
    bool finish(const Document& document) override;
    void cancel() override;

    // The file of page n (from 1).
    std::string pageFile(int page) const;

private:
    enum class Later { Next, Last, Count };
    struct Patch {
        std::size_t Offset = 0;
        Later What = Later::Count;
    };
    struct Written {
        std::string Path;
        std::vector<Patch> Patches;
    };

    void navigation(std::string& out, const std::string& bar, int page,
                    std::vector<Patch>& patches) const;
    std::string link(int page, std::size_t width) const;
    std::string pageTitle(int page) const;
    bool isEarlierPage(int page) const;

    ExportSettings m_settings;
    std::unique_ptr<platform::OutputSet> m_output;
    std::unique_ptr<HtmlPageWriter> m_pages;
    std::vector<Written> m_written;
    std::string m_body;
    std::string m_file;
};

} // namespace quillon::surface
