// The component and member printers: form pictures, line numbers, the progress shown.
#include "JobTestSupport.h"

#include "jobs/frmIndexProgress.h"
#include "jobs/frmMessage.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "tests/support/PictureFile.h"
#include "tests/support/TemporaryFolder.h"

#include <algorithm>
#include <map>

namespace quillon::testing {
namespace {

using jobs::PrintWhatCode;

class Printers : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        project = addProject("Forms", (folder.path() / "Forms.xls").string());
        module = project->addComponent("modMain", 1, moduleText({"Alpha", "Beta"}));
        select(module);
    }

    TemporaryFolder folder;
    std::shared_ptr<host::providers::MemoryProject> project;
    std::shared_ptr<host::providers::MemoryComponent> module;
};

// The message window's user, who ticks "Do not display this message" each time.
class TickingMessage : public jobs::frmMessage::View {
public:
    explicit TickingMessage(int& shown)
        : m_shown(shown) {}
    void setCaption(const std::string&) override {}
    void setMessage(const std::string&) override {}
    bool exec() override {
        ++m_shown;
        return true;
    }

private:
    int& m_shown;
};

TEST_F(Printers, missingFormPictureIsToldOnceTheBoxIsTicked) {
    options::sharedOptions().bmIncludeFormBitmaps = true;
    project->addComponent("frmOne", 3, moduleText({"Click"}));
    project->addComponent("frmTwo", 3, moduleText({"Clack"}));
    // Unticked, the message comes for every form.
    preview(PrintWhatCode::CurrentProject);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "The following Form bitmap file is not found: " +
                                 (folder.path() / "frmOne.GIF").string() +
                                 ". If you did not intend to incorporate Form bitmaps then "
                                 "disable this option using the Options dialog box");
    EXPECT_TRUE(window().ShowMissingBitmapMessage);

    int shown = 0;
    jobs::frmMessage::setViewFactory(
        [&](jobs::frmMessage&) { return std::make_unique<TickingMessage>(shown); });
    preview(PrintWhatCode::CurrentProject);
    preview(PrintWhatCode::CurrentProject);
    jobs::frmMessage::setViewFactory({});
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(window().ShowMissingBitmapMessage);
}

TEST_F(Printers, formPictureStandsAboveItsNameAndTheMembersStartOnANewPage) {
    options::sharedOptions().bmIncludeFormBitmaps = true;
    options::sharedOptions().bmFileExtension = "png";
    options::sharedOptions().bmDirectory = folder.path().string() + "/";
    auto form = project->addComponent("frmEntry", 3, moduleText({"Click"}));
    writePicture(folder, "frmEntry.png", 40, 20, 0x336699);
    select(form);
    preview(PrintWhatCode::CurrentComponent);
    EXPECT_TRUE(messages().empty());
    int pictures = 0;
    for (const surface::PageItem& item : document().page(1).items())
        pictures += std::holds_alternative<surface::PictureItem>(item) ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(lines(1), std::vector<std::string>{"Form - frmEntry"});
    EXPECT_NE(lines(2).at(2).find("Public Sub Click()"), std::string::npos);
    // The picture is in the contents too.
    EXPECT_NE(std::find(host::runState().TocEntries.begin(), host::runState().TocEntries.end(),
                        "Forms\tfrmEntry\tfrmEntry.png\tImage\t1"),
              host::runState().TocEntries.end());
}

TEST_F(Printers, lineNumbersRestartWithEachProcedureWhenAskedElseWithEachComponent) {
    preview(PrintWhatCode::CurrentComponent);
    std::vector<std::string> numbers;
    for (const std::string& line : lines(1))
        numbers.push_back(line.substr(0, 5));
    EXPECT_EQ(numbers.front(), "00001");
    EXPECT_EQ(numbers.back(), "00009");

    options::sharedOptions().ResetLineNumbersOn = 3;
    preview(PrintWhatCode::CurrentComponent);
    std::vector<std::string> restarted;
    for (const std::string& line : lines(1))
        if (line.find("Public Sub") != std::string::npos ||
            line.find("Explicit") != std::string::npos)
            restarted.push_back(line.substr(0, 5));
    // The blank line above each Sub belongs to it and takes number 1.
    EXPECT_EQ(restarted, (std::vector<std::string>{"00001", "00002", "00002"}));
}

