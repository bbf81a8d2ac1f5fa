// The custom selection over the largest add-in of the corpus (109 components): building the tree
// without members, restoring a saved selection of every member of every component, and the
// member test of the print jobs, which must stay one keyed look-up whatever the tree's size.
#include "codemodel/Members.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "selection/CustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "tests/support/DefaultOptions.h"
#include "tests/support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace quillon;

namespace {

constexpr const char* Document = "XLToolboxLegacyAddin.xlam";

// A component of the add-in with one of its members, as the member printing asks about it.
struct Asked {
    std::shared_ptr<host::model::VBComponent> Component;
    std::shared_ptr<codemodel::Member> Member;
    std::string Key;
};

struct Fixture {
    host::providers::LoadedHost Loaded;
    selection::frmVBECustomSelection Window;
    testing::TemporaryFolder Folder{"quillon-bench-selection"};
    std::string Everything; // a saved selection of every member of every component
    std::vector<Asked> Members;
    bool Ready = false;
};

Fixture& fixture() {
    static Fixture* f = [] {
        auto* made = new Fixture;
        const std::string path = std::string(QUILLON_CORPUS_DIR) + "/" + Document;
        if (std::string(QUILLON_CORPUS_DIR).empty() || !std::filesystem::exists(path))
            return made;
        testing::setDefaultOptions();
        platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
        made->Loaded = host::providers::loadDocuments({path});
        host::RunState& run = host::runState();
        run.HostKind = host::HostKind::VBE;
        run.HostVBE = made->Loaded.VBE;
        options::sharedOptions().PrintWhat = selection::PrintWhatCustomSelection;
        made->Window.setSavesOptionsOnUnload(false);
        run.CustomSelectionWindow = &made->Window;

        made->Window.LoadCustomSelectionTreeview();
        made->Window.loadAllMembers();
        made->Window.trwCustomSelection_NodeClick(*made->Window.trwCustomSelection().root());
        made->Everything = (made->Folder.path() / "everything.ssl").string();
        made->Window.SaveCustomSelection(made->Everything);

        // Every member of every component, with the key the printers pass.
        for (const auto& project : selection::selectionState().CustomSelectionProjects) {
            const auto components = project->Project->VBComponents();
            for (long i = 1; i <= components->Count(); ++i) {
                const auto component = components->Item(i);
                const std::string folder =
                    project->ProjectKey + "." + std::to_string(component->Type());
                for (const auto& member : codemodel::Members(component->CodeModule()))
                    made->Members.push_back({component, member, folder + "." + component->Name()});
            }
        }
        made->Ready = true;
        return made;
    }();
    return *f;
}

void BM_BuildTreeWithoutMembers(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.Ready) {
        state.SkipWithError("no corpus");
        return;
    }
    selection::selectionState().SavedSelections.Clear();
    for (auto _ : state)
        f.Window.LoadCustomSelectionTreeview();
    state.counters["nodes"] = static_cast<double>(f.Window.trwCustomSelection().count());
}
BENCHMARK(BM_BuildTreeWithoutMembers)->Unit(benchmark::kMillisecond);

void BM_RestoreEveryMemberOfEveryComponent(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.Ready) {
        state.SkipWithError("no corpus");
        return;
    }
    for (auto _ : state)
        if (!f.Window.RestoreSelection(f.Everything))
            state.SkipWithError("restore failed");
    state.counters["nodes"] = static_cast<double>(f.Window.trwCustomSelection().count());
    state.counters["lines"] =
        static_cast<double>(selection::selectionState().SavedSelections.Count());
}
BENCHMARK(BM_RestoreEveryMemberOfEveryComponent)->Unit(benchmark::kMillisecond);

// Per call, over every member of the restored tree; a partly selected component makes each
// call look its member's node up too.
void BM_IsMemberSelected(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.Ready || f.Members.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    f.Window.RestoreSelection(f.Everything);
    f.Window.trwCustomSelection_NodeClick(*f.Window.trwCustomSelection().find(
        f.Members.front().Key + "." + f.Members.front().Member->Name + "." +
        std::string(f.Members.front().Member->KindName())));
    std::size_t i = 0;
    long selected = 0;
    for (auto _ : state) {
        const Asked& asked = f.Members[i];
        selected += f.Window.isMemberSelected(*asked.Component, asked.Member.get(),
                                              asked.Member->Kind, asked.Key);
        if (++i == f.Members.size())
            i = 0;
    }
    benchmark::DoNotOptimize(selected);
    state.counters["members"] = static_cast<double>(f.Members.size());
}
BENCHMARK(BM_IsMemberSelected);

} // namespace
