/*
 * Holds the table of the program's commands and the small helpers their handlers share. Each row
 * joins a name and its help texts to the arguments and options it takes and to the function that
 * runs it. findCommand looks a row up by name, and its handler then gets the parsed command and
 * returns the exit code. badArguments and parseNumber give the handlers one way to refuse input,
 * and the two commands that print generated text, completion and manual-page, are defined at the
 * end.
 */
#include "app/Commands.h"

#include <charconv>
#include <iostream>

namespace quillon::app {

// The handlers are declared ahead of the table because its rows store their addresses. A new
// command needs a declaration here, a row in commands() and a definition with this same signature
// in this namespace, not in an unnamed one.
int runIndent(const ParsedCommand& command);
int runModules(const ParsedCommand& command);
int runSource(const ParsedCommand& command);
int runOptions(const ParsedCommand& command);
int runRegistry(const ParsedCommand& command);
int runExport(const ParsedCommand& command);
// Shares its path with runPrint: parseJobArguments fills a request and runJobCommand carries it
// out, each told the JobMode. A change to either step therefore reaches both commands.
int runPreview(const ParsedCommand& command);
int runPrint(const ParsedCommand& command);
int runGui(const ParsedCommand& command);
// This one and runManualPage are defined below the table, which still needs them declared before
// it.
int runCompletion(const ParsedCommand& command);
int runManualPage(const ParsedCommand& command);
int runSelection(const ParsedCommand& command);

namespace {

// One definition serves the job commands and gui, modules, source, selection and indent, so its
// wording stays the same in their help. The 0 stands where other options have their one-letter
// form: this one has none.
const OptionDefinition CodePage{"codepage", 0, "N",
                                "read exported modules without a byte-order mark in code page N "
                                "(such as 1251) when they are not UTF-8; 1252 by default"};

// The closing true lets the argument repeat. gui writes its own version with a second true, as it
// can also start with no document at all.
const ArgumentDefinition Documents{"FILE|FOLDER", Completion::File, {}, true};

// What every job command (export, preview, print) offers besides its own options.
std::vector<OptionDefinition> withJobOptions(std::vector<OptionDefinition> own) {
    // Added after a command's own options, so a job command must not reuse these names or the
    // letters q and v. The letter o is left free on purpose of the rows: it is the output for
    // export and preview, but a CUPS option for print.
    const std::vector<OptionDefinition> shared = {
        {"what",
         0,
         "WHAT",
         "what to print: declarations, selection, procedure, component, project, all, custom "
         "or details; without it the selected lines, else the procedure, else the component, "
         "else all projects. A folder of Access text exports offers declarations, component, "
         "project, custom and details; without it the module named, else the project",
         Completion::Choices,
         {"declarations", "selection", "procedure", "component", "project", "all", "custom",
          "details"}},
        {"selection", 0, "F.ssl",
         "the saved selection to print with --what custom, which it implies: the file is "
         "restored as the selection window's Restore Selection does",
         Completion::File},
        {"project", 0, "NAME", "the active project, by its name or its document's path"},
        {"component", 0, "NAME",
         "the selected component; in a folder of Access text exports the module, or the form or "
         "report whose module it is"},
        {"procedure", 0, "NAME", "the procedure the cursor is in"},
        {"lines", 0, "A-B", "the selected lines of the component, from 1"},
        {"paper",
         0,
         "NAME|CODE",
         "the paper: A4, Letter, Legal, A3, A5, ... or a paper code such as 9; without it the "
         "stored paper size, else the system's (PAPERSIZE, /etc/papersize)",
         Completion::Choices,
         {"a4", "letter", "legal", "a3", "a5", "executive", "tabloid", "ledger"}},
        {"landscape", 0, "", "print across the long side of the paper"},
        {"set",
         0,
         "NAME=VALUE",
         "change an option for this run only (names as 'quillon options list' shows them); "
         "may be given again",
         Completion::None,
         {},
         true},
        CodePage,
        {"quiet", 'q', "", "no warnings and no progress line; errors are still shown"},
        {"verbose", 'v', "", "show messages whole, as the program's windows would"},
    };
    // The list came in by value, so it is extended in place without touching the caller's. The
    // three options of export and the twelve shared ones make fifteen.
    own.insert(own.end(), shared.begin(), shared.end());
    return own;
}

} // namespace

// Gives the one table of the program by reference. It is never changed after it is built, so
// references and pointers to its rows stay good until the program ends.
const std::vector<CommandDefinition>& commands() {
    // Built at the first call, and by one thread even if several call at once. The rows copy
    // CodePage and Documents, and the order in which source files set up their globals is not
    // fixed, so the first call belongs after main has started.
    static const std::vector<CommandDefinition> list = {
        {"export",
         "export the code as a PDF, RTF or HTML document",
         "Lays out the code of the documents and folders of exported modules given, each a "
         "project, or of one folder of Access text exports, and writes it as PDF, RTF or HTML. The "
         "format follows the output file's "
         "extension unless --format says otherwise. A FILE of - reads a document from standard "
         "input; an output of - writes to standard output.",
         {Documents},
         withJobOptions({
             {"output", 'o', "FILE", "the file to write; - for standard output", Completion::File},
             {"format",
              0,
              "FORMAT",
              "pdf, rtf, html (one file) or html-paged (a file per page: code1.html, ...)",
              Completion::Choices,
              {"pdf", "rtf", "html", "html-paged"}},
             {"view", 0, "", "open the exported file in the desktop's viewer"},
         }),
         QtNeeds::Gui,
         runExport},
        {"preview",
         "lay the code out and write every page as a PNG picture",
         "Lays out the code as for printing and writes each page as a picture: page-001.png, "
         "page-002.png, ... in the folder given.",
         {Documents},
         withJobOptions({
             {"output", 'o', "FOLDER", "the folder for the pictures", Completion::Folder},
             {"dpi", 0, "N", "the pictures' resolution, from 10 to 1200; 96 by default"},
         }),
         QtNeeds::Gui,
         runPreview},
        {"print",
         "print the code on a printer",
         "Lays out the code and sends it to a printer through CUPS, and prints the job's id as "
         "lp does. The job is named after the document.",
         {Documents},
         withJobOptions({
             {"printer", 'd', "NAME", "the printer; the system's default without it",
              Completion::Printer},
             {"pages", 0, "A-B", "the pages to print, from 1"},
             {"copies", 'n', "N", "copies, from 1 to 999"},
             {"option",
              'o',
              "NAME=VALUE",
              "a CUPS job option, such as sides=two-sided-long-edge or media=a4; may be given "
              "again",
              Completion::None,
              {},
              true},
         }),
         QtNeeds::Gui,
         runPrint},
        {"gui",
         "open the code browser: the windows with the command bar",
         "Opens the code browser, which stands in for the VBA editor: a tree of the projects "
         "open beside the code of the component chosen, and the command bar \"Quillon\" to "
         "preview, print and export what is selected. The documents and folders of exported "
         "modules given open as projects; more open with File > Open or by dropping them on the "
         "window. Needs a display.",
         {{"FILE|FOLDER", Completion::File, {}, true, true}},
         {CodePage},
         QtNeeds::None,
         runGui},
        {"modules",
         "list the projects, components and references of documents and folders",
         "Lists what Office documents with macros and folders of exported modules hold: each "
         "project with its components, their line counts, and its references.",
         {Documents},
         {{"tsv", 0, "", "one line per component: project, component, type, lines, tab-separated"},
          CodePage},
         QtNeeds::None,
         runModules},
        {"source",
         "print a component's code as the VBA editor shows it",
         "Writes the code of one component to standard output, without the hidden attribute "
         "lines, as the VBA editor shows it.",
         {{"FILE|FOLDER", Completion::File}, {"COMPONENT"}},
         {CodePage},
         QtNeeds::None,
         runSource},
        {"selection",
         "list the selection tree of documents and folders, and save selections of it",
         "list prints the custom selection tree of the documents and folders given, every "
         "component with its members, one node a line: indented by its depth, its key, its text "
         "and its mark (NotSelected, SomeSelected or Selected), separated by tabs; with "
         "--selection, the marks of that saved selection. save ticks each KEY as a click on its "
         "node in the selection window would, starting from no marks or from --selection, and "
         "writes the saved selection (.ssl) that export, print and preview read with "
         "--selection. KEYs follow the documents; each begins with Projects (Components for a "
         "folder of Access text exports).",
         {{"list|save", Completion::Choices, {"list", "save"}},
          {"FILE|FOLDER", Completion::File, {}, true},
          {"KEY", Completion::None, {}, true, true}},
         {{"selection", 0, "F.ssl", "start from this saved selection", Completion::File},
          {"output", 'o', "F.ssl", "save: the file to write; - for standard output",
           Completion::File},
          CodePage},
         QtNeeds::None,
         runSelection},
        {"indent",
         "print the lines of a VBA source file re-indented",
         "Writes the lines of an exported module (.bas, .cls, .frm) re-indented as the printout "
         "would show them. A FILE of - reads standard input.",
         {{"FILE", Completion::File}},
         {{"tab-size", 0, "N", "blanks per level, from 0 to 32; the stored option by default"},
          {"comments",
           0,
           "STYLE",
           "where comment lines go: 1 with the code that follows, 0 or 2 one step in",
           Completion::Choices,
           {"0", "1", "2"}},
          CodePage},
         QtNeeds::None,
         runIndent},
        {"options",
         "show and edit the stored options by their registry names",
         "Shows and edits the options that the jobs use, stored in the user's settings: list "
         "them all, get one, set one, or reset them all to their defaults.",
         {{"list|get|set|reset", Completion::Choices, {"list", "get", "set", "reset"}},
          {"NAME", Completion::None, {}, false, true},
          {"VALUE", Completion::None, {}, false, true}},
         {},
         QtNeeds::Gui,
         runOptions},
        {"registry",
         "write or read the stored settings in the registry editor's text format",
         "export writes the settings (or the hive and key given) as a .reg text to standard "
         "output; import reads such a file, and changes nothing unless all of it is good.",
         {{"export|import", Completion::Choices, {"export", "import"}},
          {"HIVE|FILE", Completion::File, {}, false, true},
          {"KEY", Completion::None, {}, false, true}},
         {},
         QtNeeds::None,
         runRegistry},
        {"completion",
         "print the shell completion script for bash, zsh or fish",
         "Writes the completion script of a shell to standard output, for instance for bash: "
         "source <(quillon completion bash). Installed copies are loaded by the shells "
         "themselves.",
         {{"SHELL", Completion::Choices, {"bash", "zsh", "fish"}}},
         {},
         QtNeeds::None,
         runCompletion},
        {"manual-page",
         "print the manual page",
         "Writes the manual page in roff.",
         {},
         {},
         QtNeeds::None,
         runManualPage,
         true},
    };
    return list;
}

// Gives a pointer into the static table, which the caller must not delete, or null for an unknown
// or empty name.
const CommandDefinition* findCommand(std::string_view name) {
    // The match is exact: "export" is found, while "Export" and "exp" are not. Of two rows with
    // the same name the first would hide the second, so names must differ.
    for (const CommandDefinition& command : commands())
        if (command.Name == name)
            return &command;
    return nullptr;
}

// Returns the exit code as well as telling the error, so a handler can end with "return
// badArguments(...)". The message should carry no full stop or line break of its own, as the hint
// follows on the next line.
int badArguments(const std::string& message, std::string_view command) {
    // For "registry" the prefix is "quillon registry", and the hint reads "Try 'quillon registry
    // --help'."; with no command both name the program alone. The view is copied to a string
    // because the two cannot be joined with + directly.
    const std::string prefix =
        command.empty() ? std::string("quillon") : "quillon " + std::string(command);
    // Goes to standard error, so that output sent to a file or a pipe is not mixed with it.
    std::cerr << prefix << ": " << message << "\n"
              << "Try '" << prefix << " --help'." << std::endl;
    return ExitBadArguments;
}

// Reads a whole decimal number between low and high, both included. With 10 and 1200, "96" gives
// 96, while "9" and "1201" give nothing. The caller sees no difference between a text that is no
// number and one out of range, so its message must cover both.
std::optional<long> parseNumber(std::string_view text, long low, long high) {
    long value = 0;
    // from_chars ignores the locale and skips no blanks, so " 5" and "+5" are refused, while "-5"
    // is read and left to the range test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Each test catches something the others let through. "12x" reads as 12 without an error but
    // stops before the end. A number too big for a long is read to the end and leaves value at 0,
    // which a range with 0 in it would accept, so the error must be looked at too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// Writes the script for the one shell named. The script is made before the arguments are judged,
// because an empty one is the sign of an unknown shell.
int runCompletion(const ParsedCommand& command) {
    // Without an argument the name is empty; front() on an empty list would be undefined
    // behaviour.
    const std::string shell = command.positional().empty() ? "" : command.positional().front();
    const std::string script = completionScript(shell);
    // The count is tested as well, since "bash zsh" would otherwise print the script for bash and
    // drop the second word unnoticed.
    if (script.empty() || command.positional().size() != 1)
        return badArguments("give one shell: bash, zsh or fish", command.definition().Name);
    std::cout << script << std::flush;
    // The stream is tested after the flush: text still in the buffer has not met a full disk or a
    // closed pipe, and the command would report success too early.
    return std::cout ? ExitOk : ExitFailed;
}

// The parameter has no name because nothing is read from it: the command's row lists neither
// arguments nor options.
int runManualPage(const ParsedCommand&) {
    std::cout << manualPage() << std::flush;
    return std::cout ? ExitOk : ExitFailed;
}

} // namespace quillon::app
