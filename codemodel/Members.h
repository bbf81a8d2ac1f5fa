#pragma once

#include "codemodel/Member.h"
#include "host/model/ModuleCode.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon::codemodel {

class ConditionalBranches;
struct ProcDetails;

// The procedures of one code module (a VBA editor CodeModule or an Access Module), in the order
// of the module, keyed by name followed by the host's kind in decimal ("Calc0" for a Sub or
// Function, "Calc3" for a Property Get). Keys compare without regard to case; items count
// from 1. A name and kind that repeat (in #If branches, or by mistake) give one member each; the
// first has the plain key.
class Members {
public:
    Members() = default;
    explicit Members(std::shared_ptr<const host::model::ModuleCode> module);

    const std::shared_ptr<const host::model::ModuleCode>& CodeModule() const { return m_module; }
    // Sets the module and rebuilds the list; false when a failure was reported.
    bool setCodeModule(std::shared_ptr<const host::model::ModuleCode> module);

    // Rebuilds the list from the module; false when a failure was reported (the members read
    // until then stay). A VBA editor module without code gives no members.
    bool Refresh();
    // Adds a member of the name and host kind. When the key is taken, warns of an ambiguous
    // name and returns the member stored under the key.
    std::shared_ptr<Member> Add(std::string_view name, host::model::ProcKind kind);

    long Count() const { return static_cast<long>(m_items.size()); }
    // Null when absent.
    std::shared_ptr<Member> Item(long index) const;
    std::shared_ptr<Member> Item(std::string_view key) const;
    // Absent items are ignored.
    void Remove(long index);
    void Remove(std::string_view key);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    static std::string keyOf(std::string_view name, host::model::ProcKind kind);

private:
    long indexOf(std::string_view key) const;
    void reindex();
    void clear();
    void refreshFrom(const host::model::ModuleCode& module);
    long addRepeatedName(const host::model::ModuleCode& module, const std::string& name,
                         host::model::ProcKind kind, long first);
    static void fillMember(Member& member, host::model::ProcKind kind, const ProcDetails& details);
    void append(std::shared_ptr<Member> member, std::string key);

    std::shared_ptr<const host::model::ModuleCode> m_module;
    std::vector<std::shared_ptr<Member>> m_items;
    std::vector<std::string> m_keys;
    // Case-folded key to 0-based position.
    std::unordered_map<std::string, long> m_index;
    // Made when a name repeats.
    std::shared_ptr<const ConditionalBranches> m_branches;
};

} // namespace quillon::codemodel
