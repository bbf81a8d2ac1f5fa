#include "codemodel/basMembers.h"

#include "codemodel/MemberSelection.h"
#include "codemodel/MemberWorkTable.h"
#include "codemodel/Members.h"
#include "codemodel/basMembers_p.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace quillon::codemodel {
namespace {

using host::model::ProcKind;

// The first line of a procedure's text with its carriage return; empty when the text has no
// line break.
std::string_view firstLine(std::string_view text) {
    const std::size_t end = text.find("\r\n");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The words between single blanks, as many as asked.
std::vector<std::string_view> firstWords(std::string_view line, std::size_t count) {
    std::vector<std::string_view> words;
    while (words.size() < count) {
        const std::size_t blank = line.find(' ');
        words.push_back(line.substr(0, blank));
        if (blank == std::string_view::npos)
            break;
        line.remove_prefix(blank + 1);
    }
    return words;
}

bool firstOrSecondWordIs(const std::vector<std::string_view>& words, std::string_view keyword) {
    return (!words.empty() && words[0] == keyword) || (words.size() > 1 && words[1] == keyword);
}

// Puts the default pointer back however the work ends.
struct HourglassPointer {
    HourglassPointer() {
        platform::userInterface().setMousePointer(platform::MousePointer::Hourglass);
    }
    ~HourglassPointer() {
        platform::userInterface().setMousePointer(platform::MousePointer::Default);
    }
    HourglassPointer(const HourglassPointer&) = delete;
    HourglassPointer& operator=(const HourglassPointer&) = delete;
};

} // namespace

namespace detail {

ProcDetails readProcDetails(const host::model::ModuleCode& module, std::string_view name,
                            ProcKind kind) {
    ProcDetails details;
    details.LineCount = static_cast<std::int32_t>(module.ProcCountLines(name, kind));
    details.StartLine = static_cast<std::int32_t>(module.ProcStartLine(name, kind));
    details.BodyStartLine = static_cast<std::int32_t>(module.ProcBodyLine(name, kind));
    // The lines above the declaration belong to the block but not to the procedure's text.
    details.EndLine = details.BodyStartLine + details.LineCount -
                      std::abs(details.BodyStartLine - details.StartLine) - 1;
    details.Text = module.Lines(details.BodyStartLine, details.EndLine - details.BodyStartLine + 1);
    return details;
}

} // namespace detail

bool GetProcDetails(const host::model::ModuleCode* module, std::string_view name, ProcKind kind,
                    ProcDetails& details) {
    platform::ErrorTrace trace("basMembers", "GetProcDetails");
    return trace.run([&] {
        if (!module)
            return false;
        trace.Checkpoint("Read the lines of the procedure");
        details = detail::readProcDetails(*module, name, kind);
        return true;
    });
}

MemberKind GetProcKind(std::string_view text) {
    platform::ErrorTrace trace("basMembers", "GetProcKind");
    return trace.run(
        [&] {
            const std::vector<std::string_view> words = firstWords(firstLine(text), 2);
            if (firstOrSecondWordIs(words, "Sub"))
                return MemberKind::Sub;
            if (firstOrSecondWordIs(words, "Function"))
                return MemberKind::Function;
            return MemberKind::Declarations;
        },
        MemberKind::Proc);
}

MemberScope GetProcScope(std::string_view text) {
    platform::ErrorTrace trace("basMembers", "GetProcScope");
    return trace.run(
        [&] {
            const std::vector<std::string_view> words = firstWords(firstLine(text), 1);
            if (words[0] == "Friend")
                return MemberScope::Friend;
            if (words[0] == "Public")
                return MemberScope::Public;
            return MemberScope::Private;
        },
        MemberScope::Unknown);
}

bool HasCode(const host::model::ModuleCode* module) {
    platform::ErrorTrace trace("basMembers", "HasCode");
    return trace.run([&] {
        if (!module)
            return false;
        const long count = module->CountOfLines();
        if (count < 1)
            return false;
        trace.Checkpoint("Look for a line that is not blank");
        // Line by line: the first lines nearly always answer, and joining a long module's
        // lines only to look at its start cost a copy of it at every question.
        for (long line = 1; line <= count; ++line)
            if (module->Lines(line, 1).find_first_not_of(" \r\n") != std::string::npos)
                return true;
        return false;
    });
}

bool IsProjectProtected(const host::model::VBProject* project) {
    platform::ErrorTrace trace("basMembers", "IsProjectProtected");
    return trace.run(
        [&] { return project && project->Protection() == host::model::vbext_pp_locked; });
}

std::string ProjectVersion(const host::model::VBProject* project) {
    platform::ErrorTrace trace("basMembers", "ProjectVersion");
    return trace.run([&] {
        std::string major, minor, revision;
        const std::string path = project ? project->Filename() : std::string();
        if (!path.empty() && host::FileExists(path)) {
            trace.Checkpoint("Read the version from " + path);
            std::ifstream file(path, std::ios::binary);
            for (std::string line; std::getline(file, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const std::size_t equals = line.find('=');
                if (equals == std::string::npos)
                    continue;
                const std::string key = line.substr(0, equals);
                const std::string value = line.substr(equals + 1);
                if (key == "MajorVer")
                    major = value;
                else if (key == "MinorVer")
                    minor = value;
                else if (key == "RevisionVer")
                    revision = value;
            }
        }
        return "Version " + major + "." + minor + "." + revision;
    });
}

bool AddMemberToList(std::string_view name, std::int32_t startLine, std::int32_t lineCount,
                     std::int32_t bodyStartLine, int kind, std::string_view kindName, int scope,
                     std::string_view componentName, int componentType) {
    platform::ErrorTrace trace("basMembers", "AddMemberToList");
    return trace.runVoid([&] {
        memberWorkTable(host::runState().HostKind)
            .Add({startLine, lineCount, bodyStartLine, std::string(name), kind,
                  std::string(kindName), scope, std::string(componentName), componentType});
    });
}

bool AddComponentMembersToPrintList(const std::shared_ptr<host::model::VBComponent>& component,
                                    std::string_view selectionKey) {
    platform::ErrorTrace trace("basMembers", "AddComponentMembersToPrintList");
    bool readable = true;
    const bool completed = trace.runVoid([&] {
        if (!component)
            return;
        trace.Checkpoint("Read the members of the component");
        std::shared_ptr<const host::model::ModuleCode> module;
        try {
            module = component->CodeModule();
        } catch (const Error& e) {
            // Code that cannot be read is left out and said; the job prints the rest.
            trace.ReportError(platform::SeverityRecoverable, e.what(), e.number());
            readable = false;
            return;
        }
        const Members members(module);
        if (!HasCode(module.get()))
            return;
        const HourglassPointer hourglass;
        const std::string componentName = component->Name();
        const int componentType = component->Type();
        MemberSelection& selection = memberSelection();

        trace.Checkpoint("Add the declarations");
        const std::string declarationsKey = std::string(selectionKey) + "  [Declarations]";
        if (selection.isMemberSelected(*component, nullptr, MemberKind::Declarations,
                                       declarationsKey))
            AddMemberToList(MemberWorkTable::DeclarationsName, 1,
                            static_cast<std::int32_t>(module->CountOfDeclarationLines()), 1,
                            static_cast<int>(MemberKind::Declarations), "", -1, componentName,
                            componentType);

        trace.Checkpoint("Add the members");
        for (const std::shared_ptr<Member>& member : members) {
            if (!selection.isMemberSelected(*component, member.get(), member->Kind, selectionKey))
                continue;
            AddMemberToList(member->Name, member->StartLine, member->LineCount,
                            member->BodyStartLine, static_cast<int>(member->Kind),
                            member->KindName(), static_cast<int>(member->Scope), componentName,
                            componentType);
        }
    });
    return completed && readable;
}

} // namespace quillon::codemodel
