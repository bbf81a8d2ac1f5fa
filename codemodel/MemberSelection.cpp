#include "codemodel/MemberSelection.h"

namespace quillon::codemodel {
namespace {

// Outside a custom selection every member is printed.
class EveryMember final : public MemberSelection {
public:
    bool isMemberSelected(const host::model::VBComponent&, const Member*, MemberKind,
                          std::string_view) override {
        return true;
    }
};

std::shared_ptr<MemberSelection>& current() {
    static std::shared_ptr<MemberSelection> selection = std::make_shared<EveryMember>();
    return selection;
}

} // namespace

MemberSelection& memberSelection() {
    return *current();
}

std::shared_ptr<MemberSelection> setMemberSelection(std::shared_ptr<MemberSelection> selection) {
    auto previous = std::move(current());
    current() = selection ? std::move(selection) : std::make_shared<EveryMember>();
    return previous;
}

} // namespace quillon::codemodel
