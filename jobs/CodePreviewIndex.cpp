// The procedure index (which member was printed where, and where else its name occurs) and the
// table of contents.
#include "jobs/CodePreview.h"

#include "composition/Bookmarks.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basHeaderFooter.h"
#include "composition/basPageFlow.h"
#include "composition/clsGrid.h"
#include "host/RunState.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace quillon::jobs {
namespace {

using host::RunState;

bool cancelled() {
    return host::runState().CancelRequested;
}

std::vector<std::string> splitAtTabs(std::string_view text) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = text.find('\t', start);
        fields.emplace_back(text.substr(start, tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

int toNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        raiseError(ErrTypeMismatch, "Type mismatch: '" + std::string(text) + "'");
    return value;
}

std::string scopeText(std::string_view code) {
    if (code == "1")
        return "Private";
    if (code == "2")
        return "Public";
    if (code == "3")
        return "Friend";
    return " ";
}

std::string rightAligned(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::uint32_t elementColor(const options::clsFont& font) {
    return options::sharedOptions().ColorMode == 1 ? composition::Black
                                                   : static_cast<std::uint32_t>(font.Color);
}

} // namespace

void CodePreview::printProcedureIndex(const std::string& projectName, const std::string& heading) {
    platform::ErrorTrace trace(m_module, "StartPrintingProcXref");
    trace.runVoid([&] {
        RunState& run = host::runState();
        run.HeaderFooterSection = host::HeaderFooterSection::ProcedureXref;
        const int columns = m_surface.Columns();

        frmIndexProgress& indexProgress = indexProgressWindow();
        progressWindow().Hide();
        indexProgress.Show(&window());
        m_indexCounter = 1;
        indexProgress.setMessage("Generating Procedure Index");
        StartProgress(indexProgress.pbrIndex, static_cast<long>(m_index.count()));

        composition::clsGrid grid;
        grid.Initialise(m_surface);
        m_surface.setColumns(1);
        composition::DefineAllStyles();
        grid.SetColumns({"> 8", "37", "25", "13", "17"});
        grid.SetHeader({"Pg #", "Name", "Referenced on Pages", "Scope", "Type"});
        grid.LinkPageNumbers(3);

        composition::NewPage();
        // A page that was still empty began with the header of the code before.
        composition::PrintPageHeaderFooter();
        const options::clsFont& toc = options::sharedOptions().Fonts("TOC");
        composition::SetSurfaceFont(m_surface, toc.Name, toc.Size, elementColor(toc), true, false,
                                    false);
        bookmark(1, heading, composition::destinationName(projectName, heading));
        composition::FinishLine(heading);
        composition::SetSurfaceFont(m_surface, toc.Name, 8, elementColor(toc), toc.Bold, toc.Italic,
                                    toc.Underline);

        trace.Checkpoint("Walk the index tree");
        m_grid = &grid;
        const auto& roots = m_index.roots();
        PrintProcXref(roots.front()->Children.empty() ? nullptr
                                                      : roots.front()->Children.front().get());
        m_grid = nullptr;
        m_index.clear();

        trace.Checkpoint("Print the index table");
        grid.PrintGrid("TOC", 1);
        // The table holds the page now, so the next part begins on a page of its own.
        run.AtFreshPage = false;
        HideProgress(indexProgress.pbrIndex);
        progressWindow().Show(&window());
        indexProgress.Hide();
        m_surface.setColumns(columns);
    });
    m_grid = nullptr;
}

void CodePreview::PrintProcXref(const IndexNode* node) {
    if (!node)
        return;
    // The node's siblings: the children of the node above it, or the roots.
    const std::vector<std::unique_ptr<IndexNode>>* siblings = &m_index.roots();
    std::vector<const std::vector<std::unique_ptr<IndexNode>>*> pending{siblings};
    const std::vector<std::unique_ptr<IndexNode>>* found = nullptr;
    while (!pending.empty() && !found) {
        const auto* nodes = pending.back();
        pending.pop_back();
        for (const auto& candidate : *nodes) {
            if (candidate.get() == node)
                found = nodes;
            pending.push_back(&candidate->Children);
        }
    }
    if (!found)
        return;
    // Depth first in tree order: a node, the nodes below it, then its next sibling.
    const auto walk = [this](const auto& self, const std::vector<std::unique_ptr<IndexNode>>& level,
                             std::size_t from) -> void {
        for (std::size_t i = from; i < level.size(); ++i) {
            if (cancelled())
                return;
            PrintNode(level[i].get());
            self(self, level[i]->Children, 0);
        }
    };
    std::size_t from = 0;
    while ((*found)[from].get() != node)
        ++from;
    walk(walk, *found, from);
}

void CodePreview::PrintNode(const IndexNode* node) {
    platform::ErrorTrace trace(m_module, "PrintNode");
    trace.runVoid([&] {
        if (!node)
            return;
        if (node->Tag.empty()) {
            trace.Checkpoint("The Node tag is blank. This is unexpected");
            trace.ReportError(platform::SeverityFault,
                              "The index node " + node->Key + " has no tag");
            return;
        }
        const std::vector<std::string> fields = splitAtTabs(node->Tag);
        if (fields.size() < 6) {
            trace.Checkpoint("The Node tag is short. This is unexpected");
            trace.ReportError(platform::SeverityFault,
                              "The index node " + node->Key + " has a short tag: " + node->Tag);
            return;
        }
        const std::string scope = scopeText(fields[3]);
        const std::string page = rightAligned(fields[4] == "0" ? std::string() : fields[4], 5);
        std::string name;
        std::string type;
        if (fields[0] == "Component") {
            name = node->Text;
            type = std::string(componentTypeName(toNumber(fields[2])));
        } else {
            name = "   " + node->Text;
            type = fields[2];
        }
        if (m_grid) {
            const int definitionPage = toNumber(fields[4]);
            m_grid->AddColumns({page, name, AddToIndex(name, definitionPage), scope, type});
            // The key holds project, component, and for a member its name and kind.
            std::vector<std::string> key = splitAtTabs(node->Key);
            key.resize(4);
            m_grid->LinkCell(
                1, destinationFor(composition::destinationName(key[0], key[1], key[2], key[3]),
                                  definitionPage));
        }
        frmIndexProgress& indexProgress = indexProgressWindow();
        AdvanceProgress(indexProgress.pbrIndex, ++m_indexCounter);
        indexProgress.setIndexWord("Indexing " + name);
    });
}

std::string CodePreview::AddToIndex(std::string_view name, int definitionPage) {
    platform::ErrorTrace trace(m_module, "AddToIndex");
    return trace.run([&] {
        platform::pumpEvents();
        std::string pages;
        if (cancelled())
            return pages;
        // All the pages in one search of the document's index of words: a name shared by a
        // hundred forms stands on hundreds of pages.
        const std::string_view wanted = platform::trim(name);
        for (const int page : m_surface.document().findTextPages(wanted, false)) {
            if (page == definitionPage)
                continue;
            if (!pages.empty())
                pages += ", ";
            pages += std::to_string(page);
        }
        return pages.empty() ? std::string() : CompressPageRange(pages);
    });
}

namespace {

// Walks the contents' entries: a line for each component as it changes, with the page of its
// first entry, and one for each entry; the progress bar is stepped entry by entry.
template <class ComponentLine, class MemberLine>
void walkContents(const std::vector<std::string>& entries, ComponentLine componentLine,
                  MemberLine memberLine) {
    ProgressBar& bar = indexProgressWindow().pbrIndex;
    long counter = 1;
    std::string previous;
    bool first = true;
    for (const std::string& entry : entries) {
        if (entry.empty())
            continue;
        if (cancelled())
            break;
        AdvanceProgress(bar, ++counter);
        std::vector<std::string> fields = splitAtTabs(entry);
        fields.resize(5);
        // Components of one name in two projects are two components.
        const std::string component = fields[0] + "\t" + fields[1];
        if (first || component != previous)
            componentLine(fields[1], fields[4], composition::destinationName(fields[0], fields[1]));
        // An entry without a member stands for the component alone.
        if (!fields[2].empty())
            memberLine(fields[2], fields[4],
                       composition::destinationName(fields[0], fields[1], fields[2], fields[3]));
        previous = component;
        first = false;
    }
}

// Ends the surface's link however the text written inside it ends.
struct LinkEnd {
    surface::PrintSurface& Surface;
    ~LinkEnd() { Surface.endLink(); }
};

int pageNumber(const std::string& page) {
    int number = 0;
    std::from_chars(page.data(), page.data() + page.size(), number);
    return number;
}

// The first characters of the text (not bytes: a name may hold any letter).
std::string firstCharacters(const std::string& text, std::size_t count) {
    return text.substr(0, platform::byteOffsetOfCharacter(text, count));
}

} // namespace

void CodePreview::printContentsLines(const std::vector<std::string>& entries) {
    // A line of the contents: the text, leader dots and the page number at the right.
    const double dotUnit = m_surface.TextWidth("X");
    const auto printLine = [&](const std::string& text, const std::string& page,
                               const std::string& destination) {
        m_surface.RefreshArea();
        const double room = m_surface.AreaRight() - m_surface.AreaLeft() -
                            m_surface.TextWidth(page) - m_surface.TextWidth(text + " ") -
                            m_surface.TextWidth("  ");
        // A name too long for any dots still gets its line.
        const long dots = std::max(0L, std::lround(room / dotUnit));
        m_surface.beginLink(destinationFor(destination, pageNumber(page)), pageNumber(page));
        const LinkEnd linkEnd{m_surface};
        composition::FinishLine(text + " " + std::string(static_cast<std::size_t>(dots), '.') +
                                " " + page);
    };
    walkContents(
        entries, printLine,
        [&](const std::string& name, const std::string& page, const std::string& destination) {
            printLine("   " + name, page, destination);
        });
}

void CodePreview::printContentsTable(const std::vector<std::string>& entries) {
    composition::clsGrid grid;
    grid.Initialise(m_surface);
    grid.SetColumns({"95", "> 5"});
    grid.LinkPageNumbers(2);
    const std::string dots(1200, '.');
    // Characters of a line: the width in W's of the font, less room for the page number.
    std::size_t length = 0;
    walkContents(
        entries,
        [&](const std::string& name, const std::string& page, const std::string& destination) {
            composition::ApplyStyle("TOC");
            m_surface.RefreshArea();
            const double letters =
                (m_surface.AreaRight() - m_surface.AreaLeft()) / m_surface.TextWidth("W") - 20;
            length = letters > 0 ? static_cast<std::size_t>(letters) : 0;
            grid.AddColumns({firstCharacters(name + dots, length), page});
            grid.LinkCell(1, destinationFor(destination, pageNumber(page)));
        },
        [&](const std::string& name, const std::string& page, const std::string& destination) {
            grid.AddColumns({firstCharacters("    " + name + dots, length), page});
            grid.LinkCell(1, destinationFor(destination, pageNumber(page)));
        });
    grid.PrintGrid("TOC", 1);
}

void CodePreview::PrintTOC() {
    platform::ErrorTrace trace(m_module, "PrintTOC");
    trace.runVoid([&] {
        RunState& run = host::runState();
        if (!options::sharedOptions().PrintToc)
            return;
        m_surface.setColumns(1);
        composition::DefineAllStyles();
        run.HeaderFooterSection = host::HeaderFooterSection::TableOfContents;

        frmIndexProgress& indexProgress = indexProgressWindow();
        indexProgress.Show(&window());
        indexProgress.setMessage("Generating Table of Contents");
        StartProgress(indexProgress.pbrIndex, static_cast<long>(run.TocEntries.size()));

        composition::NewPage();
        m_surface.setHeader({});
        m_surface.setFooter({});
        composition::PrepareNewPage();
        composition::SetSurfaceFont(m_surface, "Times New Roman", 14, composition::Black, true,
                                    false, false);
        bookmark(0, "Table of Contents", "Table of Contents");
        composition::FinishLine("Table of Contents");

        // A copy: the entries are the job's, and window events run while they are printed.
        const std::vector<std::string> entries = run.TocEntries;
        if (contentsAsTable())
            printContentsTable(entries);
        else
            printContentsLines(entries);
        HideProgress(indexProgress.pbrIndex);
        indexProgress.unload();
    });
}

} // namespace quillon::jobs
