// quillon export, preview and print, run as the user runs them: exit codes, messages, files.

#include "CommandTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using quillon::testing::Outcome;
using quillon::testing::readFile;

namespace {

// Runs the quillon program as a child process and checks its exit code, its two output streams and
// the files it leaves behind. Each test works in a temporary folder that also holds the settings
// and stub desktop scripts, so runs within one test share settings while separate tests do not.
// Exported PDFs are turned back into text or page sizes by external tools, and those checks are
// skipped where a tool or the corpus is absent. A table of bad command lines at the end covers the
// refusals, which exit with 2, where a job that fails exits with 1.
const std::string example = std::string(QUILLON_SOURCE_DIR) + "/examples/Example.xls";

// Every test gets a fresh object, and so a fresh folder with no stored settings and no record of
// opened files.
class CommandJobs : public ::testing::Test {
protected:
    CommandJobs() {
        // The desktop's opener, as far as the program asks it: every file has an application,
        // and opening one notes it in a file.
        fs::create_directories(folder / "bin");
        writeScript("xdg-mime", "echo viewer.desktop\n");
        // The script appends instead of overwriting, so a file opened twice would leave two lines
        // and fail the exact comparisons against opened().
        writeScript("xdg-open", "echo \"$1\" >> \"" + (folder / "opened").string() + "\"\n");
    }
    // The stream is a temporary that is closed at the end of its statement, so the script is
    // complete before it is made executable. Without the execute permission the stub could not be
    // started.
    void writeScript(const std::string& name, const std::string& body) {
        const fs::path path = folder / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        fs::permissions(path, fs::perms::owner_all);
    }

    // Runs quillon with the hives in the test's folder and its own desktop opener.
    Outcome run(const std::vector<std::string>& args) {
        // The settings folder is the same for each call in a test, so what one run stores with
        // "options set" is seen by the next run.
        return quillon::testing::runQuillon(args, folder, folder / "registry", folder / "bin");
    }

    // Tests compare this with an empty string to prove that nothing was opened, so it relies on
    // readFile giving empty text for a file that was never created.
    std::string opened() const { return readFile(folder / "opened"); }

    // The text of a PDF, or empty without pdftotext.
    static std::string pdfText(const fs::path& pdf) {
        const fs::path text = pdf.string() + ".txt";
        const std::string command = "pdftotext -q '" + pdf.string() + "' '" + text.string() + "'";
        // A nonzero status covers both a missing tool and a failed conversion. Callers take empty
        // text as "cannot check" and pass over their text checks, so the exit code and the file's
        // existence have to be checked separately.
        if (std::system(command.c_str()) != 0)
            return {};
        return readFile(text);
    }

