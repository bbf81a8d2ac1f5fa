/*
 * Exercises writing output files so that a target changes at commit and not before. The tests take
 * OutputFile through open, write and then commit, discard or plain destruction, and do the same
 * with OutputSet, which stages several targets and commits them together. They judge the result
 * from the disk: contents() shows what a target holds and namesIn() shows whether anything was
 * left beside it. The fixture supplies an empty folder, while the full-disk tests use a small
 * mounted disk and the kill tests fork a child that dies in mid-write.
 */
#include "platform/OutputFile.h"

#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using quillon::platform::OutputFile;
using quillon::platform::OutputSet;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so absence has to
// be tested with fs::exists or namesIn(). On a FIFO the read goes on until the writing side
// closes.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller's next step.
void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every name in the folder, hidden ones and folders included.
std::set<std::string> namesIn(const fs::path& folder) {
    // A set puts the names in order, since directory_iterator promises none, and lets the tests
    // compare with a plain list.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class Output : public ::testing::Test {
protected:
    Output() {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("quillon-output-" + std::to_string(::getpid()));
        // A process that ended without its destructor may have left a folder under the same id,
        // and its files would upset the namesIn() checks.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Output() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(Output, replacesTheTargetOnlyWhenCommittedAndLeavesNothingBeside) {
    const fs::path target = folder / "code.rtf";
    put(target, "old");
    OutputFile output;
    ASSERT_TRUE(output.open(target.string())) << output.error().Reason;
    EXPECT_FALSE(output.direct());
    ASSERT_TRUE(output.write("new "));
    ASSERT_TRUE(output.write("text"));
    // Both writes have succeeded by now, yet the target must still read as before.
    EXPECT_EQ(contents(target), "old");
    ASSERT_TRUE(output.commit()) << output.error().Reason;
    EXPECT_EQ(contents(target), "new text");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"code.rtf"});
}

TEST_F(Output, aDiscardedOrAbandonedOutputLeavesTheOldFileAndNothingBeside) {
    const fs::path target = folder / "code.pdf";
    put(target, "old");
    {
        OutputFile output;
        ASSERT_TRUE(output.open(target.string()));
        ASSERT_TRUE(output.write("half"));
        output.discard();
        EXPECT_FALSE(output.commit()) << "nothing is left to commit";
    }
    {
        // Neither commit() nor discard() is called here, so the clean-up falls to the destructor
        // at the end of the block. The target is new, so even an empty new.pdf would show up in
        // namesIn() below.
        OutputFile abandoned;
        ASSERT_TRUE(abandoned.open((folder / "new.pdf").string()));
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"code.pdf"});
}

