#include "codemodel/Members.h"

#include "codemodel/basMembers.h"
#include "codemodel/basMembers_p.h"
#include "host/RunState.h"
#include "platform/ErrorTrace.h"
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

} // namespace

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
        const ProcDetails details = detail::readProcDetails(module, name, kind);
        const bool duplicate = indexOf(keyOf(name, kind)) >= 0;
        const std::shared_ptr<Member> member = Add(name, kind);
        if (duplicate) {
            // The host answers for the first procedure of the name, so its line count says
            // nothing of this one: step over the lines the host gives to this name instead.
            ProcKind nextKind = kind;
            for (++line; line <= count; ++line) {
                const std::string next = module.ProcOfLine(line, nextKind);
                if (!sameProcedure(name, kind, next, nextKind))
                    break;
            }
            continue;
        }
        member->Kind =
            kind == ProcKind::Proc ? GetProcKind(details.Text) : static_cast<MemberKind>(kind);
        member->Scope = GetProcScope(details.Text);
        member->StartLine = details.StartLine;
        member->BodyStartLine = details.BodyStartLine;
        member->EndLine = details.EndLine;
        member->LineCount = details.LineCount;
        line += std::max<long>(1, details.LineCount);
    }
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
    m_index.emplace(platform::toLowerUtf8(key), static_cast<long>(m_items.size()));
    m_items.push_back(member);
    m_keys.push_back(key);
    return member;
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
