#include "codemodel/Members.h"

#include "codemodel/basMembers.h"
#include "codemodel/basMembers_p.h"
#include "host/RunState.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

#include <algorithm>

namespace quillon::codemodel {
namespace {

using host::model::ProcKind;

void warnAmbiguousName(std::string_view name) {
    platform::MessageBoxRequest request;
    request.Text = "Ambiguous member name '" + std::string(name) +
                   "' detected. \r\rExample:\r\rSub a()\rEnd Sub\r\rFunction a()\rEnd Function\r";
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Warning;
    platform::userInterface().messageBox(request);
}

bool sameProcedure(const std::string& name, ProcKind kind, const std::string& otherName,
                   ProcKind otherKind) {
    return kind == otherKind && platform::equalsIgnoreCase(name, otherName);
}

bool directiveIs(std::string_view line, std::string_view directive) {
    return line.size() >= directive.size() &&
           platform::equalsIgnoreCase(line.substr(0, directive.size()), directive) &&
           (line.size() == directive.size() || line[directive.size()] == ' ' ||
            line[directive.size()] == '\t' || line[directive.size()] == '\'');
}

bool isCommentLine(std::string_view line) {
    return line.starts_with('\'') || directiveIs(line, "Rem");
}

} // namespace

// For each line of a module, the branches of conditional compilation (#If, #ElseIf, #Else) it
// stands in, outermost first. Two lines whose paths part in different branches of one #If block
// are never compiled together.
class ConditionalBranches {
public:
    explicit ConditionalBranches(const host::model::ModuleCode& module) {
        const long count = module.CountOfLines();
        m_pathOfLine.reserve(static_cast<std::size_t>(count));
        std::vector<Branch> stack;
        int blocks = 0;
        m_paths.emplace_back();
        for (long number = 1; number <= count; ++number) {
            const std::string line = module.Lines(number, 1);
            const std::string_view text = platform::trim(line, platform::SpacesAndTabs);
            bool changed = true;
            if (directiveIs(text, "#If"))
                stack.push_back({++blocks, 0});
            else if ((directiveIs(text, "#ElseIf") || directiveIs(text, "#Else")) && !stack.empty())
                ++stack.back().Index;
            else if ((directiveIs(text, "#End If") || directiveIs(text, "#EndIf")) &&
                     !stack.empty())
                stack.pop_back();
            else
                changed = false;
            if (changed)
                m_paths.push_back(stack);
            m_pathOfLine.push_back(m_paths.size() - 1);
        }
    }

    bool exclusive(long line, long otherLine) const {
        const std::vector<Branch>& a = pathOf(line);
        const std::vector<Branch>& b = pathOf(otherLine);
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            if (a[i].Block != b[i].Block)
                return false;
            if (a[i].Index != b[i].Index)
                return true;
        }
        return false;
    }

private:
    struct Branch {
        int Block;
        int Index;
    };
    const std::vector<Branch>& pathOf(long line) const {
        if (line < 1 || line > static_cast<long>(m_pathOfLine.size()))
            return m_paths.front();
        return m_paths[m_pathOfLine[static_cast<std::size_t>(line - 1)]];
    }

    std::vector<std::vector<Branch>> m_paths;
    std::vector<std::size_t> m_pathOfLine;
};

namespace {} // namespace

Members::Members(std::shared_ptr<const host::model::ModuleCode> module) {
    setCodeModule(std::move(module));
}

bool Members::setCodeModule(std::shared_ptr<const host::model::ModuleCode> module) {
    m_module = std::move(module);
    return Refresh();
}

std::string Members::keyOf(std::string_view name, ProcKind kind) {
    return std::string(name) + std::to_string(static_cast<int>(kind));
}

void Members::clear() {
    m_branches.reset();
    m_items.clear();
    m_keys.clear();
    m_index.clear();
}

bool Members::Refresh() {
    platform::ErrorTrace trace("Members", "Refresh");
    clear();
    return trace.runVoid([&] {
        if (!m_module)
            return;
        trace.Checkpoint("Check the module has code");
        if (host::runState().HostKind == host::HostKind::VBE && !HasCode(m_module.get()))
            return;
        trace.Checkpoint("Read the procedures of the module");
        refreshFrom(*m_module);
    });
}

