// What the printers of both hosts share: the members of a module with their index and contents
// entries, the lines of a member, the declarations section and the form picture.
#include "jobs/CodePreview.h"

#include "composition/Bookmarks.h"
#include "composition/basCodeLine.h"
#include "composition/basDecorations.h"
#include "composition/basFonts.h"
#include "composition/clsDrawConnections.h"
#include "host/basCommonRoutines.h"
#include "jobs/frmMessage.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"

#include <algorithm>
#include <vector>

namespace quillon::jobs {
namespace {

using codemodel::MemberKind;
using codemodel::MemberScope;
using host::RunState;

bool isProcedure(MemberKind kind) {
    switch (kind) {
    case MemberKind::PropertyLet:
    case MemberKind::PropertySet:
    case MemberKind::PropertyGet:
    case MemberKind::Function:
    case MemberKind::Sub:
        return true;
    case MemberKind::Declarations:
    case MemberKind::Proc:
        break;
    }
    return false;
}

bool cancelled() {
    return host::runState().CancelRequested;
}

bool continues(std::string_view text) {
    return text.size() >= 2 && text.substr(text.size() - 2) == " _";
}

// Lines of a module: Lines are views into Text.
struct ModuleLines {
    std::string Text;
    std::vector<std::string_view> Lines;
};

// The lines of a module from first, count of them, into lines.
void moduleLines(const host::model::ModuleCode& module, long first, long count,
                 ModuleLines& lines) {
    lines.Lines.clear();
    count = std::min(count, module.CountOfLines() - first + 1);
    if (first < 1 || count < 1) {
        lines.Text.clear();
        return;
    }
    lines.Text = module.Lines(first, count);
    const std::string_view text = lines.Text;
    lines.Lines.reserve(static_cast<std::size_t>(count));
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.Lines.push_back(text.substr(start));
            break;
        }
        lines.Lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// The logical lines the printed lines hand the connection drawer. At the first line of a
// statement it is the statement: trimmed lines joined while the text so far ends with " _", the
// underscore dropped and the blank kept. A later line of the same statement begins no statement,
// so it opens, continues and closes no block: it hands nothing. Each statement is joined once,
// so a statement continued over many lines costs time in proportion to its length.
class StatementLines {
public:
    explicit StatementLines(const std::vector<std::string_view>& lines)
        : m_lines(lines) {}

