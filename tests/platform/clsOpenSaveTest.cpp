/*
 * Checks how clsOpenSave turns its properties into a file dialog request and writes the answer
 * back into them. The fixture puts a HeadlessUserInterface in place of the current interface, so
 * no window opens. A test sets properties, queues an answer with choose(), calls ShowOpen or
 * ShowSave, and then reads the dialog's properties or the recorded request. With no answer queued,
 * the dialog counts as cancelled.
 */
#include "platform/clsOpenSave.h"

#include "platform/Error.h"
#include "platform/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace quillon::platform;

namespace {

class OpenSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto headless = std::make_unique<HeadlessUserInterface>(false);
        // Ownership moves away on the next line, so this plain pointer is kept for the tests. It
        // is valid until TearDown puts the previous interface back.
        ui = headless.get();
        previous = setUserInterface(std::move(headless));
    }
    void TearDown() override { setUserInterface(std::move(previous)); }

    void choose(const std::string& path, int filterIndex = 1) {
        ui->presetFileDialog(FileDialogAnswer{path, filterIndex});
    }

    HeadlessUserInterface* ui = nullptr;
    std::unique_ptr<UserInterface> previous;
};

TEST_F(OpenSaveTest, startsWithTheDefaultsOfEveryProperty) {
    clsOpenSave dialog;
    EXPECT_FALSE(dialog.CancelError);
    EXPECT_EQ(dialog.DefaultExt, "");
    EXPECT_EQ(dialog.DialogTitle, "");
    EXPECT_EQ(dialog.Filename, "");
    EXPECT_EQ(dialog.FileTitle, "");
    EXPECT_EQ(dialog.Filter(), "All Files (*.*)|*.*");
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.Flags, 0);
    EXPECT_FALSE(dialog.InitDir.empty());
    EXPECT_EQ(dialog.MaxFileSize, 260);
    EXPECT_EQ(dialog.hWnd, 0);
    EXPECT_EQ(dialog.FileExt, 0);
}

TEST_F(OpenSaveTest, filterReadsBackAsSetWhateverBarsItEndsWith) {
    clsOpenSave dialog;
    // The text comes back exactly as set, closing bars included, and an empty filter does not turn
    // back into the default.
    for (const char* filter : {"RTF File(*.rtf)|*.rtf", "Text|*.txt|", "Text|*.txt|||", ""}) {
        dialog.setFilter(filter);
        EXPECT_EQ(dialog.Filter(), filter);
    }
}

TEST_F(OpenSaveTest, handsEveryPropertyToTheDesktopDialog) {
    clsOpenSave dialog;
    dialog.DialogTitle = "Export to";
    dialog.Filename = "code.rtf";
    dialog.InitDir = "/tmp/out";
    // Bars separate descriptions and patterns in turn, and semicolons separate the patterns of one
    // filter. The fifth piece has no pattern after it and is dropped, which leaves two filters.
    dialog.setFilter("All Files (*.*)|*.*|Pictures|*.bmp;*.gif|Lone description");
    dialog.FilterIndex = 2;
    dialog.Flags = FlagHideReadOnly | FlagOverwritePrompt;
    dialog.hWnd = 77;
    choose("/tmp/out/x.gif", 2);
    dialog.ShowSave();

    ASSERT_EQ(ui->shownFileDialogs().size(), 1u);
    const FileDialogRequest& request = ui->shownFileDialogs()[0];
    EXPECT_EQ(request.Mode, FileDialogMode::Save);
    EXPECT_EQ(request.Title, "Export to");
    EXPECT_EQ(request.FileName, "code.rtf");
    EXPECT_EQ(request.Folder, "/tmp/out");
    ASSERT_EQ(request.Filters.size(), 2u);
    EXPECT_EQ(request.Filters[0].Description, "All Files (*.*)");
    EXPECT_EQ(request.Filters[0].Patterns, std::vector<std::string>{"*.*"});
    EXPECT_EQ(request.Filters[1].Patterns, (std::vector<std::string>{"*.bmp", "*.gif"}));
    EXPECT_EQ(request.FilterIndex, 2);
    EXPECT_TRUE(request.ConfirmOverwrite);
    // FlagFileMustExist was not set above, so saving under a new name stays possible.
    EXPECT_FALSE(request.FileMustExist);
    EXPECT_EQ(request.Owner, 77);
}