TEST_F(Printers, aContinuedLineTakesPartInTheConnectionsAsTheWholeStatement) {
    options::sharedOptions().PrintConnections = true;
    const auto verticals = [&] {
        int count = 0;
        for (int page = 1; page <= pageCount(); ++page)
            for (const surface::PageItem& item : document().page(page).items())
                if (const auto* line = std::get_if<surface::LineItem>(&item))
                    count += line->Role == surface::LineRole::Drawing && line->X1 == line->X2 &&
                             line->Y1 != line->Y2;
        return count;
    };
    // Joined, the If is a single-line one: no block.
    select(project->addComponent("modSingle", 1,
                                 "Public Sub Gamma()\r\n    If a And _\r\n       b Then x = 1\r\n"
                                 "    y = 2\r\nEnd Sub\r\n"));
    preview(PrintWhatCode::CurrentComponent);
    EXPECT_EQ(verticals(), 0);
    select(project->addComponent("modBlock", 1,
                                 "Public Sub Gamma()\r\n    If a And _\r\n       b Then\r\n"
                                 "        x = 1\r\n    End If\r\nEnd Sub\r\n"));
    preview(PrintWhatCode::CurrentComponent);
    EXPECT_EQ(verticals(), 1);
    // A later line of a statement begins none, so its For opens no block.
    select(project->addComponent("modOpen", 1,
                                 "Public Sub Gamma()\r\n    Open f _\r\n        For Input As #1\r\n"
                                 "    Close #1\r\nEnd Sub\r\n"));
    preview(PrintWhatCode::CurrentComponent);
    EXPECT_EQ(verticals(), 0);
}

// Notes what the progress windows show.
struct ProgressLog {
    std::map<jobs::frmProgress::Bar, std::vector<jobs::ProgressBarState>> Bars;
    std::vector<std::string> Components;
    std::vector<std::string> IndexMessages;
    std::vector<std::string> IndexWords;
};

class LoggingProgress : public jobs::frmProgress::View {
public:
    explicit LoggingProgress(ProgressLog& log)
        : m_log(log) {}
    void setLabel(jobs::frmProgress::Label label, const std::string& text) override {
        if (label == jobs::frmProgress::Label::Component && !text.empty())
            m_log.Components.push_back(text);
    }
    void setBar(jobs::frmProgress::Bar bar, const jobs::ProgressBarState& state) override {
        m_log.Bars[bar].push_back(state);
    }
    void show(platform::Window*) override {}
    void hide() override {}

private:
    ProgressLog& m_log;
};

class LoggingIndexProgress : public jobs::frmIndexProgress::View {
public:
    explicit LoggingIndexProgress(ProgressLog& log)
        : m_log(log) {}
    void setMessage(const std::string& text) override { m_log.IndexMessages.push_back(text); }
    void setIndexWord(const std::string& text) override {
        if (!text.empty())
            m_log.IndexWords.push_back(text);
    }
    void setBar(const jobs::ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override {}

private:
    ProgressLog& m_log;
};

TEST_F(Printers, progressWindowsFollowProjectsComponentsMembersAndTheIndex) {
    project->addComponent("modSecond", 1, moduleText({"Gamma"}));
    ProgressLog log;
    jobs::frmProgress::setViewFactory(
        [&](jobs::frmProgress&) { return std::make_unique<LoggingProgress>(log); });
    jobs::frmIndexProgress::setViewFactory(
        [&](jobs::frmIndexProgress&) { return std::make_unique<LoggingIndexProgress>(log); });
    preview(PrintWhatCode::CurrentProject);
    jobs::frmProgress::setViewFactory({});
    jobs::frmIndexProgress::setViewFactory({});

    EXPECT_EQ(log.Components, (std::vector<std::string>{"modMain", "modSecond"}));
    // The project bar counts two components: 1 to 3, shown, stepped, hidden at the end.
    const auto& project = log.Bars[jobs::frmProgress::Bar::Project];
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(project.front().Maximum, 3);
    EXPECT_TRUE(project.front().Visible);
    EXPECT_FALSE(project.back().Visible);
    // modMain's component bar: the declarations and two procedures.
    const auto& component = log.Bars[jobs::frmProgress::Bar::Component];
    ASSERT_FALSE(component.empty());
    EXPECT_EQ(component.front().Maximum, 4);
    EXPECT_FALSE(component.back().Visible);
    EXPECT_FALSE(log.Bars[jobs::frmProgress::Bar::Member].back().Visible);

    EXPECT_EQ(log.IndexMessages.front(), jobs::frmIndexProgress::InitialMessage);
    EXPECT_NE(
        std::find(log.IndexMessages.begin(), log.IndexMessages.end(), "Generating Procedure Index"),
        log.IndexMessages.end());
    EXPECT_EQ(log.IndexMessages.back(), "Generating Table of Contents");
    EXPECT_EQ(log.IndexWords,
              (std::vector<std::string>{"Indexing modMain", "Indexing    Alpha", "Indexing    Beta",
                                        "Indexing modSecond", "Indexing    Gamma"}));
}

} // namespace
} // namespace quillon::testing
