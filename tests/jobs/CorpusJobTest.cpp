// Jobs over the real documents of the corpus: every project printed, each component in the
// contents, the index made, nothing reported.
#include "JobTestSupport.h"

#include "codemodel/Members.h"
#include "codemodel/basMembers.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "options/clsOptions.h"

#include <filesystem>
#include <set>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;

std::string corpus(const std::string& name) {
    return std::string(QUILLON_CORPUS_DIR) + "/" + name;
}

class CorpusJob : public JobTest, public ::testing::WithParamInterface<const char*> {
protected:
    void load(const std::vector<std::string>& files) {
        host::providers::LoadedHost loaded = host::providers::loadDocuments(files);
        ASSERT_TRUE(loaded.Errors.empty()) << loaded.Errors.front().Message;
        vbe = loaded.VBE;
        host::runState().HostVBE = vbe;
    }
    // The components of every unlocked project that have procedures to list.
    std::set<std::string> componentsWithProcedures() {
        std::set<std::string> names;
        const auto projects = vbe->VBProjects();
        for (long p = 1; p <= projects->Count(); ++p) {
            if (codemodel::IsProjectProtected(projects->Item(p).get()))
                continue;
            const auto components = projects->Item(p)->VBComponents();
            for (long c = 1; c <= components->Count(); ++c) {
                const auto component = components->Item(c);
                if (codemodel::Members(component->CodeModule()).Count() > 0)
                    names.insert(component->Name());
            }
        }
        return names;
    }
};

TEST_P(CorpusJob, everyComponentWithCodeIsPrintedAndListed) {
    if (std::string(QUILLON_CORPUS_DIR).empty())
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    load({corpus(GetParam())});
    preview(PrintWhatCode::AllProjects);
    EXPECT_EQ(window().LastJobOutcome(), jobs::JobOutcome::Completed);
    EXPECT_TRUE(reports.empty()) << platform::describe(reports.front());
    std::set<std::string> listed;
    for (const std::string& entry : host::runState().TocEntries)
        listed.insert(entry.substr(entry.find('\t') + 1,
                                   entry.find('\t', entry.find('\t') + 1) - entry.find('\t') - 1));
    for (const std::string& name : componentsWithProcedures())
        EXPECT_TRUE(listed.count(name)) << name << " is not in the contents";
    // The contents close the document, on a page or more of their own.
    int contents = pageCount();
    while (contents > 1 && lines(contents).front() != "Table of Contents")
        --contents;
    EXPECT_EQ(lines(contents).front(), "Table of Contents");
    EXPECT_EQ(bandText(pageCount(), surface::RunRole::Header), "");
}

INSTANTIATE_TEST_SUITE_P(Documents, CorpusJob,
                         ::testing::Values("VBA-JSON - Specs.xlsm", "59858.xls", "45690.docm",
                                           "any_sheets.xls", "62625.bin", "SimpleMacro.ppt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST_F(CorpusJob, aLockedProjectIsLeftOutOfAllProjects) {
    if (std::string(QUILLON_CORPUS_DIR).empty())
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    load({corpus("xlwings.xlam"), corpus("quickstart.xlsm")});
    preview(PrintWhatCode::AllProjects);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(messages().empty());
    bool xlwingsIndex = false;
    for (int page = 1; page <= pageCount(); ++page)
        xlwingsIndex =
            xlwingsIndex || lines(page).front() == "Procedure Index for Project - xlwings";
    EXPECT_FALSE(xlwingsIndex);
}

TEST_F(CorpusJob, unreadableCodeIsReportedAndTheJobEnds) {
    if (std::string(QUILLON_CORPUS_DIR).empty())
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    load({corpus("60279.doc")});
    preview(PrintWhatCode::AllProjects);
    EXPECT_EQ(window().LastJobOutcome(), jobs::JobOutcome::Completed);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().Number, host::providers::ErrUnreadableModule);
}

} // namespace
} // namespace quillon::testing
