#pragma once

#include "surface/ExportWriter.h"

#include <memory>
#include <string>

namespace quillon::surface {

class AssembledFile;
class Picture;
enum class Alignment : int;

// RTF export. Each laid-out line becomes a paragraph with exact line spacing, placed where the
// page has it: its first run sets the indent, runs further right sit at tab stops, and gaps
// between lines become space before. Tables become RTF tables with the laid-out column edges.
// Lines and pictures become drawing shapes placed on the page, pictures as PNG. Every page
// starts a new page; a page whose header, footer or size differs from the one before starts a
// section of its own, whose header and footer hold the page's, the page number as a field.
class RtfWriter final : public ExportWriter {
public:
    explicit RtfWriter(std::string path);
    ~RtfWriter() override;

    bool begin() override;
    bool writePage(const Document& document, const Page& page) override;
    bool finish(const Document& document) override;
    void cancel() override;

private:
    class Builder;
    std::unique_ptr<Builder> m_builder;
    std::unique_ptr<AssembledFile> m_file;
    std::string m_buffer;
};

// A paragraph holding the picture at its natural size, indented by indent twips and aligned in
// the line: what a job copies into an RTF export with WriteRaw to show a picture there. Empty
// for a null picture.
std::string rtfPictureParagraph(const Picture& picture, double indent, Alignment align);

} // namespace quillon::surface
