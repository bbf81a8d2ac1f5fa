#pragma once

#include "surface/Document.h"

#include <array>
#include <memory>
#include <string>

namespace quillon::surface {

enum class ExportFormat : int;

struct ExportSettings {
    // The export file. Paged HTML puts page n in this name with n before the extension
    // (code.html: code1.html, code2.html, ...).
    std::string Path;
    // Paged HTML only: the navigation bars, when Navigation is on. Template 0 goes at the top
    // of every page, template 1 at the bottom. They are the program's own markup, inserted as
    // they stand: each "%s" becomes the attribute href="..." of the links to the first, previous,
    // next and last page, in that order; "%d" the page's number, then the page count. Links that
    // would lead past the first or last page lead to that page itself.
    std::array<std::string, 2> NavigationTemplates;
    bool Navigation = false;
};

class ExportTables;

// Writes a document to an export file page by page as the pages are finished, so a long job
// never holds a second copy of its output in memory. Writers read only the page model.
// Every character of the document's text is escaped for the format: text never becomes markup.
// RawChunk text is copied into the file as it stands, at its place among the page's items.
// On failure a call returns false and errorText() says what failed and why; the writer is
// then finished with, and cancel() removes what it wrote.
class ExportWriter {
public:
    ExportWriter();
    virtual ~ExportWriter();
    ExportWriter(const ExportWriter&) = delete;
    ExportWriter& operator=(const ExportWriter&) = delete;

    // Opens the output: an unwritable place fails here, before any page is made.
    virtual bool begin() = 0;
    virtual bool writePage(const Document& document, const Page& page) = 0;
    // Completes the output after the last page; until then no export file is replaced.
    virtual bool finish(const Document& document) = 0;
    virtual void cancel() = 0;
    // How many of the pages handed to writePage, from the first, the writer reads no more: they
    // may change or go from here on. None unless a writer says otherwise.
    virtual std::size_t pagesWritten() const { return 0; }

    const std::string& errorText() const { return m_error; }

protected:
    bool failed(std::string text) {
        m_error = std::move(text);
        return false;
    }

    // The document's fonts, pictures and table columns as far as the pages written so far use
    // them; brought up to date here, unless a pipeline hands them over with the pages.
    const ExportTables& tables(const Document& document);

private:
    friend class PipelinedWriter;

    std::string m_error;
    std::unique_ptr<ExportTables> m_tables;
    bool m_tablesHandedOver = false;
};

// Runs the writer's page writing on a thread of its own, so the job lays out the next pages
// meanwhile. Pages handed to writePage must stay as they are until finish or cancel (a closed
// page of a document does). A failure of the writer comes back from the next writePage or from
// finish, with the writer's own errorText(). A few pages wait at most: when the writer falls
// behind, writePage waits for it.
std::unique_ptr<ExportWriter> pipelined(std::unique_ptr<ExportWriter> writer);

// The writer for a format.
std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format, const ExportSettings& settings);

// Writes a finished document in one go; false with *error set when it cannot be written.
bool exportDocument(const Document& document, ExportFormat format, const ExportSettings& settings,
                    std::string* error = nullptr);

} // namespace quillon::surface
