// The command line itself: every command's help, its manual page and its shell completions,
// all made from one table of commands.

#include "CommandTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using quillon::testing::Outcome;
using quillon::testing::readFile;

namespace {

// GoogleTest builds a new fixture for each test, so each gets its own folder and its own registry
// inside it, and no setting carries over from one test to the next.
class CommandLine : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string>& args) {
        return quillon::testing::runQuillon(args, folder, folder / "registry");
    }
    // The shell's own lookup ends with 0 only when it finds the program; tests use this to skip
    // instead of failing where a tool is not installed.
    static bool have(const char* program) {
        return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) ==
               0;
    }
    // Runs a shell script in the test's folder and gives what it wrote.
    std::string shell(const std::string& script) {
        const fs::path file = folder / "script.sh";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the script before bash reads it.
        std::ofstream(file) << script;
        const fs::path out = folder / "script.out";
        // Errors go to the same file as output, so a caller that expects an exact text also fails
        // on a stray warning.
        const std::string command =
            "cd '" + folder.string() + "' && bash script.sh > '" + out.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(out);
        return readFile(out);
    }

    quillon::testing::TemporaryFolder temporary{"quillon-cli-line"};
    // Must stay below temporary: members are initialised in the order they are declared, and this
    // one reads the other's path.
    fs::path folder = temporary.path();
};

TEST_F(CommandLine, everyCommandHasItsOwnHelp) {
    for (const char* command : {"export", "preview", "print", "modules", "source", "indent",
                                "options", "registry", "completion"}) {
        for (const char* help : {"--help", "-h"}) {
            const Outcome outcome = run({command, help});
            EXPECT_EQ(outcome.ExitCode, 0) << command << " " << help << ": " << outcome.Err;
            // A search backwards from position 0 can match only there, so this tests that the help
            // begins with the usage line.
            EXPECT_EQ(outcome.Out.rfind("Usage: quillon " + std::string(command), 0), 0u)
                << outcome.Out;
        }
    }
    // A request for help wins over the rest of the line: the test makes no Book.xlsm, yet the
    // status is 0.
    const Outcome job = run({"export", "Book.xlsm", "--help", "-o", "x.pdf"});
    EXPECT_EQ(job.ExitCode, 0);
    for (const char* option : {"--paper NAME|CODE", "--landscape", "--set NAME=VALUE",
                               "-q, --quiet", "-o, --output FILE"})
        EXPECT_NE(job.Out.find(option), std::string::npos) << option;
    EXPECT_EQ(run({"help", "print"}).Out, run({"print", "--help"}).Out);
    const Outcome top = run({"--help"});
    EXPECT_EQ(top.ExitCode, 0);
    EXPECT_EQ(top.Out.find("JOB OPTIONS"), std::string::npos);
    EXPECT_NE(top.Out.find("quillon COMMAND --help"), std::string::npos);
}

TEST_F(CommandLine, optionsAreReadInAnyOrderAndInEitherForm) {
    // The option is refused for its value, whichever side of the document it stands.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "--dpi=5", "Book.xlsm"},
          {"export", "Book.xlsm", "-o", "x.pdf", "--format=docx"},
          {"export", "--format", "docx", "-o", "x.pdf", "Book.xlsm"}}) {
        // Status 2 is what these tests expect for a refused command line.
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.ExitCode, 2) << args.back();
    }
    const Outcome unknown = run({"modules", "--frobnicate", "Book.xlsm"});
    EXPECT_EQ(unknown.ExitCode, 2);
    // The whole text is compared: the option is named without its dashes, and the hint names the
    // command that was run.
    EXPECT_EQ(unknown.Err, "quillon modules: unknown option 'frobnicate'\n"
                           "Try 'quillon modules --help'.\n");
    EXPECT_EQ(run({"source", "a", "b", "c"}).ExitCode, 2);
}

TEST_F(CommandLine, theManualPageIsCleanRoff) {
    if (!have("groff"))
        GTEST_SKIP() << "groff is not installed";
    const Outcome page = run({"manual-page"});
    ASSERT_EQ(page.ExitCode, 0);
    std::ofstream(folder / "quillon.1") << page.Out;
    // Warnings of every kind on; the page must give none.
    const std::string warnings = shell("groff -man -ww -z quillon.1\n");
    // With -z groff prints no page, so whatever the shell caught is a warning.
    EXPECT_EQ(warnings, "");
    // The -c passed on to the output driver makes it overstrike bold text instead of writing
    // colour escapes, and col -b removes the overstrikes, leaving plain words to search.
    const std::string text = shell("groff -man -Tutf8 -P-c quillon.1 | col -b\n");
    for (const char* expected : {"quillon export FILE|FOLDER...", "--paper NAME|CODE",
                                 "QUILLON_REGISTRY_DIR", "EXIT STATUS"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(CommandLine, bashCompletesCommandsOptionsAndTheirValues) {
    const Outcome script = run({"completion", "bash"});
    ASSERT_EQ(script.ExitCode, 0);
    std::ofstream(folder / "quillon.bash") << script.Out;
    // Plays the part of bash: the line's words go into COMP_WORDS and the index of the last into
    // COMP_CWORD, 2 for "quillon export --pa". An empty last word stands for a cursor after a
    // space, where every candidate is offered.
    const std::string replies = shell(R"(source ./quillon.bash
complete_line() {
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
    _quillon; echo "${COMPREPLY[*]}"
}
complete_line quillon ex
complete_line quillon export --pa
complete_line quillon export Book.xlsm --paper le
complete_line quillon export --format ""
complete_line quillon options ""
complete_line quillon completion f
)");
    // One line for each call above, its candidates joined by spaces, so their order counts too.
    EXPECT_EQ(replies, "export\n--paper\nletter legal ledger\npdf rtf html html-paged\n"
                       "list get set reset\nfish\n");
}

TEST_F(CommandLine, fishCompletesAndZshParses) {
    const Outcome fish = run({"completion", "fish"});
    const Outcome zsh = run({"completion", "zsh"});
    ASSERT_EQ(fish.ExitCode, 0);
    ASSERT_EQ(zsh.ExitCode, 0);
    std::ofstream(folder / "quillon.fish") << fish.Out;
    std::ofstream(folder / "_quillon") << zsh.Out;
    // Skipping only here still checks, without these shells, that both scripts are produced.
    if (!have("fish") || !have("zsh"))
        GTEST_SKIP() << "fish or zsh is not installed";
    // fish may put a tab and a description after each candidate; cut keeps the candidate alone.
    EXPECT_EQ(shell("fish -c 'source quillon.fish; complete -C \"quillon ex\"; "
                    "complete -C \"quillon export --form\"; complete -C \"quillon options s\"' "
                    "| cut -f1\n"),
              "export\n--format\nset\n");
    // zsh completes only inside its line editor; the script must at least parse.
    EXPECT_EQ(shell("zsh -n _quillon\n"), "");
}

} // namespace
