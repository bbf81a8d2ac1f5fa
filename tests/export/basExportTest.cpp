#include "export/basExport.h"
#include "export/DesktopOpener.h"
#include "platform/UserInterface.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;
using namespace quillon::exporting;

namespace fs = std::filesystem;

namespace {

class FakeOpener : public DesktopOpener {
public:
    OpenResult result = OpenResult::Succeeded;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> openedWith;

    OpenResult open(const std::string& path) override {
        opened.push_back(path);
        return result;
    }
    bool openWith(const std::string& program, const std::string& path) override {
        openedWith.emplace_back(program, path);
        return true;
    }
};

class ViewExportedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
        m_ui = ui.get();
        platform::setUserInterface(std::move(ui));
        setDesktopOpener(&m_opener);
    }
    void TearDown() override {
        setDesktopOpener(nullptr);
        platform::setUserInterface(nullptr);
    }
    std::string file(const std::string& name) { return m_folder.write(name, "x"); }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->shownMessages())
            texts.push_back(m.Text);
        return texts;
    }

    FakeOpener m_opener;
    platform::HeadlessUserInterface* m_ui = nullptr;
    quillon::testing::TemporaryFolder m_folder{"quillon-view-exported"};
};

} // namespace

TEST_F(ViewExportedFileTest, pagedHtmlOpensTheFirstPageWhenItExists) {
    const std::string path = (m_folder.path() / "code.html").string();
    ViewExportedFile(path, ExportFormat::HtmlPaged);
    const std::string first = file("code1.html");
    ViewExportedFile(path, ExportFormat::HtmlPagedNavigation);
    ViewExportedFile(path, ExportFormat::HtmlPlain);
    EXPECT_EQ(m_opener.opened, (std::vector<std::string>{path, first, path}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ViewExportedFileTest, failuresAreShownWithTheirMessage) {
    m_opener.result = OpenResult::FileNotFound;
    ViewExportedFile(file("code.rtf"), ExportFormat::Rtf);
    m_opener.result = static_cast<OpenResult>(17);
    ViewExportedFile(file("code.rtf"), ExportFormat::Rtf);
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Failure to open the exported file. File not found",
                              "Failure to open the exported file. An error occurred occurred "
                              "whilst trying to open or print the selected file."}));
}

TEST_F(ViewExportedFileTest, withoutAnApplicationTheUserMayPickOne) {
    m_opener.result = OpenResult::NoAssociation;
    const std::string pdf = file("code.pdf");

    m_ui->presetAnswer(platform::MessageResult::No);
    ViewExportedFile(pdf, ExportFormat::Pdf);
    EXPECT_TRUE(m_opener.openedWith.empty());

    m_ui->presetAnswer(platform::MessageResult::Yes);
    ViewExportedFile(pdf, ExportFormat::Pdf);
    EXPECT_TRUE(m_opener.openedWith.empty()) << "cancelling the chooser opens nothing";

    m_ui->presetAnswer(platform::MessageResult::Yes);
    m_ui->presetProgram("/usr/bin/evince; rm -rf ~");
    ViewExportedFile(pdf, ExportFormat::Pdf);
    ASSERT_EQ(m_opener.openedWith.size(), 1u);
    EXPECT_EQ(m_opener.openedWith[0].first, "/usr/bin/evince; rm -rf ~");
    EXPECT_EQ(m_opener.openedWith[0].second, pdf);
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[0], "The exported file cannot be viewed as there is no application "
                             "associated with this file type. \r\rDo you want to locate an "
                             "application for viewing this file?");
}

TEST(OpenResultMessage, mapsTheShellResults) {
    EXPECT_EQ(openResultMessage(OpenResult::OutOfMemory), "Out of memory");
    EXPECT_EQ(openResultMessage(OpenResult::PathNotFound), "Path not found");
    EXPECT_EQ(openResultMessage(OpenResult::AccessDenied), "Path/file access error");
    EXPECT_EQ(openResultMessage(OpenResult::SharingViolation), "A sharing violation occurred.");
    EXPECT_EQ(openResultMessage(OpenResult::NoAssociation), "");
    EXPECT_EQ(openResultMessage(static_cast<OpenResult>(42)), "");
}

TEST(XdgOpener, tellsMissingFilesAndFoldersApartWithoutStartingAnything) {
    XdgOpener opener;
    const fs::path folder = fs::temp_directory_path();
    EXPECT_EQ(opener.open((folder / "quillon-no-such-file.pdf").string()),
              OpenResult::FileNotFound);
    EXPECT_EQ(opener.open("/no/such/folder/code.pdf"), OpenResult::PathNotFound);
}

TEST(ExportNames, pagedHtmlPagesAndExtensions) {
    EXPECT_EQ(pagedHtmlFileName("/out/code.html", 1), "/out/code1.html");
    EXPECT_EQ(pagedHtmlFileName("/out/code.html", 12), "/out/code12.html");
    EXPECT_EQ(exportExtension(ExportFormat::Rtf), "rtf");
    EXPECT_EQ(exportExtension(ExportFormat::Pdf), "pdf");
    EXPECT_EQ(exportExtension(ExportFormat::HtmlPlain), "html");
}