    // Must stay declared before folder: members are initialised in declaration order, folder takes
    // its value from this one, and the constructor body then writes into it.
    quillon::testing::TemporaryFolder temporary{"quillon-jobs"};
    fs::path folder = temporary.path();
};

// Runs without -q and still expects an empty error stream, so a clean export of a single document
// must print neither a warning nor a summary.
TEST_F(CommandJobs, exportsTheExampleAsPdfWithoutOpeningIt) {
    const fs::path pdf = folder / "example.pdf";
    const Outcome outcome = run({"export", example, "-o", pdf.string()});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string text = pdfText(pdf);
    // The three searches stand for the three parts of the output: the code itself, the procedure
    // index and the table of contents.
    if (!text.empty()) {
        EXPECT_NE(text.find("Public Function AddEntry"), std::string::npos);
        EXPECT_NE(text.find("Procedure Index for Project - HouseholdLedger"), std::string::npos);
        EXPECT_NE(text.find("Table of Contents"), std::string::npos);
    }
    EXPECT_EQ(opened(), "");
}

TEST_F(CommandJobs, opensTheExportedFileOnlyWhenAsked) {
    const fs::path pdf = folder / "viewed.pdf";
    const Outcome outcome = run({"export", "--view", example, "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // Comparing the whole record, not searching in it, proves that the file was opened exactly
    // once and under the path given to -o.
    EXPECT_EQ(opened(), pdf.string() + "\n");
}

TEST_F(CommandJobs, pdfToAnUnwritablePlaceFailsWithTheConversionMessageAndOpensNothing) {
    // The parent folder does not exist, so writing fails even for root, for whom a mere lack of
    // permission would not be an obstacle.
    const fs::path pdf = folder / "no-such-folder" / "example.pdf";
    Outcome outcome = run({"export", "--view", example, "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    // One line: the box's first paragraph; -q never silences an error.
    EXPECT_NE(outcome.Err.find("quillon: Failure to convert output to PDF. Error = 'Cannot write "
                               "the PDF file '" +
                               pdf.string() + "': No such file or directory'.\n"),
              std::string::npos)
        << outcome.Err;
    // The advice belongs to the later text of the message, which is shown only with --verbose; the
    // second run below checks that side.
    EXPECT_EQ(outcome.Err.find("Please make sure"), std::string::npos);
    outcome = run({"export", example, "-o", pdf.string(), "--verbose"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_NE(outcome.Err.find("Please make sure that the file is not currently open."),
              std::string::npos)
        << outcome.Err;
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(opened(), "");
}

// The name given to -o is only a pattern here: the page number goes between stem and extension, so
// code.html becomes code1.html to code8.html and code.html itself is never written.
TEST_F(CommandJobs, pagedHtmlWritesAFilePerPageAndOpensTheFirst) {
    const fs::path html = folder / "code.html";
    const Outcome outcome =
        run({"export", example, "-o", html.string(), "--format", "html-paged", "--view", "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_FALSE(fs::exists(html));
    for (int page = 1; page <= 8; ++page)
        EXPECT_TRUE(fs::exists(folder / ("code" + std::to_string(page) + ".html"))) << page;
    // Together with the loop above this fixes the count at exactly eight, the same total that the
    // text "Page 3 of 8" must carry.
    EXPECT_FALSE(fs::exists(folder / "code9.html"));
    EXPECT_NE(readFile(folder / "code3.html").find("Page 3 of 8"), std::string::npos);
    EXPECT_EQ(opened(), (folder / "code1.html").string() + "\n");
}

TEST_F(CommandJobs, rtfExportIsReadByLibreOffice) {
    // The shell's "command -v" succeeds only if the program is found, so a machine without it
    // skips the test instead of failing it.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const fs::path rtf = folder / "code.rtf";
    const Outcome outcome = run({"export", example, "-o", rtf.string(), "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // A profile of its own, so a LibreOffice the user has open is not disturbed.
    const std::string command = "soffice -env:UserInstallation=file://" +
                                (folder / "office").string() +
                                " --headless --convert-to txt:Text --outdir '" + folder.string() +
                                "' '" + rtf.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The converter names its result after the input's stem, so code.rtf arrives as code.txt in
    // the --outdir folder.
    const std::string text = readFile(folder / "code.txt");
    EXPECT_NE(text.find("Public Function AddEntry(entry As LedgerEntry) As Long"),
              std::string::npos);
    EXPECT_NE(text.find("00001   Option Explicit"), std::string::npos);
    EXPECT_NE(text.find("Table of Contents"), std::string::npos);
}

// The absence of AddEntry is the real check: the example contains it, as the full export shows, so
// finding it here would mean that the selection was ignored.
TEST_F(CommandJobs, aComponentAndAProcedureSetTheEditorsSelection) {
    const fs::path pdf = folder / "procedure.pdf";
    const Outcome outcome = run({"export", example, "--component", "modLedger", "--procedure",
                                 "SignedAmount", "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("Private Function SignedAmount"), std::string::npos);
        EXPECT_EQ(text.find("Public Function AddEntry"), std::string::npos);
    }
}

TEST_F(CommandJobs, linesOfAComponentPrintThatSelection) {
    const fs::path pdf = folder / "lines.pdf";
    const Outcome outcome = run({"export", example, "--component", "modLedger", "--lines", "9-10",
                                 "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("LEDGER_TITLE"), std::string::npos);
        EXPECT_NE(text.find("CURRENCY_SIGN"), std::string::npos);
        EXPECT_EQ(text.find("FIRST_ENTRY_ROW"), std::string::npos);
        EXPECT_EQ(text.find("Table of Contents"), std::string::npos);
    }
}

// The expected letters come out right only if the bytes of the module are decoded as 1251; read in
// another code page, they would turn into different characters. One search covers a string in the
// code, the other a name.
TEST_F(CommandJobs, exportedModulesAreReadInTheCodePageGiven) {
    const std::string modules = std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/exported/cp1251";
    const fs::path pdf = folder / "cyrillic.pdf";
    const Outcome outcome =
        run({"export", modules, "--codepage", "1251", "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("MsgBox \"\u041f\u0440\u0438\u0432\u0435\u0442\""), std::string::npos);
        EXPECT_NE(text.find("\u041c\u043e\u0434\u0443\u043b\u044c1"), std::string::npos);
    }
}

// Liberation covers Latin, Greek and Cyrillic; Chinese and Korean come from the CJK font the
// bootstrap installs, found by fontconfig's fallback.
TEST_F(CommandJobs, chineseKoreanCyrillicAndGreekComeBackFromThePdf) {
    // The module is written by the test itself, so the expected strings and the source share one
    // list and cannot drift apart.
    const fs::path modules = folder / "scripts";
    fs::create_directories(modules);
    const std::vector<std::string> lines = {
        "MsgBox \"\u4f60\u597d\uff0c\u4e16\u754c\"",
        "MsgBox \"\uc548\ub155\ud558\uc138\uc694 \uc138\uacc4\"",
        "MsgBox \"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\"",
        "MsgBox \"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
        "\u03ba\u03cc\u03c3\u03bc\u03b5\""};
    // UTF-8 without a byte-order mark, as a module kept in git often is.
    std::ofstream module(modules / "Scripts.bas", std::ios::binary);
    module << "Attribute VB_Name = \"Scripts\"\r\nPublic Sub Greet()\r\n";
    for (const std::string& line : lines)
        module << "    " << line << "\r\n";
    module << "End Sub\r\n";
    // Closing flushes the buffer. The child process would otherwise be able to read a module that
    // is still empty or cut short.
    module.close();
    const fs::path pdf = folder / "scripts.pdf";
    const Outcome outcome = run({"export", modules.string(), "-o", pdf.string(), "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (text.empty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // Whole lines are compared, so one character that is dropped or mapped wrongly on its way
    // through the font and back fails the check for that script.
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

// The whole error stream is compared, not searched, so a refused job must print this one line and
// no summary after it.
TEST_F(CommandJobs, aRefusedJobExitsWithOneAndSaysWhy) {
    const Outcome outcome =
        run({"export", example, "--what", "declarations", "-o", (folder / "x.pdf").string()});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_EQ(outcome.Err, "quillon: " + example +
                               ": There is no code window selected to process. Please open a Code "
                               "Window containing the source code of the component who's "
                               "declarations you wish to process\n");
    // A refusal must come before the output appears, or leave nothing of it behind.
    EXPECT_FALSE(fs::exists(folder / "x.pdf"));
}

// The first run switches both parts off with --set, once by a setting's short name and once by a
// name with spaces. The second run asks the same settings store and must still find the contents
// switched on.
TEST_F(CommandJobs, settingsOfARunAreNotSaved) {
    const fs::path pdf = folder / "plain.pdf";
    Outcome outcome = run({"export", example, "-o", pdf.string(), "-q", "--set", "PrintToc=false",
                           "--set", "Print Procedure Xref=0"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_EQ(text.find("Table of Contents"), std::string::npos);
        EXPECT_EQ(text.find("Procedure Index"), std::string::npos);
    }
    outcome = run({"options", "get", "PrintToc"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_NE(outcome.Out.find("1"), std::string::npos) << outcome.Out;
}

TEST_F(CommandJobs, previewWritesEveryPageAsAPicture) {
    const fs::path pages = folder / "pages";
    // The low resolution only keeps the pictures small and quick to make; the number of pages is
    // the same eight as in the paged HTML export.
    const Outcome outcome = run({"preview", example, "-o", pages.string(), "--dpi", "30"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    ASSERT_TRUE(fs::exists(pages / "page-001.png"));
    // Counting the folder's entries catches what looking for single names would miss: a ninth page
    // or a leftover file. Page numbers have three digits, so the last one is page-008.png.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(pages)) {
        EXPECT_EQ(entry.path().extension(), ".png");
        ++count;
    }
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(fs::exists(pages / "page-008.png"));
}

const std::string accessFixture = std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/access/ansi";
const fs::path accessCorpus = fs::path(QUILLON_CORPUS_DIR) / "access" / "big_rivers_app" / "source";

// The list of modules printed by one command serves as the expected contents of the document
// printed by another, so the two views of the same folder must agree.
TEST_F(CommandJobs, anAccessFolderExportsItsContentsIndexAndCode) {
    if (!fs::exists(accessCorpus))
        GTEST_SKIP() << "no corpus";
    const Outcome modules = run({"modules", "--tsv", accessCorpus.string()});
    ASSERT_EQ(modules.ExitCode, 0) << modules.Err;
    const fs::path pdf = folder / "access.pdf";
    const Outcome outcome = run({"export", accessCorpus.string(), "-o", pdf.string(), "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (text.empty())
        GTEST_SKIP() << "no pdftotext";
    const std::size_t contents = text.find("Table of Contents");
    ASSERT_NE(contents, std::string::npos);
    // "Access<tab>module<tab>type<tab>lines": every module with code is in the contents.
    std::istringstream lines(modules.Out);
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        // "Access" and its tab take 7 characters, so the module name starts at 7 and ends at the
        // next tab. For "Access<tab>Form_Orders<tab>..." that tab is at 18, and substr(7, 11)
        // gives "Form_Orders".
        const std::size_t tab = line.find('\t', 7);
        const std::string module = line.substr(7, tab - 7);
        // The newline before and the dot after the name tie the match to a whole entry, so a name
        // that is part of a longer one does not count. The search starts at the heading, so
        // earlier text cannot satisfy it.
        EXPECT_NE(text.find("\n" + module + ".", contents), std::string::npos) << module;
        ++listed;
    }
    // Without this count the loop would pass on an empty list, having checked nothing.
    EXPECT_EQ(listed, 105);
    // The index heading of an Access folder names no project, unlike that of an Office document,
    // so the long form must be missing.
    EXPECT_NE(text.find("\nProcedure Index\n"), std::string::npos);
    EXPECT_EQ(text.find("Procedure Index for Project"), std::string::npos);
    EXPECT_NE(text.find("Private Sub Form_Open(Cancel As Integer)"), std::string::npos);
}

// The expected pieces come from different parts of the details: the line total, a reference's
// name, its identifier, the path of a referenced database and the name of a form's module.
TEST_F(CommandJobs, accessDetailsListTheReferencesOfTheFolder) {
    if (!fs::exists(accessCorpus))
        GTEST_SKIP() << "no corpus";
    const fs::path pdf = folder / "details.pdf";
    const Outcome outcome =
        run({"export", accessCorpus.string(), "--what", "details", "-o", pdf.string(), "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (text.empty())
        GTEST_SKIP() << "no pdftotext";
    for (const char* piece :
         {"Total Lines in the project", "VBScript_RegExp_55",
          "{420B2830-E718-11CF-893D-00A0C9054228}",
          "C:\\Projects\\Git\\LIBRARIES\\framework\\framework.accdb", "Form_VegWalk"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

TEST_F(CommandJobs, anAccessModuleIsNamedByItsFormOrReport) {
    const fs::path pdf = folder / "orders.pdf";
    // The component is given in lower case and without its prefix: "orders" has to find the module
    // that is printed as Form_Orders.
    const Outcome outcome =
        run({"export", accessFixture, "--component", "orders", "-o", pdf.string(), "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (text.empty())
        GTEST_SKIP() << "no pdftotext";
    for (const char* piece : {"Form_Orders", "Option Explicit", "Private Sub cmdClose_Click()"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
}

TEST_F(CommandJobs, printingWithoutAPrinterFails) {
    // A name that no queue is expected to have makes the result the same on machines with and
    // without printers.
    const Outcome outcome = run({"print", example, "--printer", "no-such-printer", "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_NE(outcome.Err.find("Printer is not available"), std::string::npos) << outcome.Err;
}

// The page size pdfinfo reports, such as "612 x 792 pts (letter)"; empty without pdfinfo.
std::string pageSize(const fs::path& pdf) {
    const fs::path info = pdf.string() + ".info";
    // Both streams of pdfinfo go to the file, which keeps its messages out of the test's own
    // output.
    const std::string command = "pdfinfo '" + pdf.string() + "' > '" + info.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string text = readFile(info);
    const std::size_t at = text.find("Page size:");
    if (at == std::string::npos)
        return {};
    // The label "Page size:" is 10 characters long, so the search for the value starts right
    // behind it and skips the padding. With the label at 0 and 7 spaces after it, start is 17 and
    // the text runs to the end of the line.
    const std::size_t start = text.find_first_not_of(' ', at + 10);
    return text.substr(start, text.find('\n', at) - start);
}

// The system's paper for a child process: PAPERSIZE, as libpaper reads it.
class SystemPaper {
public:
    // Changes the environment of the test process itself, which a child started afterwards
    // inherits. The object must therefore live until the run is over.
    explicit SystemPaper(const char* name) { ::setenv("PAPERSIZE", name, 1); }
    // Removes the variable altogether, so two of these objects must not overlap: the end of the
    // first would also take away the paper of the second.
    ~SystemPaper() { ::unsetenv("PAPERSIZE"); }
    // A copy would unset the variable when it dies, while the original still counts on it.
    SystemPaper(const SystemPaper&) = delete;
    SystemPaper& operator=(const SystemPaper&) = delete;
};

// Walks up the order of precedence: the system's paper applies by default, a stored setting beats
// it, and --paper or --set decides for a single run.
TEST_F(CommandJobs, thePaperIsTheSystemsUnlessStoredOrGiven) {
    if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    const fs::path pdf = folder / "paper.pdf";
    {
        // The inner block ends the A4 setting before the letter one is made further down.
        const SystemPaper a4("a4");
        ASSERT_EQ(run({"export", example, "-o", pdf.string(), "-q"}).ExitCode, 0);
        EXPECT_EQ(pageSize(pdf), "595.3 x 841.9 pts (A4)");
        ASSERT_EQ(
            run({"export", example, "-o", pdf.string(), "-q", "--paper", "letter", "--landscape"})
                .ExitCode,
            0);
        // Letter is 612 x 792 upright; --landscape swaps the two sides.
        EXPECT_EQ(pageSize(pdf), "792 x 612 pts (letter)");
        ASSERT_EQ(
            run({"export", example, "-o", pdf.string(), "-q", "--set", "Paper Size=A5"}).ExitCode,
            0);
        // A twip is a twentieth of a point. The 148 mm side is 8390.55 twips, rounded to 8391,
        // which gives 419.55 points; the 210 mm side rounds to 11906 twips, or 595.3 points.
        EXPECT_EQ(pageSize(pdf), "419.55 x 595.3 pts"); // A5 in whole twips
    }
    const SystemPaper letter("letter");
    ASSERT_EQ(run({"export", example, "-o", pdf.string(), "-q"}).ExitCode, 0);
    EXPECT_EQ(pageSize(pdf), "612 x 792 pts (letter)");
    // A stored paper wins over the system's.
    ASSERT_EQ(run({"options", "set", "Paper Size", "legal"}).ExitCode, 0);
    // PAPERSIZE still says letter during this run, so a height of 1008 can only come from the
    // stored setting.
    ASSERT_EQ(run({"export", example, "-o", pdf.string(), "-q"}).ExitCode, 0);
    EXPECT_EQ(pageSize(pdf), "612 x 1008 pts");
}

TEST_F(CommandJobs, standardStreamsCarryTheDocumentAndTheExport) {
    // Standard output has no extension to tell the format from, so --format is needed; leaving it
    // out is one of the refused cases in the table below.
    const Outcome out = run({"export", example, "-o", "-", "--format", "rtf", "-q"});
    EXPECT_EQ(out.ExitCode, 0) << out.Err;
    // rfind with position 0 tries only the very start. Anything printed ahead of the document
    // would damage the stream and fail here.
    EXPECT_EQ(out.Out.rfind("{\\rtf1", 0), 0u) << out.Out.substr(0, 40);
    EXPECT_NE(out.Out.find("AddEntry"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::current_path() / "-"));

    const fs::path pdf = folder / "from-input.pdf";
    // Calls the helper directly because run() has no parameter for the input: the last argument
    // supplies the example as standard input, which the "-" in the arguments tells the program to
    // read.
    const Outcome in = quillon::testing::runQuillon({"export", "-", "-o", pdf.string(), "-q"},
                                                    folder, folder / "registry", {}, example);
    EXPECT_EQ(in.ExitCode, 0) << in.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("Public Function AddEntry"), std::string::npos);
    }
}

TEST_F(CommandJobs, aJobThatPrintsNoCodeFailsAndNamesTheDocument) {
    const std::string corpus = QUILLON_CORPUS_DIR;
    if (corpus.empty() || !fs::exists(corpus + "/xlwings.xlam"))
        GTEST_SKIP() << "no corpus of real documents (QUILLON_CORPUS_DIR is empty)";
    // Each document is paired with the reason it yields no code: one project is locked, the other
    // has a module without source text.
    const struct {
        std::string Document;
        const char* Why;
    } cases[] = {
        {corpus + "/xlwings.xlam", "no code to print: the project xlwings is locked for viewing"},
        {corpus + "/60279.doc", "no code to print: ThisDocument: the module's source code is "
                                "missing"},
    };
    for (const auto& c : cases) {
        const fs::path pdf = folder / "nothing.pdf";
        const Outcome outcome = run({"export", c.Document, "-o", pdf.string(), "-q"});
        EXPECT_EQ(outcome.ExitCode, 1) << c.Document;
        EXPECT_NE(outcome.Err.find("quillon: " + c.Document + ": " + c.Why), std::string::npos)
            << outcome.Err;
        // The loop uses the same output name for both documents, so a file left by the first case
        // would also show up in the second.
        EXPECT_FALSE(fs::exists(pdf)) << c.Document;
    }
}

// A tab size of 0 is accepted only while connections are not printed. Both orders must pass, which
// means that the values are judged after the last --set and not one at a time.
TEST_F(CommandJobs, settingsOfARunAreCheckedTogetherWhateverTheirOrder) {
    const fs::path pdf = folder / "set.pdf";
    const std::string noConnections = "Print Connections=0";
    const std::string noTabs = "Tab Size=0";
    EXPECT_EQ(
        run({"export", example, "-o", pdf.string(), "-q", "--set", noTabs, "--set", noConnections})
            .ExitCode,
        0);
    EXPECT_EQ(
        run({"export", example, "-o", pdf.string(), "-q", "--set", noConnections, "--set", noTabs})
            .ExitCode,
        0);
    // With connections on, the same tab size is refused as a bad argument, so the exit code is 2
    // and not 1. The message also tells which value saving would put in its place.
    const Outcome refused = run(
        {"export", example, "-o", pdf.string(), "--set", noTabs, "--set", "Print Connections=1"});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_NE(refused.Err.find("0 is not a valid value for Tab Size (saving would make it 3)"),
              std::string::npos)
        << refused.Err;
}

TEST_F(CommandJobs, warningsNameTheirPlaceAndQuietSilencesThemButNotErrors) {
    const fs::path modules = folder / "modules";
    fs::create_directories(modules);
    // A Sub and a Function with the same name give the ambiguity that the warning reports. It is
    // only a warning: the run exits with 0 and the second procedure's body is still printed.
    std::ofstream(modules / "Twice.bas") << "Attribute VB_Name = \"Twice\"\r\n"
                                            "Sub a()\r\nEnd Sub\r\n"
                                            "Function a()\r\n  a = 1\r\nEnd Function\r\n";
    const fs::path pdf = folder / "twice.pdf";
    Outcome outcome = run({"export", modules.string(), "-o", pdf.string()});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_NE(outcome.Err.find(": Twice: warning: Ambiguous member name 'a' detected.\n"),
              std::string::npos)
        << outcome.Err;
    EXPECT_EQ(outcome.Err.find("Example:"), std::string::npos) << "one line, not the whole box";
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("a = 1"), std::string::npos) << "the second procedure is printed";
    }

    // The same export with -q must print nothing at all, which shows that the warning was the
    // quiet option's to drop.
    outcome = run({"export", modules.string(), "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_EQ(outcome.Err, "");
    // Asking for declarations without choosing a component is an error, and its message must come
    // through although -q is given.
    outcome = run({"export", modules.string(), "--what", "declarations", "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_NE(outcome.Err.find("There is no code window selected to process."), std::string::npos);
}

TEST_F(CommandJobs, aBatchEndsWithASummary) {
    const std::string modules = std::string(QUILLON_SOURCE_DIR) + "/tests/fixtures/exported/cp1251";
    const fs::path pdf = folder / "batch.pdf";
    const Outcome outcome = run({"export", example, modules, "-o", pdf.string()});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    // Only the number of documents is fixed, as 2; components and pages may be any number. The
    // closing "$" wants the summary to be the last thing printed.
    const std::regex summary("quillon: 2 documents, [0-9]+ components, [0-9]+ pages written to " +
                             pdf.string() + "\n$");
    EXPECT_TRUE(std::regex_search(outcome.Err, summary)) << outcome.Err;
    EXPECT_EQ(run({"export", example, modules, "-o", pdf.string(), "-q"}).Err, "");
}

// A batch goes on past what cannot be read: the rest is exported, each failure is told with its
// path, and the exit code says that something failed.
TEST_F(CommandJobs, aBatchWithADamagedDocumentExportsTheOthersAndExitsWithOne) {
    const fs::path damaged = folder / "damaged.xls";
    // A few leading bytes and a short text stand in for a document, so the file exists and can be
    // opened but cannot be read to its end.
    std::ofstream(damaged) << "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 cut short";
    const fs::path modules = folder / "modules";
    fs::create_directories(modules);
    std::ofstream(modules / "modGood.bas") << "Attribute VB_Name = \"modGood\"\r\n"
                                              "Public Sub Good()\r\nEnd Sub\r\n";
    // The length is given because the literal contains two zero bytes: 9 + 2 + 7 = 18 characters.
    // Without it the string would stop after "Attribute" and the file would be plain text.
    std::ofstream(modules / "modLost.bas", std::ios::binary)
        << std::string("Attribute\0\0 binary", 18); // no text: cannot be read as a module
    const fs::path pdf = folder / "batch.pdf";
    // The damaged document comes first, so the export of the other two proves that the batch went
    // on after a failure.
    const Outcome outcome =
        run({"export", damaged.string(), example, modules.string(), "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_NE(outcome.Err.find("quillon: " + damaged.string() + ": "), std::string::npos)
        << outcome.Err;
    EXPECT_NE(outcome.Err.find("modLost.bas"), std::string::npos) << outcome.Err;
    const std::string text = pdfText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("Public Function AddEntry"), std::string::npos);
        EXPECT_NE(text.find("Public Sub Good()"), std::string::npos);
    } else {
        EXPECT_TRUE(fs::exists(pdf));
    }

    // The source command follows the same rule: it prints the module asked for, names the
    // unreadable neighbour on the error stream and still exits with 1.
    const Outcome source = run({"source", modules.string(), "modGood"});
    EXPECT_EQ(source.ExitCode, 1);
    EXPECT_NE(source.Out.find("Public Sub Good()"), std::string::npos) << source.Err;
    EXPECT_NE(source.Err.find("modLost.bas"), std::string::npos) << source.Err;
}

// The job refuses part of its work (a folder without modules): the export it made is not what
// was asked for, and the earlier one stays.
TEST_F(CommandJobs, aFailedJobLeavesAnEarlierExportUntouched) {
    fs::create_directories(folder / "out" / "empty");
    const fs::path pdf = folder / "out" / "code.pdf";
    // The old content is no PDF at all, so any write to the file, even a partial one, shows in the
    // comparison below.
    std::ofstream(pdf) << "earlier export";
    const Outcome outcome =
        run({"export", (folder / "out" / "empty").string(), "-o", pdf.string(), "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_EQ(readFile(pdf), "earlier export");
    // The folder holds exactly two entries, the "empty" folder and code.pdf. A third would be a
    // temporary file that the failed job forgot.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "out"), {}), 2);
}

// A device or a FIFO named as the output is written to, never replaced by a file, even when the
// program runs as root.
TEST_F(CommandJobs, aDeviceOrAFifoIsWrittenToAndStaysWhatItIs) {
    // The format is named because neither /dev/null nor the pipe below has an extension to tell it
    // from.
    Outcome outcome = run({"export", example, "-o", "/dev/null", "--format", "pdf", "-q"});
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // Had the program renamed a finished file over the output path, this would now be a regular
    // file and no longer a character device.
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO blocks until the other end is opened too, so the reading has to happen in a
    // second thread while the program writes.
    std::thread reader([&] { received = readFile(fifo); });
    outcome = run({"export", example, "-o", fifo.string(), "--format", "rtf", "-q"});
    // Must come before the checks: it waits until the reader has seen the end of the data, and
    // only then may received be read from this thread.
    reader.join();
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(received.rfind("{\\rtf1", 0), 0u) << received.substr(0, 40);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// The disk fills up during a paged export: the earlier pages stay whole, the reason and the file
// are named, and nothing of the new export is left.
TEST_F(CommandJobs, aPagedExportOnAFullDiskLeavesTheEarlierPages) {
    // The size has to suit both exports: 160 * 1024 = 163840 bytes must hold all pages of the
    // example but not those of the big module. A change to either may call for a new size.
    const quillon::testing::SmallDisk disk("quillon-export", 160 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    const fs::path html = disk.path() / "code.html";
    Outcome outcome = run({"export", example, "-o", html.string(), "--format", "html-paged", "-q"});
    ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
    const std::string earlierFirst = readFile(disk.path() / "code1.html");
    // Taken after the successful export, so it counts the earlier pages together with whatever
    // else the disk's folder holds.
    const auto earlierFiles = std::distance(fs::directory_iterator(disk.path()), {});

    const fs::path big = folder / "big";
    fs::create_directories(big);
    std::ofstream module(big / "modBig.bas");
    module << "Attribute VB_Name = \"modBig\"\r\n";
    // Makes 150 procedures of 22 lines each, 3300 lines in all after the attribute line, so that
    // the pages outgrow the disk.
    for (int procedure = 0; procedure < 150; ++procedure) {
        module << "Public Sub P" << procedure << "()\r\n";
        for (int line = 0; line < 20; ++line)
            module << "    Debug.Print \"procedure " << procedure << ", line " << line << "\"\r\n";
        module << "End Sub\r\n";
    }
    module.close();
    // Uses the same output name as before, so the new pages would replace the earlier ones if they
    // were put in place as they were written.
    outcome = run({"export", big.string(), "-o", html.string(), "--format", "html-paged", "-q"});
    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_NE(outcome.Err.find("No space left on device"), std::string::npos) << outcome.Err;
    // Only the start of the file name is checked, since the page at which the space runs out
    // depends on the size of the pages.
    EXPECT_NE(outcome.Err.find(disk.path().string() + "/code"), std::string::npos) << outcome.Err;
    EXPECT_EQ(readFile(disk.path() / "code1.html"), earlierFirst);
    // An equal count means that neither finished new pages nor temporary files remain, while the
    // line above shows that the first page kept its content.
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), {}), earlierFiles);
}

// One refused command line. Args may hold the words EXAMPLE and ACCESS, which the test replaces
// with real paths before the run; Message is a part of the expected error text, not the whole of
// it.
struct BadCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* Message;
};

// Joins the fixture's folder and run() with the parameter that GetParam() returns, so every case
// starts with its own empty folder.
class CommandJobsArguments : public CommandJobs, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CommandJobsArguments, areRefusedWithTwoAndAReason) {
    // A copy, because the parameter is constant and the placeholders have to be replaced.
    std::vector<std::string> args = GetParam().Args;
    // Only an argument that equals a placeholder in full is replaced; option names and values such
    // as "x.pdf" pass through as they are.
    for (std::string& arg : args)
        if (arg == "EXAMPLE")
            arg = example;
        else if (arg == "ACCESS")
            arg = accessFixture;
    const Outcome outcome = run(args);
    // The code 2 sets a wrong command line apart from a job that was understood but failed, which
    // exits with 1.
    EXPECT_EQ(outcome.ExitCode, 2) << outcome.Err;
    EXPECT_NE(outcome.Err.find(GetParam().Message), std::string::npos) << outcome.Err;
}

// A new case needs only a new row. Its name becomes part of the test's name, so it must be unique
// and made of letters and digits, without spaces or dashes.
const BadCase badCases[] = {
    {"noDocument", {"export", "-o", "x.pdf"}, "no document or folder given"},
    {"noOutput", {"export", "EXAMPLE"}, "no output file given"},
    {"unknownFormat", {"export", "EXAMPLE", "-o", "x.doc"}, "cannot tell the format"},
    {"badFormat", {"export", "EXAMPLE", "-o", "x.pdf", "--format", "docx"}, "--format wants"},
    {"badWhat", {"export", "EXAMPLE", "-o", "x.pdf", "--what", "everything"}, "--what wants"},
    {"backwardLines", {"export", "EXAMPLE", "-o", "x.pdf", "--lines", "5-3"}, "--lines wants"},
    {"linesWithoutComponent",
     {"export", "EXAMPLE", "-o", "x.pdf", "--lines", "3-5"},
     "--lines needs the component"},
    {"unknownProject",
     {"export", "EXAMPLE", "-o", "x.pdf", "--project", "Nope"},
     "no project named 'Nope' (projects: HouseholdLedger)"},
    {"unknownComponent",
     {"export", "EXAMPLE", "-o", "x.pdf", "--component", "modNope"},
     "no component named 'modNope'"},
    {"unknownProcedure",
     {"export", "EXAMPLE", "-o", "x.pdf", "--component", "modLedger", "--procedure", "Nope"},
     "has no procedure named 'Nope'"},
    {"unknownSetting",
     {"export", "EXAMPLE", "-o", "x.pdf", "--set", "NoSuchOption=1"},
     "unknown option 'NoSuchOption'"},
    {"optionOfAnotherCommand",
     {"export", "EXAMPLE", "-o", "x.pdf", "--copies", "2"},
     "unknown option 'copies'"},
    {"previewWithoutFolder", {"preview", "EXAMPLE"}, "no folder for the pages given"},
    {"badCopies", {"print", "EXAMPLE", "--copies", "0"}, "--copies wants"},
    {"pagedHtmlToStandardOutput",
     {"export", "EXAMPLE", "-o", "-", "--format", "html-paged"},
     "paged HTML is a file per page and cannot go to standard output"},
    {"standardOutputWithoutFormat", {"export", "EXAMPLE", "-o", "-"}, "--format"},
    {"unknownPaper", {"export", "EXAMPLE", "-o", "x.pdf", "--paper", "A99"}, "--paper wants"},
    {"badCupsOption", {"print", "EXAMPLE", "-o", "sides"}, "-o wants a CUPS option"},
    {"badCodePage",
     {"export", "EXAMPLE", "-o", "x.pdf", "--codepage", "latin"},
     "--codepage wants"},
    {"accessChoiceOfTheEditor",
     {"export", "ACCESS", "-o", "x.pdf", "--what", "all"},
     "--what for a folder of Access text exports wants declarations, component, project, custom "
     "or details"},
    {"accessWithOfficeDocuments",
     {"export", "EXAMPLE", "ACCESS", "-o", "x.pdf"},
     "a folder of Access text exports is printed on its own"},
    {"accessProcedure",
     {"export", "ACCESS", "-o", "x.pdf", "--component", "Pricing", "--procedure", "FormatPrice"},
     "--project, --procedure and --lines are for Office documents"},
    {"accessComponentUnnamed",
     {"export", "ACCESS", "-o", "x.pdf", "--what", "component"},
     "name it with --component"},
    {"accessUnknownModule",
     {"export", "ACCESS", "-o", "x.pdf", "--component", "Nope"},
     "no module named 'Nope'"},
};

// Names each test after its row instead of its index, so a failure reads as
// Cases/CommandJobsArguments.areRefusedWithTwoAndAReason/badCopies.
INSTANTIATE_TEST_SUITE_P(Cases, CommandJobsArguments, ::testing::ValuesIn(badCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