TEST_F(OpenSaveTest, aChoiceSetsPathTitleExtensionOffsetAndFilter) {
    clsOpenSave dialog;
    dialog.Flags = FlagHideReadOnly;
    choose("/home/ann/code.v2/listing.rtf", 3);
    dialog.ShowOpen();
    EXPECT_EQ(dialog.Filename, "/home/ann/code.v2/listing.rtf");
    EXPECT_EQ(dialog.FileTitle, "listing.rtf");
    // FileExt counts from 0 to the first character after the full stop: the folder takes 18
    // characters, "listing" 7 and the full stop 1, which makes 26. The full stop in "code.v2" must
    // not be taken for it.
    EXPECT_EQ(dialog.FileExt, 26);
    EXPECT_EQ(dialog.Filename.substr(26), "rtf");
    EXPECT_EQ(dialog.FilterIndex, 3);
    EXPECT_EQ(dialog.Flags, FlagHideReadOnly);
    EXPECT_EQ(ui->shownFileDialogs()[0].Mode, FileDialogMode::Open);
}

TEST_F(OpenSaveTest, theDefaultExtensionGoesOnANameTypedWithoutOne) {
    // The default extension works with or without its full stop. It is added where the name has
    // none, and a different one already there is kept and reported by the flag. Case does not
    // count as a difference, so ".HTML" agrees with ".html".
    const struct {
        const char* Chosen;
        const char* DefaultExt;
        const char* Filename;
        bool Different;
    } cases[] = {
        {"/tmp/out/listing", ".html", "/tmp/out/listing.html", false},
        {"/tmp/out/listing", "pdf", "/tmp/out/listing.pdf", false},
        {"/tmp/out/listing.txt", ".html", "/tmp/out/listing.txt", true},
        {"/tmp/out/listing.HTML", ".html", "/tmp/out/listing.HTML", false},
        {"/tmp/out/listing", "", "/tmp/out/listing", false},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps a flag or name set by one from reaching the next.
        clsOpenSave dialog;
        dialog.DefaultExt = c.DefaultExt;
        choose(c.Chosen);
        dialog.ShowSave();
        EXPECT_EQ(dialog.Filename, c.Filename) << c.Chosen;
        EXPECT_EQ((dialog.Flags & FlagExtensionDifferent) != 0, c.Different) << c.Chosen;
        // With no extension at all, FileExt points just past the end: 16 for "/tmp/out/listing".
        if (std::string(c.Filename).find('.') == std::string::npos) {
            EXPECT_EQ(dialog.FileExt, static_cast<int>(dialog.Filename.size()));
        }
    }
}

TEST_F(OpenSaveTest, openingAnExistingFileWithoutExtensionKeepsItsName) {
    const std::string path = testing::TempDir() + "openSaveNoExtension";
    // The file must really exist: that is what tells this name from one typed without its
    // extension, which would get ".rtf".
    std::ofstream(path) << "x";
    clsOpenSave dialog;
    dialog.DefaultExt = "rtf";
    choose(path);
    dialog.ShowOpen();
    EXPECT_EQ(dialog.Filename, path);
    std::remove(path.c_str());
}

TEST_F(OpenSaveTest, cancelRaisesTheCancelErrorOnlyWhenAskedAndChangesNothing) {
    clsOpenSave dialog;
    dialog.Filename = "keep.rtf";
    dialog.FilterIndex = 2;
    dialog.ShowOpen(); // cancelled: no preset answer
    EXPECT_EQ(dialog.Filename, "keep.rtf");
    EXPECT_EQ(dialog.FilterIndex, 2);

    dialog.CancelError = true;
    // Caught by hand rather than with EXPECT_THROW, so that the number and text of the error can
    // be checked.
    try {
        dialog.ShowSave();
        FAIL() << "no error raised";
    } catch (const quillon::Error& e) {
        EXPECT_EQ(e.number(), clsOpenSave::ErrCancel);
        EXPECT_STREQ(e.what(), "Cancel was selected");
    }
    EXPECT_EQ(dialog.Filename, "keep.rtf");
}

TEST_F(OpenSaveTest, aPathLongerThanMaxFileSizeFailsLikeACancel) {
    clsOpenSave dialog;
    dialog.CancelError = true;
    // The chosen path has 20 characters, more than the 12 allowed, so it is refused and Filename
    // stays empty.
    dialog.MaxFileSize = 12;
    choose("/tmp/a-long-name.rtf");
    EXPECT_THROW(dialog.ShowOpen(), quillon::Error);
    EXPECT_EQ(dialog.Filename, "");
    dialog.MaxFileSize = 260;
    // The refused attempt used up its answer, so the path has to be queued again.
    choose("/tmp/a-long-name.rtf");
    dialog.ShowOpen();
    EXPECT_EQ(dialog.Filename, "/tmp/a-long-name.rtf");
}

TEST_F(OpenSaveTest, fileMustExistReachesTheDialog) {
    clsOpenSave dialog;
    dialog.Flags = FlagFileMustExist;
    // No answer is queued and the dialog ends as cancelled, but the request is recorded all the
    // same.
    dialog.ShowOpen();
    ASSERT_EQ(ui->shownFileDialogs().size(), 1u);
    EXPECT_TRUE(ui->shownFileDialogs()[0].FileMustExist);
}

} // namespace