    // For lines[i]; lines are asked for in order.
    std::string_view at(std::size_t i) {
        if (i < m_end)
            return {};
        const std::string_view text = platform::trim(m_lines[i]);
        m_end = i + 1;
        if (!continues(text) || m_end >= m_lines.size())
            return text;
        m_joined.assign(text);
        for (; continues(m_joined) && m_end < m_lines.size(); ++m_end) {
            m_joined.pop_back();
            m_joined += platform::trim(m_lines[m_end]);
        }
        return m_joined;
    }

private:
    const std::vector<std::string_view>& m_lines;
    std::size_t m_end = 0; // the line after the statement joined last
    std::string m_joined;
};

std::string nodeTag(std::string_view kind, int kindCode, std::string_view typeOrKindName, int scope,
                    int page, long line) {
    return std::string(kind) + "\t" + std::to_string(kindCode) + "\t" +
           std::string(typeOrKindName) + "\t" + std::to_string(scope) + "\t" +
           std::to_string(page) + "\t" + std::to_string(line);
}

} // namespace

void CodePreview::bookmarkComponent(const void* project, const std::string& projectName,
                                    const std::string& component) {
    if (project != m_bookmarkedProject) {
        bookmark(0, projectName, composition::destinationName(projectName));
        if (std::find(m_bookmarkedProjects.begin(), m_bookmarkedProjects.end(), projectName) ==
            m_bookmarkedProjects.end()) {
            m_surface.setTitle(m_bookmarkedProjects.empty()
                                   ? projectName
                                   : m_surface.document().title() + ", " + projectName);
            m_bookmarkedProjects.push_back(projectName);
        }
        m_bookmarkedProject = project;
    }
    bookmark(1, component, composition::destinationName(projectName, component));
}

void CodePreview::bookmark(int level, const std::string& title, const std::string& destination) {
    std::vector<Place>& places = m_places[destination];
    std::string name = destination;
    if (!places.empty())
        name += " [" + std::to_string(places.size() + 1) + "]";
    places.push_back(Place{name, m_surface.CurrentPage()});
    m_surface.addBookmark(level, title, name);
}

// The place of that name made last on or before the page: what a contents or index entry
// recorded on that page refers to.
std::string CodePreview::destinationFor(const std::string& destination, int page) const {
    const auto found = m_places.find(destination);
    if (found == m_places.end())
        return {};
    const Place* best = &found->second.front();
    for (const Place& place : found->second)
        if (place.Page <= page)
            best = &place;
    return best->Destination;
}

void CodePreview::printMembers(const std::string& projectKey, const std::string& componentName,
                               int componentType) {
    codemodel::MemberWorkTable& members = memberTable();
    members.SortByLine();
    composition::PrepareNewPage();
    if (options::sharedOptions().PrintProcedureXref != options::pxa_NEVER)
        recordComponentNode(projectKey, componentName, componentType);
    frmProgress& progress = progressWindow();
    StartProgress(progress.pbrComponent, members.Count());
    members.Sort(options::sharedOptions().SortProceduresByName);
    // A copy: PrintMember may come back here through window events.
    const std::vector<codemodel::MemberRow> rows = members.rows();
    long step = 0;
    composition::clsDrawConnections& drawer = composition::connectionDrawer();
    for (const codemodel::MemberRow& row : rows) {
        AdvanceProgress(progress.pbrComponent, ++step);
        drawer.UnstackAll();
        PrintMember(row.Name, row.StartLine, row.LineCount, row.BodyStartLine,
                    static_cast<MemberKind>(row.Kind), row.KindName,
                    static_cast<MemberScope>(row.Scope));
        drawer.UnstackAll();
        if (cancelled())
            break;
    }
    HideProgress(progress.pbrComponent);
}

// The project's node (added once) and the component's node of the index tree; errors ignored.
void CodePreview::recordComponentNode(const std::string& projectKey,
                                      const std::string& componentName, int componentType) {
    platform::ignoringErrors([&] {
        const int page = m_surface.CurrentPage();
        if (!m_index.find(projectKey))
            m_index.add({}, projectKey, projectKey,
                        nodeTag("Project", -1, "", -1, page, m_surface.CurrentLine()));
        m_index.add(projectKey, projectKey + "\t" + componentName, componentName,
                    nodeTag("Component", -1, std::to_string(componentType), -1, page,
                            m_surface.CurrentLine()));
    });
}

// The member's table-of-contents entry and, while an index is printed, its node of the index
// tree; errors ignored. The contents list members whatever the index option says.
void CodePreview::recordMember(const std::string& projectName, const std::string& componentName,
                               const std::string& name, std::int32_t startLine, MemberKind kind,
                               const std::string& kindName, MemberScope scope) {
    platform::ignoringErrors([&] {
        RunState& run = host::runState();
        const int page = m_surface.CurrentPage();
        run.TocEntries.push_back(projectName + "\t" + componentName + "\t" + name + "\t" +
                                 kindName + "\t" + std::to_string(page));
        if (options::sharedOptions().PrintProcedureXref == options::pxa_NEVER)
            return;
        const std::string componentKey = projectName + "\t" + componentName;
        m_index.add(componentKey, componentKey + "\t" + name + "\t" + kindName, name,
                    nodeTag("Member", static_cast<int>(kind), kindName, static_cast<int>(scope),
                            page, startLine));
    });
}

void CodePreview::printMemberOf(platform::ErrorTrace& trace, const host::model::ModuleCode& module,
                                const std::string& projectName, const std::string& componentName,
                                const std::string& name, std::int32_t startLine,
                                std::int32_t lineCount, std::int32_t bodyStartLine, MemberKind kind,
                                const std::string& kindName, MemberScope scope) {
    RunState& run = host::runState();
    if (options::sharedOptions().ResetLineNumbersOn == 3)
        run.LineCounter = 1;
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    frmProgress& progress = progressWindow();
    StartProgress(progress.pbrMember, lineCount);
    composition::UpdateStatusMember(name);
    composition::connectionDrawer().UnstackAll();
    composition::keepMemberTogether(lineCount);

    if (isProcedure(kind)) {
        bookmark(2, name, composition::destinationName(projectName, componentName, name, kindName));
        recordMember(projectName, componentName, name, startLine, kind, kindName, scope);
    } else if (kind == MemberKind::Declarations && m_contentsListDeclarations)
        platform::ignoringErrors([&] {
            // No member: the contents show the module's line alone.
            run.TocEntries.push_back(projectName + "\t" + componentName + "\t\t\t" +
                                     std::to_string(m_surface.CurrentPage()));
        });
    trace.Checkpoint("Print the lines of " + name);
    printMemberLines(module, startLine, lineCount, bodyStartLine, kind);
    if ((isProcedure(kind) && !cancelled()) || kind == MemberKind::Declarations)
        composition::DrawProcSeparatorLine();
    HideProgress(progress.pbrMember);
    composition::connectionDrawer().UnstackAll();
}

// The comments above the declaration, the declaration with its continuation lines, and the
// body; for the declarations section its lines. Each line goes with the logical line that
// starts there.
void CodePreview::printMemberLines(const host::model::ModuleCode& module, std::int32_t startLine,
                                   std::int32_t lineCount, std::int32_t bodyStartLine,
                                   MemberKind kind) {
    if (!isProcedure(kind) && kind != MemberKind::Declarations)
        return;
    ModuleLines source;
    moduleLines(module, startLine, lineCount, source);
    const std::vector<std::string_view>& lines = source.Lines;
    ProgressBar& bar = progressWindow().pbrMember;
    std::size_t i = 0;
    long step = 0;
    StatementLines statements(lines);
    const auto printLine = [&]() {
        composition::PrintCodeLine(lines[i], false, statements.at(i));
        AdvanceProgress(bar, ++step);
        return !cancelled();
    };
    if (isProcedure(kind)) {
        const std::size_t body =
            static_cast<std::size_t>(std::max<std::int32_t>(bodyStartLine - startLine, 0));
        for (; i < std::min(body, lines.size()); ++i)
            if (!printLine())
                return;
        // The declaration, whole, however many lines it continues over.
        for (bool more = true; more && i < lines.size(); ++i) {
            more = continues(lines[i]);
            if (!printLine())
                return;
        }
    }
    for (; i < lines.size(); ++i)
        if (!printLine())
            return;
}

void CodePreview::printLines(const host::model::ModuleCode& module, long first, long count,
                             ProgressBar* bar) {
    ModuleLines lines;
    moduleLines(module, first, count, lines);
    long step = 0;
    for (const std::string_view line : lines.Lines) {
        if (cancelled())
            break;
        composition::PrintCodeLine(line, false, {});
        if (bar)
            AdvanceProgress(*bar, ++step);
    }
}

void CodePreview::printFormPicture(
    const std::string& fallbackFile, const std::string& componentName,
    const std::function<std::string(const std::string&)>& missingMessage) {
    const options::clsOptions& options = options::sharedOptions();
    std::string folder(platform::trim(options.bmDirectory));
    if (folder.empty())
        folder = platform::ParseFileName(fallbackFile, platform::FilePart::DriveFolder);
    else if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    const std::string file = folder + componentName + "." + options.bmFileExtension;
    if (!host::FileExists(file)) {
        if (ShowMissingBitmapMessage) {
            frmMessage message;
            ShowMissingBitmapMessage = message.ShowMessage(missingMessage(file));
        }
        return;
    }
    composition::ApplyStyle("Line Number");
    double x = m_surface.MarginLeft();
    if (options.PrintLineNumbers)
        x += m_surface.TextWidth("9999999");
    composition::PrintPicture(x, file, true);
    composition::SetSurfaceFont(m_surface, m_surface.FontName(), 14, m_surface.TextColor(), true,
                                m_surface.FontItalic(), m_surface.FontUnderline());
    m_surface.setCurrentX(x);
    m_surface.WriteText("Form - " + componentName);
}

} // namespace quillon::jobs
