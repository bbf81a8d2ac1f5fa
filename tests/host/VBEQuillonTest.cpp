#include "host/VBEQuillon.h"

#include "host/RunState.h"
#include "host/providers/MemoryHost.h"
#include "platform/UserInterface.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillon;
using namespace quillon::host;

namespace {

// Records the calls the host classes make into the layers above them.
class RecordingServices : public HostServices {
public:
    std::vector<std::string> calls;
    bool trace = false;

    void loadOptions() override { calls.push_back("LoadOptions"); }
    void initialiseIndenter() override { calls.push_back("clsIndent.Initialise"); }
    void loadKeywords() override { calls.push_back("LoadKeywords"); }
    bool readTraceOption() override {
        calls.push_back("ReadTrace");
        return trace;
    }
    std::unique_ptr<Toolbar> createToolbar() override {
        calls.push_back("new clsToolbar");
        return std::make_unique<RecordingToolbar>(calls);
    }
    void showFloatingToolbar() override { calls.push_back("frmToolbar.Show"); }
    void endProcess() override { calls.push_back("End"); }

private:
    class RecordingToolbar : public Toolbar {
    public:
        explicit RecordingToolbar(std::vector<std::string>& calls)
            : m_calls(calls) {}
        ~RecordingToolbar() override { m_calls.push_back("remove command bar"); }
        void CreateCustomToolbar() override { m_calls.push_back("CreateCustomToolbar"); }

    private:
        std::vector<std::string>& m_calls;
    };
};

class HostEntry : public ::testing::Test {
protected:
    void SetUp() override {
        resetRunState();
        auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
        m_ui = ui.get();
        platform::setUserInterface(std::move(ui));
    }
    void TearDown() override {
        platform::setUserInterface(nullptr);
        resetRunState();
    }

    std::shared_ptr<model::Application> application(std::string name, std::string version) {
        m_vbe = std::make_shared<providers::MemoryVBE>();
        return std::make_shared<providers::MemoryApplication>(std::move(name), std::move(version),
                                                              m_vbe);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->shownMessages())
            texts.push_back(m.Text);
        return texts;
    }

    platform::HeadlessUserInterface* m_ui = nullptr;
    std::shared_ptr<providers::MemoryVBE> m_vbe;
};

} // namespace

TEST_F(HostEntry, officeHostInAnyCaseStartsEverythingInOrder) {
    RecordingServices services;
    {
        VBEQuillon quillon(services);
        quillon.Initialise(application("MICROSOFT WORD", "8.0"));
        EXPECT_EQ(runState().HostKind, HostKind::VBE);
        EXPECT_EQ(runState().HostVBE, m_vbe);
        EXPECT_FALSE(runState().Initialising);
        EXPECT_EQ(runState().VersionText, " 1.0");
        EXPECT_TRUE(messages().empty());
    }
    EXPECT_EQ(services.calls, (std::vector<std::string>{
                                  "new clsToolbar", "LoadOptions", "CreateCustomToolbar",
                                  "clsIndent.Initialise", "LoadKeywords", "remove command bar"}));
    EXPECT_EQ(runState().HostVBE, nullptr);
}

TEST_F(HostEntry, outlookGetsTheFirstMessageAndNothingElseStarts) {
    RecordingServices services;
    VBEQuillon quillon(services);
    quillon.Initialise(application("Microsoft Outlook", "8.0"));
    EXPECT_EQ(messages(), std::vector<std::string>{VBEQuillon::WrongHostMessage});
    EXPECT_EQ(services.calls, (std::vector<std::string>{"new clsToolbar", "LoadOptions"}));
    EXPECT_TRUE(runState().Initialising);
    EXPECT_EQ(runState().HostVBE, nullptr);
}

TEST_F(HostEntry, version9GetsTheSecondMessageAndNoToolbar) {
    RecordingServices services;
    VBEQuillon quillon(services);
    quillon.Initialise(application("Microsoft Excel", "9.0"));
    EXPECT_EQ(messages(), std::vector<std::string>{VBEQuillon::WrongVersionMessage});
    EXPECT_EQ(services.calls, (std::vector<std::string>{"new clsToolbar", "LoadOptions",
                                                        "clsIndent.Initialise", "LoadKeywords"}));
    EXPECT_EQ(runState().HostVBE, nullptr);
    EXPECT_FALSE(runState().Initialising);
}

TEST_F(HostEntry, messagesReadAsWritten) {
    EXPECT_STREQ(VBEQuillon::WrongHostMessage,
                 "This version only supports printing from Microsoft Office 97. \rPlease visit our "
                 "Web site to check if there is another version available.");
    EXPECT_STREQ(VBEQuillon::WrongVersionMessage,
                 "This version only supports printing from Microsoft Office 97. \rYou may need "
                 "product 'Quillmark' for this purpose. Please check our our Web site for "
                 "details.");
}

TEST_F(HostEntry, accessReadsTraceFirstAndShowsTheFloatingToolbarLast) {
    RecordingServices services;
    services.trace = true;
    {
        AccessQuillon quillon(services);
        quillon.Initialise(std::make_shared<providers::MemoryAccessApplication>());
        EXPECT_EQ(runState().HostKind, HostKind::Access);
        EXPECT_TRUE(runState().TraceEnabled);
        EXPECT_NE(runState().TraceLogPath.find("Quillon.log"), std::string::npos);
        EXPECT_FALSE(runState().Initialising);
    }
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"ReadTrace", "LoadOptions", "clsIndent.Initialise",
                                        "LoadKeywords", "frmToolbar.Show", "End"}));
    EXPECT_EQ(runState().AccessApplication, nullptr);
}

// Both hosts in one program: each keeps its selection window while the other's commands run.
TEST_F(HostEntry, switchingHostsSwapsTheSelectionWindowsButNeverUnderARunningJob) {
    struct Named : platform::Window {
        std::string_view windowName() const override { return "selection"; }
        void showModal(platform::Window*) override {}
    } editorWindow, accessWindow;
    RunState& run = runState();
    // The first host takes the state as it is.
    run.CustomSelectionWindow = &editorWindow;
    switchHost(HostKind::VBE);
    EXPECT_EQ(run.CustomSelectionWindow, &editorWindow);

    switchHost(HostKind::Access);
    EXPECT_EQ(run.HostKind, HostKind::Access);
    EXPECT_EQ(run.CustomSelectionWindow, nullptr);
    run.CustomSelectionWindow = &accessWindow;
    switchHost(HostKind::Access);
    EXPECT_EQ(run.CustomSelectionWindow, &accessWindow);

    switchHost(HostKind::VBE);
    EXPECT_EQ(run.CustomSelectionWindow, &editorWindow);
    run.CurrentOperation = Operation::Previewing;
    switchHost(HostKind::Access);
    EXPECT_EQ(run.HostKind, HostKind::VBE);
    EXPECT_EQ(run.CustomSelectionWindow, &editorWindow);
    run.CurrentOperation = Operation::Idle;
    switchHost(HostKind::Access);
    EXPECT_EQ(run.CustomSelectionWindow, &accessWindow);
}
