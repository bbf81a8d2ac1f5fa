// The real third-party documents of the corpus against the expected results beside them.
#include "host/providers/DocumentLoader.h"
#include "host/providers/OfficeDocument.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace quillon;
using namespace quillon::host;
using namespace quillon::host::providers;

namespace {

const std::string corpus = QUILLON_CORPUS_DIR;

std::vector<std::vector<std::string>> readTsv(const std::string& name) {
    std::ifstream in(corpus + "/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellStream(line);
        std::string cell;
        while (std::getline(cellStream, cell, '\t'))
            cells.push_back(cell);
        if (line.ends_with('\t'))
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

std::set<std::string> splitReferences(const std::string& text) {
    std::set<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(" | ", pos);
        if (end == std::string::npos)
            end = text.size();
        out.insert(text.substr(pos, end - pos));
        pos = end + 3;
    }
    return out;
}

OfficeDocument readCorpusFile(const std::string& name) {
    const std::string bytes = readFileBytes(corpus + "/" + name);
    return readOfficeDocument(std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

long visibleLines(const VbaModule& module) {
    return ModuleSource::fromStoredText(module.Source).lineCount();
}

// Every library identifier the dir stream holds, as the expected results list them.
std::set<std::string> libids(const VbaProject& project) {
    std::set<std::string> out;
    for (const VbaReference& r : project.References) {
        for (const std::string* s :
             {&r.Libid, &r.LibidRelative, &r.LibidOriginal, &r.LibidExtended})
            if (!s->empty())
                out.insert(*s);
    }
    return out;
}

// Where the expected results were made by a tool that read past the end of a libid, the
// format's size fields decide. A control reference's original libid is followed by the control
// record, whose id 0x002F reads as "/": the expected list shows that byte on every such libid.
// The project references below carry bytes of the following fields.
const std::map<std::string, std::map<std::string, std::string>> libidCorrections = {
    {"quickstart.xlsm", {{"*\\Caddin\\xlwings.xlam=L\xC3\xBEh", "*\\Caddin\\xlwings.xlam"}}},
    {"testWORD_macros.doc", {{"*\\CNormala\xC3\x85\xC2\xABY", "*\\CNormal"}}},
    {"udf_tests.xlsm",
     {{"*\\C..\\..\\xlwings\\addin\\xlwings.xlamPyXh", "*\\C..\\..\\xlwings\\addin\\xlwings.xlam"},
      {"*\\CC:\\Users\\felix\\dev\\xlwings\\xlwings\\addin\\xlwings.xlam#",
       "*\\CC:\\Users\\felix\\dev\\xlwings\\xlwings\\addin\\xlwings.xlam"}}},
    {"engines.xlsm",
     {{"*\\D/Users/fz/Dev/xlwings/xlwings/addin/xlwings.xlam#",
       "*\\D/Users/fz/Dev/xlwings/xlwings/addin/xlwings.xlam"}}},
};

class OfficeCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        if (corpus.empty())
            GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    }
};

} // namespace

TEST_F(OfficeCorpus, projectsMatchTheExpectedResults) {
    const auto rows = readTsv("expected-projects.tsv");
    ASSERT_EQ(rows.size(), 24u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        ASSERT_GE(row.size(), 7u);
        const OfficeDocument document = readCorpusFile(row[0]);
        const VbaProject& p = document.Project;
        EXPECT_EQ(p.Name, row[1]);
        EXPECT_EQ(p.CodePage, std::stoi(row[2]));
        EXPECT_EQ(p.LockedForViewing, row[3] == "yes");
        long readable = 0;
        long lines = 0;
        for (const VbaModule& m : p.Modules) {
            if (m.Problem.empty()) {
                ++readable;
                lines += visibleLines(m);
            }
        }
        // The expected module count is of modules whose source could be read.
        EXPECT_EQ(readable, std::stol(row[4]));
        EXPECT_EQ(lines, std::stol(row[5]));

        std::set<std::string> expected;
        for (std::string libid : splitReferences(row[6])) {
            if (libid.ends_with("Library/"))
                libid.pop_back();
            expected.insert(libid);
        }
        if (const auto fix = libidCorrections.find(row[0]); fix != libidCorrections.end()) {
            for (const auto& [wrong, right] : fix->second) {
                ASSERT_EQ(expected.erase(wrong), 1u) << wrong;
                expected.insert(right);
            }
        }
        EXPECT_EQ(libids(p), expected);
    }
}

TEST_F(OfficeCorpus, modulesMatchTheExpectedResults) {
    std::map<std::string, OfficeDocument> documents;
    for (const auto& row : readTsv("expected-modules.tsv")) {
        SCOPED_TRACE(row[0] + " " + row[2]);
        ASSERT_EQ(row.size(), 6u);
        if (!documents.contains(row[0]))
            documents.emplace(row[0], readCorpusFile(row[0]));
        const VbaProject& p = documents.at(row[0]).Project;
        const auto m = std::find_if(p.Modules.begin(), p.Modules.end(),
                                    [&](const VbaModule& x) { return x.Name == row[2]; });
        ASSERT_NE(m, p.Modules.end());
        EXPECT_EQ(p.Name, row[1]);
        EXPECT_EQ(m->Type, std::stoi(row[3]));
        EXPECT_TRUE(m->Problem.empty()) << m->Problem;
        EXPECT_EQ(visibleLines(*m), std::stol(row[4]));
        EXPECT_EQ(p.CodePage, std::stoi(row[5]));
    }
}

TEST_F(OfficeCorpus, theWholeCorpusLoadsAsOneJob) {
    std::vector<std::string> paths;
    for (const auto& row : readTsv("expected-projects.tsv"))
        paths.push_back(corpus + "/" + row[0]);
    const LoadedHost loaded = loadDocuments(paths);
    EXPECT_TRUE(loaded.Errors.empty());
    const auto projects = loaded.VBE->VBProjects();
    ASSERT_EQ(projects->Count(), static_cast<long>(paths.size()));
    for (long i = 1; i <= projects->Count(); ++i)
        EXPECT_EQ(projects->Item(i)->Filename(), paths[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(loaded.Application->Name(), "Microsoft Excel"); // 31749.xls comes first
    EXPECT_EQ(loaded.Application->Version(), "8.0");
}

TEST_F(OfficeCorpus, aModuleWithoutSourceIsListedWithItsReason) {
    const LoadedHost loaded = loadDocuments({corpus + "/60279.doc"});
    ASSERT_TRUE(loaded.Errors.empty());
    EXPECT_EQ(loaded.Application->Name(), "Microsoft Word");
    const auto project = loaded.VBE->VBProjects()->Item(1);
    ASSERT_EQ(project->VBComponents()->Count(), 1);
    const auto component = project->VBComponents()->Item(1);
    EXPECT_EQ(component->Name(), "ThisDocument");
    try {
        component->CodeModule();
        FAIL() << "a module without source gave a code module";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrUnreadableModule);
        EXPECT_NE(std::string(e.what()).find("source code is missing"), std::string::npos);
    }
}

TEST_F(OfficeCorpus, aWorkbookAndTheAddInItReferencesOpenTogether) {
    const LoadedHost loaded =
        loadDocuments({corpus + "/xlwings.xlam", corpus + "/quickstart.xlsm"});
    ASSERT_TRUE(loaded.Errors.empty());
    const auto projects = loaded.VBE->VBProjects();
    ASSERT_EQ(projects->Count(), 2);
    const auto addIn = projects->Item(1);
    EXPECT_EQ(addIn->Name(), "xlwings");
    EXPECT_EQ(addIn->Protection(), model::vbext_pp_locked);
    EXPECT_THROW(addIn->VBComponents()->Item("Main")->CodeModule(), Error);

    const auto workbook = projects->Item(2);
    EXPECT_EQ(workbook->Protection(), model::vbext_pp_none);
    const auto references = workbook->References();
    bool found = false;
    for (long i = 1; i <= references->Count(); ++i) {
        const auto r = references->Item(i);
        if (r->Type() == model::vbext_rk_Project) {
            found = true;
            EXPECT_EQ(r->Name(), "xlwings");
            EXPECT_TRUE(r->FullPath().ends_with("xlwings.xlam")) << r->FullPath();
            EXPECT_EQ(r->Guid(), "");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(OfficeCorpus, powerPoint97KeepsItsProjectInsideThePresentation) {
    const OfficeDocument document = readCorpusFile("SimpleMacro.ppt");
    EXPECT_EQ(document.Host, OfficeHost::PowerPoint);
    ASSERT_EQ(document.Project.Modules.size(), 1u);
    EXPECT_EQ(document.Project.Modules[0].Name, "Module1");
}