TEST_F(Output, aLinkKeepsPointingAtTheReplacedFileWhichKeepsItsPermissions) {
    fs::create_directories(folder / "real");
    const fs::path real = folder / "real" / "code.html";
    put(real, "old");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that did not take over the old permissions would be noticed there.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder / "link.html";
    // The link text is relative and is resolved against the folder of the link, not the current
    // directory.
    fs::create_symlink("real/code.html", link);
    OutputFile output;
    ASSERT_TRUE(output.open(link.string()));
    // The target is the file behind the link. Replacing the link's own name would turn it into a
    // regular file and leave the real one old.
    EXPECT_EQ(output.target(), real.string());
    ASSERT_TRUE(output.write("new"));
    ASSERT_TRUE(output.commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Output, aDeviceIsWrittenToAndNeverReplaced) {
    OutputFile output;
    ASSERT_TRUE(output.open("/dev/null")) << output.error().Reason;
    EXPECT_TRUE(output.direct());
    ASSERT_TRUE(output.write("gone"));
    EXPECT_FALSE(output.writeAt(0, "x")) << "what a device took cannot be written over";
    // The same object is opened again after the refused writeAt, and a commit with nothing written
    // succeeds.
    ASSERT_TRUE(output.open("/dev/null"));
    ASSERT_TRUE(output.commit());
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // Had the commit renamed a file over the device, this would be a regular file.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(Output, aFifoIsWrittenToAndStaysAFifo) {
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO normally blocks until the other end is opened too, so reader and writer need
    // separate threads.
    std::thread reader([&] { received = contents(fifo); });
    OutputFile output;
    // The outcomes are kept in variables because a failing ASSERT returns at once, and destroying
    // a thread that was not joined ends the whole program.
    const bool opened = output.open(fifo.string());
    const bool written = opened && output.write("through the pipe") && output.commit();
    // The reader finishes at end of file, which comes when the writing end is closed. As output is
    // still alive here, commit() has to have closed it. After the join, received can be read
    // without a race.
    reader.join();
    ASSERT_TRUE(written) << output.error().Reason;
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(Output, refusesAFolderAndAMissingFolderWithTheSystemsReason) {
    OutputFile output;
    EXPECT_FALSE(output.open(folder.string()));
    EXPECT_EQ(output.error().Reason, "it is a folder");
    // The same object is used again after a failed open, and its error must now describe the
    // second path.
    EXPECT_FALSE(output.open((folder / "missing" / "code.pdf").string()));
    EXPECT_EQ(output.error().Reason, "No such file or directory");
    EXPECT_EQ(output.error().Path, (folder / "missing" / "code.pdf").string());
}

TEST_F(Output, aFullDiskIsNamedAndLeavesTheOldFile) {
    const quillon::testing::SmallDisk disk("quillon-full", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const fs::path target = disk.path() / "code.pdf";
    put(target, "old");
    OutputFile output;
    ASSERT_TRUE(output.open(target.string()));
    // 256 KiB cannot fit on a disk of 64 KiB, and the failure has to come from write() itself
    // rather than wait for the commit.
    EXPECT_FALSE(output.write(std::string(256 * 1024, 'x')));
    EXPECT_EQ(output.error().Reason, "No space left on device");
    EXPECT_EQ(output.error().Path, target.string());
    EXPECT_EQ(contents(target), "old");
    // The output is still open at this point, so the failed write alone must leave no second name
    // in the folder.
    EXPECT_EQ(namesIn(disk.path()), std::set<std::string>{"code.pdf"});
}

// A process killed while it writes leaves the old file whole and, with unnamed temporary files,
// nothing else.
TEST_F(Output, aKilledWriterLeavesTheOldFile) {
    const fs::path target = folder / "code.rtf";
    put(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // SIGKILL cannot be caught, so no destructor tidies up. If open or write fails, the child
    // leaves through _exit, which also skips destructors; otherwise the child would remove the
    // folder the parent still checks.
    if (child == 0) {
        OutputFile output;
        if (output.open(target.string()) && output.write(std::string(100000, 'x')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with code 1 means the child never got as far as the kill, and the checks below would
    // prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"code.rtf"});
}

TEST_F(Output, aSetReplacesItsTargetsTogetherAndRemovesWhatItWasAskedTo) {
    put(folder / "code1.html", "old 1");
    put(folder / "code3.html", "old 3");
    OutputSet set;
    ASSERT_TRUE(set.write((folder / "code1.html").string(), "new 1 ...."));
    ASSERT_TRUE(set.write((folder / "code2.html").string(), "new 2"));
    // The folder code_files does not exist yet; the set has to make it.
    ASSERT_TRUE(set.write((folder / "code_files" / "picture1.png").string(), "png"));
    // Offset 6 is the first of the four dots in "new 1 ....", so "done" covers them exactly and
    // gives "new 1 done".
    ASSERT_TRUE(set.writeAt((folder / "code1.html").string(), 6, "done"));
    set.removeOnCommit((folder / "code3.html").string());
    EXPECT_EQ(contents(folder / "code1.html"), "old 1");
    // Asked with exists() because contents() would give an empty string for a missing file.
    EXPECT_FALSE(fs::exists(folder / "code2.html"));
    ASSERT_TRUE(set.commit()) << set.error().Reason;
    EXPECT_EQ(contents(folder / "code1.html"), "new 1 done");
    EXPECT_EQ(contents(folder / "code2.html"), "new 2");
    EXPECT_EQ(contents(folder / "code_files" / "picture1.png"), "png");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"code1.html", "code2.html", "code_files"}));
}

TEST_F(Output, aSetThatFailsOnAFullDiskLeavesEveryTargetAndNothingBeside) {
    const quillon::testing::SmallDisk disk("quillon-full-set", 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    put(disk.path() / "code1.html", "old 1");
    put(disk.path() / "code2.html", "old 2");
    OutputSet set;
    ASSERT_TRUE(set.write((disk.path() / "code1.html").string(), "new 1"));
    // The first target was staged without trouble and the second runs out of space. Neither may
    // change, so a set must not replace its targets one by one as they are written.
    EXPECT_FALSE(set.write((disk.path() / "code2.html").string(), std::string(256 * 1024, 'x')));
    EXPECT_EQ(set.error().Reason, "No space left on device");
    EXPECT_EQ(set.error().Path, (disk.path() / "code2.html").string());
    EXPECT_EQ(contents(disk.path() / "code1.html"), "old 1");
    EXPECT_EQ(contents(disk.path() / "code2.html"), "old 2");
    EXPECT_EQ(namesIn(disk.path()), (std::set<std::string>{"code1.html", "code2.html"}));
}

TEST_F(Output, aSetWhoseWriterIsKilledLeavesTheEarlierSetWhole) {
    put(folder / "code1.html", "old 1");
    put(folder / "code2.html", "old 2");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OutputSet set;
        if (set.write((folder / "code1.html").string(), "new 1") &&
            set.write((folder / "code2.html").string(), std::string(100000, 'x')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The folder's names are not compared yet, since staged files may still lie there after the
    // kill.
    EXPECT_EQ(contents(folder / "code1.html"), "old 1");
    EXPECT_EQ(contents(folder / "code2.html"), "old 2");
    // What the killed writer staged goes with the next set's commit.
    OutputSet next;
    // This set writes code1.html alone, so a leftover staged for code2.html has to be cleared as
    // well.
    ASSERT_TRUE(next.write((folder / "code1.html").string(), "next 1"));
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"code1.html", "code2.html"}));
}

} // namespace