void Members::refreshFrom(const host::model::ModuleCode& module) {
    const long count = module.CountOfLines();
    for (long line = 1; line <= count;) {
        ProcKind kind = ProcKind::Proc;
        const std::string name = module.ProcOfLine(line, kind);
        if (name.empty()) {
            ++line;
            continue;
        }
        if (indexOf(keyOf(name, kind)) >= 0) {
            line = addRepeatedName(module, name, kind, line);
            continue;
        }
        const ProcDetails details = detail::readProcDetails(module, name, kind);
        const std::shared_ptr<Member> member = Add(name, kind);
        fillMember(*member, kind, details);
        line += std::max<long>(1, details.LineCount);
    }
}

void Members::fillMember(Member& member, ProcKind kind, const ProcDetails& details) {
    member.Kind =
        kind == ProcKind::Proc ? GetProcKind(details.Text) : static_cast<MemberKind>(kind);
    member.Scope = GetProcScope(details.Text);
    member.StartLine = details.StartLine;
    member.BodyStartLine = details.BodyStartLine;
    member.EndLine = details.EndLine;
    member.LineCount = details.LineCount;
}

// A second procedure of a name and kind. The host answers for the first one only, so this one's
// lines are those the host gives to the name from here on. Such procedures in different branches
// of conditional compilation (#If VBA7 ... #Else) are usual and never compiled together; any other
// is ambiguous and warned of. Either way the code is listed: a printout never drops lines.
long Members::addRepeatedName(const host::model::ModuleCode& module, const std::string& name,
                              ProcKind kind, long first) {
    const long count = module.CountOfLines();
    long last = first;
    ProcKind nextKind = kind;
    while (last < count &&
           sameProcedure(name, kind, module.ProcOfLine(last + 1, nextKind), nextKind))
        ++last;
    long body = first;
    while (body < last) {
        const std::string text = module.Lines(body, 1);
        const std::string_view line = platform::trim(text, platform::SpacesAndTabs);
        if (!line.empty() && !isCommentLine(line) && !line.starts_with('#'))
            break;
        ++body;
    }
    if (!m_branches)
        m_branches = std::make_shared<ConditionalBranches>(module);
    const std::string key = keyOf(name, kind);
    bool ambiguous = false;
    int repeats = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!platform::equalsIgnoreCase(m_keys[i].substr(0, m_keys[i].find('#')), key))
            continue;
        ++repeats;
        ambiguous = ambiguous || !m_branches->exclusive(m_items[i]->BodyStartLine, body);
    }
    if (ambiguous)
        warnAmbiguousName(name);

    ProcDetails details;
    details.StartLine = static_cast<std::int32_t>(first);
    details.BodyStartLine = static_cast<std::int32_t>(body);
    details.EndLine = static_cast<std::int32_t>(last);
    details.LineCount = static_cast<std::int32_t>(last - first + 1);
    details.Text = module.Lines(body, last - body + 1);
    auto member = std::make_shared<Member>();
    member->Name = name;
    fillMember(*member, kind, details);
    // The first keeps the plain key; a repeat is found by position.
    append(member, key + "#" + std::to_string(repeats + 1));
    return last + 1;
}

std::shared_ptr<Member> Members::Add(std::string_view name, ProcKind kind) {
    const std::string key = keyOf(name, kind);
    const long existing = indexOf(key);
    if (existing >= 0) {
        warnAmbiguousName(name);
        return m_items[static_cast<std::size_t>(existing)];
    }
    auto member = std::make_shared<Member>();
    member->Name = std::string(name);
    member->Kind = static_cast<MemberKind>(kind);
    append(member, key);
    return member;
}

void Members::append(std::shared_ptr<Member> member, std::string key) {
    m_index.emplace(platform::toLowerUtf8(key), static_cast<long>(m_items.size()));
    m_items.push_back(std::move(member));
    m_keys.push_back(std::move(key));
}

long Members::indexOf(std::string_view key) const {
    const auto it = m_index.find(platform::toLowerUtf8(key));
    return it == m_index.end() ? -1 : it->second;
}

std::shared_ptr<Member> Members::Item(long index) const {
    if (index < 1 || index > Count())
        return nullptr;
    return m_items[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<Member> Members::Item(std::string_view key) const {
    const long index = indexOf(key);
    return index < 0 ? nullptr : m_items[static_cast<std::size_t>(index)];
}

void Members::Remove(long index) {
    if (index < 1 || index > Count())
        return;
    m_items.erase(m_items.begin() + (index - 1));
    m_keys.erase(m_keys.begin() + (index - 1));
    reindex();
}

void Members::Remove(std::string_view key) {
    const long index = indexOf(key);
    if (index >= 0)
        Remove(index + 1);
}

void Members::reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        m_index.emplace(platform::toLowerUtf8(m_keys[i]), static_cast<long>(i));
}

} // namespace quillon::codemodel
