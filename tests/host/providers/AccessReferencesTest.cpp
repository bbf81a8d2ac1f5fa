#include "host/providers/AccessReferences.h"

#include "host/providers/ExportFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon::host;
using namespace quillon::host::providers;

namespace fs = std::filesystem;

namespace {

// One reference as the details page shows it: kind, name, version, path, GUID.
std::string describe(const model::Reference& reference) {
    return std::to_string(reference.Kind()) + " " + reference.Name() + " " +
           std::to_string(reference.Major()) + "." + std::to_string(reference.Minor()) + " [" +
           reference.FullPath() + "] " + reference.Guid();
}

std::vector<std::string> referencesOf(const model::AccessApplication& application) {
    std::vector<std::string> lines;
    const auto references = application.References();
    for (long i = 1; i <= references->Count(); ++i)
        lines.push_back(describe(*references->Item(i)));
    return lines;
}

constexpr const char* Module = "Option Compare Database\r\n\r\nPublic Sub Go()\r\nEnd Sub\r\n";

} // namespace

TEST(AccessReferences, typeLibrariesByGuidAndProjectsByPath) {
    const AccessReferenceList list =
        parseAccessReferences("{00025e01-0000-0000-c000-000000000046},5,0\r\n"
                              "\r\n"
                              "  {12345678-AAAA-BBBB-CCCC-1234567890AB} , 1 , 2 \r\n"
                              "C:\\Apps\\Shared Code\\framework.accdb\n"
                              "{00020813-0000-0000-C000-000000000046},1\n"
                              "{broken},x,1\n");
    ASSERT_EQ(list.References.size(), 3u);
    std::vector<std::string> shown;
    for (const ReferenceData& data : list.References)
        shown.push_back(describe(MemoryReference(data)));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "0 DAO 5.0 [] {00025e01-0000-0000-c000-000000000046}",
                         "0 {12345678-AAAA-BBBB-CCCC-1234567890AB} 1.2 [] "
                         "{12345678-AAAA-BBBB-CCCC-1234567890AB}",
                         "1 framework 0.0 [C:\\Apps\\Shared Code\\framework.accdb] ",
                     }));
    EXPECT_EQ(list.BadLines, (std::vector<long>{5, 6}));
}

TEST(AccessReferences, comeFromTheFolderOrItsParent) {
    quillon::testing::TemporaryFolder root("quillon-references");
    root.write("references.csv", "{420B2830-E718-11CF-893D-00A0C9054228},1,0\r\n");
    root.write("source/modules/Main.bas", Module);
    const ExportFolder fromParent = readAccessExportFolder(root.path() / "source");
    EXPECT_TRUE(fromParent.Problems.empty());
    EXPECT_EQ(
        referencesOf(*fromParent.Application),
        (std::vector<std::string>{"0 Scripting 1.0 [] {420B2830-E718-11CF-893D-00A0C9054228}"}));
    EXPECT_EQ(fromParent.Application->CurrentDbName(),
              ((root.path() / "source").string() + fs::path::preferred_separator));

    // The folder's own list wins; a line that is no reference is told and left out.
    root.write("source/references.csv", "D:\\lib.mdb\r\n{oops}\r\n");
    const ExportFolder own = readAccessExportFolder(root.path() / "source/");
    EXPECT_EQ(referencesOf(*own.Application),
              (std::vector<std::string>{"1 lib 0.0 [D:\\lib.mdb] "}));
    ASSERT_EQ(own.Problems.size(), 1u);
    EXPECT_FALSE(own.Problems[0].Skipped);
    EXPECT_EQ(own.Problems[0].message(),
              (root.path() / "source/references.csv").string() +
                  ": line 2 is not a reference ({GUID},major,minor or the path of a database); it "
                  "was left out");
}

TEST(AccessReferences, aFolderWithoutAListHasNone) {
    quillon::testing::TemporaryFolder root("quillon-references");
    root.write("app/Main.bas", Module);
    const ExportFolder folder = readAccessExportFolder(root.path() / "app");
    EXPECT_EQ(folder.Application->References()->Count(), 0);
}

TEST(AccessReferences, ofTheCorpusApplication) {
    const fs::path source = fs::path(QUILLON_CORPUS_DIR) / "access" / "big_rivers_app" / "source";
    if (!fs::exists(source))
        GTEST_SKIP() << "no corpus";
    const ExportFolder folder = readAccessExportFolder(source);
    const std::vector<std::string> references = referencesOf(*folder.Application);
    ASSERT_EQ(references.size(), 10u);
    EXPECT_EQ(references.front(), "0 stdole 2.0 [] {00020430-0000-0000-C000-000000000046}");
    EXPECT_EQ(references[7],
              "1 framework 0.0 [C:\\Projects\\Git\\LIBRARIES\\framework\\framework.accdb] ");
}
