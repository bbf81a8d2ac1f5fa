#include "host/basCommonRoutines.h"

#include "host/RunState.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace quillon;
using namespace quillon::host;

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts back what was there: a TEMP left pointing
// at a missing folder would break every later test that asks for the temporary folder.
class VariableForTest {
public:
    VariableForTest(const char* name, const char* value)
        : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~VariableForTest() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    VariableForTest(const VariableForTest&) = delete;
    VariableForTest& operator=(const VariableForTest&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(ReplaceEnvironmentVariables, replacesSetAndUnsetVariables) {
    const VariableForTest temp("TEMP", "/tmp/quillon-temp");
    unsetenv("QUILLON_UNSET_VARIABLE");
    std::string text = "%TEMP%\\%QUILLON_UNSET_VARIABLE%x";
    ReplaceEnvironmentVariables(text);
    EXPECT_EQ(text, "/tmp/quillon-temp\\x");
}

TEST(ReplaceEnvironmentVariables, replacesEveryOccurrence) {
    setenv("QUILLON_WHO", "Ada", 1);
    std::string text = "%QUILLON_WHO% and %QUILLON_WHO%";
    ReplaceEnvironmentVariables(text);
    EXPECT_EQ(text, "Ada and Ada");
}

TEST(ReplaceEnvironmentVariables, leavesTextWithoutAPairAlone) {
    const VariableForTest temp("TEMP", "/tmp/quillon-temp");
    std::string single = "100% sure";
    ReplaceEnvironmentVariables(single);
    EXPECT_EQ(single, "100% sure");

    std::string adjacent = "%%TEMP%";
    ReplaceEnvironmentVariables(adjacent);
    EXPECT_EQ(adjacent, "%%TEMP%");
}

TEST(ReplaceEnvironmentVariables, endsOnAVariableThatNamesItself) {
    setenv("QUILLON_SELF", "%QUILLON_SELF%", 1);
    std::string text = "a %QUILLON_SELF% b";
    ReplaceEnvironmentVariables(text);
    EXPECT_EQ(text, "a %QUILLON_SELF% b");
}

TEST(FileExists, isTrueOnlyForReadableFiles) {
    const fs::path folder = fs::temp_directory_path() / "quillon-file-exists";
    fs::create_directories(folder);
    const fs::path file = folder / "present.txt";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.string()));
    EXPECT_FALSE(FileExists(folder.string()));
    EXPECT_FALSE(FileExists((folder / "missing.txt").string()));
    EXPECT_FALSE(FileExists(""));
    // A FIFO nobody writes to answers at once; neither it nor a device is a file.
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(FileExists(fifo.string()));
    EXPECT_FALSE(FileExists("/dev/zero"));
    fs::remove_all(folder);
}

namespace {

class FakeList : public platform::ListControl {
public:
    std::vector<std::string> items;
    int current = -1;
    int count() const override { return static_cast<int>(items.size()); }
    std::string itemText(int index) const override {
        return items[static_cast<std::size_t>(index)];
    }
    void setCurrentIndex(int index) override { current = index; }
};

class FakeForm : public platform::Window {
public:
    bool alreadyShown = false;
    int raised = 0;
    std::string message;
    platform::Picture picture;
    std::string caption;

    std::string_view windowName() const override { return "frmFake"; }
    void setMessage(std::string_view m) override { message = m; }
    void setPicture(const platform::Picture& p) override { picture = p; }
    void setCaption(std::string_view c) override { caption = c; }
    void showModal(platform::Window*) override {
        if (alreadyShown)
            raiseError(ErrFormAlreadyShown, "Form already displayed");
    }
    bool bringToForeground() override {
        ++raised;
        return true;
    }
};

} // namespace

TEST(PositionItemInControl, selectsTheFirstItemStartingWithTheText) {
    FakeList list;
    list.items = {"10%", "100%", "Whole Page", "Page Width"};
    EXPECT_EQ(PositionItemInControl(list, "page"), 3);
    EXPECT_EQ(list.current, 3);
    EXPECT_EQ(PositionItemInControl(list, "10"), 0);
    list.current = 2;
    EXPECT_EQ(PositionItemInControl(list, "Stretch"), -1);
    EXPECT_EQ(list.current, 2);
}

TEST(ShowForm, setsPictureAndMessageAndIgnoresAWindowAlreadyShown) {
    FakeForm form;
    ShowForm(form, nullptr, platform::Picture{107, {}}, "Hello");
    EXPECT_EQ(form.message, "Hello");
    EXPECT_EQ(form.picture.ResourceId, 107);
    EXPECT_EQ(form.raised, 1);

    form.alreadyShown = true;
    ShowForm(form, nullptr, {}, "");
    EXPECT_EQ(form.message, "Hello");
    EXPECT_EQ(form.raised, 2);
}

TEST(ShowCaption, usesTitleAndVersion) {
    FakeForm form;
    ShowCaption(form);
    EXPECT_EQ(form.caption, "Quillon 1.0");
}

TEST(WriteTrace, appendsDatedLinesOnlyWhenTracing) {
    const fs::path log = fs::temp_directory_path() / "quillon-trace-test.log";
    fs::remove(log);
    resetRunState();
    runState().TraceLogPath = log.string();
    WriteTrace("not written");
    EXPECT_FALSE(fs::exists(log));
    runState().TraceEnabled = true;
    WriteTrace("ReadOption Columns");
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    // "YYYY-MM-DD hh:mm:ss text"
    ASSERT_GE(line.size(), 20u);
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line.substr(20), "ReadOption Columns");
    resetRunState();
    fs::remove(log);
}
