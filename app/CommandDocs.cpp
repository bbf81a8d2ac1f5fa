// The manual page and the shell completions, made from the command table so that a command or
// option added there is documented and completed everywhere at once.
#include "app/Commands.h"

#include "platform/Version.h"

namespace quillon::app {
namespace {

// The separator goes in only once the result has text, so "a4" and "a5" joined with a blank give
// "a4 a5", and an empty list gives an empty string.
std::string joined(const std::vector<std::string_view>& words, std::string_view separator) {
    std::string out;
    for (const std::string_view word : words) {
        if (!out.empty())
            out += separator;
        out += word;
    }
    return out;
}

// The pointers refer to entries of the command table itself, in table order, so the table must
// outlive the result. The manual and all three completion scripts take their commands from here,
// which keeps a hidden command out of each of them.
std::vector<const CommandDefinition*> shownCommands() {
    std::vector<const CommandDefinition*> shown;
    for (const CommandDefinition& command : commands())
        if (!command.Hidden)
            shown.push_back(&command);
    return shown;
}

// ---- Manual page ----------------------------------------------------------------------------

// Text for roff: backslashes and dashes escaped, and no line starting with a control character.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A leading dot or apostrophe would make roff read the line as a request. The zero-width \& in
    // front keeps it text: ".bas" becomes "\&.bas". A leading dash needs no such care, since it
    // has already become "\-".
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// .TP takes the next line as the tag and what follows as the indented body, so all the names must
// stay on one line. Short 'o', long "output" and value "FILE" give the tag \fB\-o\fR,
// \fB\-\-output\fR \fIFILE\fR.
std::string manualOption(const OptionDefinition& option) {
    std::string names;
    if (option.Short)
        names += "\\fB\\-" + std::string(1, option.Short) + "\\fR, ";
    names += "\\fB\\-\\-" + roff(option.Long) + "\\fR";
    if (!option.Value.empty())
        names += " \\fI" + roff(option.Value) + "\\fR";
    return ".TP\n" + names + "\n" + roff(option.Help) + "\n";
}

// .B makes only its own line bold, so each argument goes on a line after it and roff fills them
// into one paragraph. An optional, repeating "FILE" becomes [\fIFILE\fR...].
std::string manualSynopsis(const CommandDefinition& command) {
    std::string out = ".B quillon " + roff(command.Name) + "\n";
    for (const ArgumentDefinition& argument : command.Arguments) {
        std::string name = "\\fI" + roff(argument.Name) + "\\fR";
        if (argument.Repeats)
            name += "...";
        out += (argument.Optional ? "[" + name + "]" : name) + "\n";
    }
    if (!command.Options.empty())
        out += "[\\fIOPTIONS\\fR]\n";
    return out;
}

// This text does not pass through roff(), so its dashes and font changes are escaped by hand, and
// the raw string hands the backslashes on unchanged. The examples stand between .nf and .fi, which
// keep their line breaks.
constexpr const char* ManualEnd = R"(.SH ENVIRONMENT
.TP
.B PAPERSIZE
The paper of a job when no paper size is stored, as libpaper reads it (also from
\fI/etc/papersize\fR).
.TP
.B CUPS_SERVER
The print scheduler to use.
.TP
.B QUILLON_REGISTRY_DIR
A folder that holds every settings hive, in place of the user's and the machine's.
.TP
.B QUILLON_SYSTEM_REGISTRY_DIR
Moves the machine\-wide settings alone.
.SH FILES
.TP
.I $XDG_CONFIG_HOME/quillon/HKEY_CURRENT_USER.db
The user's settings (\fI~/.config/quillon/\fR by default).
.TP
.I /var/lib/quillon/registry/
Machine\-wide settings, used when the program runs as root.
.SH EXIT STATUS
.TP
.B 0
The job was done.
.TP
.B 1
The job was refused, failed, or printed no code; the messages say why.
.TP
.B 2
The arguments were wrong.
.SH EXAMPLES
.nf
quillon export Book.xlsm \-o code.pdf
quillon export Book.xlsm more/ \-o code.html \-\-format html\-paged
quillon export Book.xlsm \-\-component modMain \-\-paper a4 \-\-landscape \-o main.pdf
quillon export Book.xlsm \-o \- | lp
cat Book.xlsm | quillon export \- \-o code.pdf
quillon print Book.xlsm \-d Office \-o sides=two\-sided\-long\-edge
quillon modules \-\-tsv Book.xlsm
.fi
)";

// ---- bash -----------------------------------------------------------------------------------

std::string bashWords(Completion completion, const std::vector<std::string_view>& choices) {
    // Each result is a shell statement that runs when the user completes, so $cur and the printer
    // list are read then and not while the script is written. compgen -W splits its list at
    // blanks, so a choice must not contain one.
    switch (completion) {
    case Completion::File:
        return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    case Completion::Folder:
        return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    case Completion::Choices:
        return "COMPREPLY=($(compgen -W \"" + joined(choices, " ") + "\" -- \"$cur\"))";
    case Completion::Printer:
        return "COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))";
    case Completion::None:
        break;
    }
    return "COMPREPLY=()";
}

// Builds the branch of one command in the script's case statement. Its parts run in order: the
// value of the option just before the cursor, then option names if the word begins with a dash,
// and last the positional argument.
std::string bashCommand(const CommandDefinition& command) {
    std::string valueOptions;
    std::string allOptions = "-h --help";
    std::string valueCases;
    for (const OptionDefinition& option : command.Options) {
        std::string names = "--" + std::string(option.Long);
        if (option.Short)
            names = "-" + std::string(1, option.Short) + " " + names;
        allOptions += " " + names;
        // An option without a value stays out of both value lists, so the word after it is
        // completed and counted as an argument.
        if (option.Value.empty())
            continue;
        valueOptions += " " + names;
        // Forms a case pattern that accepts either spelling, such as "-o|--output".
        std::string pattern = "--" + std::string(option.Long);
        if (option.Short)
            pattern = "-" + std::string(1, option.Short) + "|" + pattern;
        // The return keeps the later steps of the branch from replacing the value's completions
        // with those of an argument.
        valueCases += "        " + pattern + ") " + bashWords(option.Complete, option.Choices) +
                      "; return ;;\n";
    }
    std::string positional;
    for (std::size_t i = 0; i < command.Arguments.size(); ++i) {
        const ArgumentDefinition& argument = command.Arguments[i];
        // Positions count from 0. The "*" pattern matches any position that no earlier branch
        // took, so a repeating argument has to come last in the table: with one plain argument
        // before it, position 0 goes to the first and 1, 2 and so on to the second.
        const std::string index = argument.Repeats ? "*" : std::to_string(i);
        positional +=
            "        " + index + ") " + bashWords(argument.Complete, argument.Choices) + " ;;\n";
    }
    // valueOptions begins with a blank and gets another at its end, because _quillon_position
    // looks for the word with a blank on both sides. That way "-o" is not found inside a longer
    // name.
    return "    " + std::string(command.Name) + ")\n" + "        case $prev in\n" + valueCases +
           "        esac\n" + "        if [[ $cur == -* ]]; then\n" +
           "            COMPREPLY=($(compgen -W \"" + allOptions + "\" -- \"$cur\")); return\n" +
           "        fi\n" + "        _quillon_position \"" + valueOptions + " \"\n" +
           "        case $position in\n" + positional + "        esac ;;\n";
}

std::string bashScript() {
    std::vector<std::string_view> names;
    for (const CommandDefinition* command : shownCommands())
        names.push_back(command->Name);
    // command_at and position are locals of _quillon that _quillon_position reads and sets through
    // bash's dynamic scoping, so they must be declared before the call. For "quillon export -o
    // a.pdf Book.xlsm" followed by a new word, command_at is 1, a.pdf is skipped as the value of
    // -o, and position ends at 1.
    std::string out = R"(# bash completion for quillon
# The number of arguments before the one being completed that are neither options nor their
# values, counted after the command's name.
_quillon_position() {
    local i word skip=0
    position=0
    for ((i = command_at + 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((skip)); then skip=0; continue; fi
        case $word in
        --*=*) ;;
        -*) [[ "$1" == *" $word "* ]] && skip=1 ;;
        *) position=$((position + 1)) ;;
        esac
    done
}

_quillon() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local command="" command_at=0 position i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        -*) ;;
        *) command=${COMP_WORDS[i]}; command_at=$i; break ;;
        esac
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W ")" +
                      joined(names, " ") + R"( -h --help -V --version" -- "$cur"))
        return
    fi
    case $command in
)";
    for (const CommandDefinition* command : shownCommands())
        out += bashCommand(*command);
    // Closes the case and the function opened in the text above. With bashdefault, bash falls back
    // to its own completions when the function yields none.
    out += "    esac\n}\ncomplete -o filenames -o bashdefault -F _quillon quillon\n";
    return out;
}

// ---- zsh ------------------------------------------------------------------------------------

// Text inside a single-quoted _arguments option description: quotes closed and reopened, brackets
// and colons escaped.
std::string zshText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The quote is closed, an escaped quote added and the quoting reopened, so user's becomes
        // user'\''s. The other characters have a meaning in an _arguments specification and take a
        // backslash.
        if (c == '\'')
            out += "'\\''";
        else if (c == '[' || c == ']' || c == ':' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

std::string zshAction(Completion completion, const std::vector<std::string_view>& choices) {
    switch (completion) {
    case Completion::File:
        return "_files";
    case Completion::Folder:
        return "_files -/";
    case Completion::Choices:
        return "(" + joined(choices, " ") + ")";
    case Completion::Printer:
        // The braces make _arguments run the code at completion time, and the (f) flag splits the
        // output at line ends, one printer to a line.
        return "{compadd - ${(f)\"$(lpstat -e 2>/dev/null)\"}}";
    case Completion::None:
        break;
    }
    // A single blank as the action tells _arguments that a value is expected but that there is
    // nothing to suggest.
    return " ";
}

// Writes one _arguments specification. A long name alone gives '--format=[help]:FORMAT:action';
// with a short name it becomes '(-o --output)'{-o+,--output=}'[help]:FILE:action', where the
// braces stand outside the quotes so that zsh expands them into two specifications.
std::string zshOption(const OptionDefinition& option) {
    const std::string longName = "--" + std::string(option.Long);
    const std::string value = option.Value.empty() ? std::string()
                                                   : ":" + zshText(option.Value) + ":" +
                                                         zshAction(option.Complete, option.Choices);
    // Ends with the closing quote of a string that both return statements open.
    const std::string help = "[" + zshText(option.Help) + "]" + value + "'";
    const std::string repeat = option.Repeats ? "*" : "";
    if (!option.Short)
        return "'" + repeat + longName + (option.Value.empty() ? "" : "=") + help;
    const std::string shortName = "-" + std::string(1, option.Short);
    // The list in parentheses stops zsh offering either spelling once one has been used; "*"
    // instead lets the option be given again.
    const std::string exclusive = option.Repeats ? "*" : "(" + shortName + " " + longName + ")";
    // "+" lets the value follow the short name directly or as the next word, and "=" does the same
    // for the long name with an equals sign.
    const std::string suffixShort = option.Value.empty() ? "" : "+";
    const std::string suffixLong = option.Value.empty() ? "" : "=";
    return "'" + exclusive + "'{" + shortName + suffixShort + "," + longName + suffixLong + "}'" +
           help;
}

std::string zshScript() {
    // compinit recognises the file by its #compdef tag, which has to be the first line.
    std::string out = "#compdef quillon\n# zsh completion for quillon\n_quillon() {\n"
                      "    local -a commands\n    commands=(\n";
    for (const CommandDefinition* command : shownCommands())
        out += "        '" + std::string(command->Name) + ":" + zshText(command->Summary) + "'\n";
    // The command name is saved before the shift, which then puts it where the program name was.
    // For the third word of "quillon export Book", CURRENT drops from 3 to 2, and _arguments sees
    // Book as argument 1 of export.
    out += "    )\n    if (( CURRENT == 2 )); then\n"
           "        _describe -t commands 'quillon command' commands\n"
           "        _arguments '(- *)'{-h,--help}'[show the help]' "
           "'(- *)'{-V,--version}'[show the version]'\n"
           "        return\n    fi\n"
           "    local command=$words[2]\n    shift words\n    (( CURRENT-- ))\n"
           "    case $command in\n";
    for (const CommandDefinition* command : shownCommands()) {
        // -s allows single-letter options to be combined, and -S stops offering options after
        // "--". Each specification below ends with a backslash to continue this one command, which
        // the "&& return 0" line finishes.
        out += "    " + std::string(command->Name) + ")\n        _arguments -s -S \\\n";
        for (const OptionDefinition& option : command->Options)
            out += "            " + zshOption(option) + " \\\n";
        out += "            '(- *)'{-h,--help}'[show the help]' \\\n";
        for (std::size_t i = 0; i < command->Arguments.size(); ++i) {
            const ArgumentDefinition& argument = command->Arguments[i];
            // _arguments counts positions from 1, unlike the bash script. A second colon marks the
            // argument as optional.
            const std::string position = argument.Repeats ? "*" : std::to_string(i + 1);
            out += "            '" + position + (argument.Optional ? "::" : ":") +
                   zshText(argument.Name) + ":" + zshAction(argument.Complete, argument.Choices) +
                   "' \\\n";
        }
        out += "            && return 0 ;;\n";
    }
    // The last line calls the function because zsh autoloads the file as its body: the first
    // completion would otherwise only define _quillon and offer nothing.
    out += "    esac\n    return 1\n}\n_quillon \"$@\"\n";
    return out;
}

// ---- fish -----------------------------------------------------------------------------------

std::string fishText(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        // Within fish's single quotes only the quote and the backslash need escaping, and a
        // backslash does it without closing the string.
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// Called only for options that take a value. -x requires a value and rules out files, while -r -F
// requires one and brings files back in spite of the script's general -f.
std::string fishValues(Completion completion, const std::vector<std::string_view>& choices) {
    switch (completion) {
    case Completion::File:
        return " -r -F";
    case Completion::Folder:
        return " -x -a '(__fish_complete_directories)'";
    case Completion::Choices:
        return " -x -a " + fishText(joined(choices, " "));
    case Completion::Printer:
        return " -x -a '(lpstat -e 2>/dev/null)'";
    case Completion::None:
        break;
    }
    return " -x";
}

std::string fishScript() {
    // The first rule turns file names off for the whole program; arguments and options that want
    // files turn them on again with -F.
    std::string out = "# fish completion for quillon\ncomplete -c quillon -f\n"
                      "complete -c quillon -n __fish_use_subcommand -s h -l help "
                      "-d 'show the help'\n"
                      "complete -c quillon -n __fish_use_subcommand -s V -l version "
                      "-d 'show the version'\n";
    for (const CommandDefinition* command : shownCommands()) {
        const std::string name(command->Name);
        out += "complete -c quillon -n __fish_use_subcommand -a " + name + " -d " +
               fishText(command->Summary) + "\n";
        // Limits a rule to command lines that already contain this command, so the options of one
        // command are not offered for another.
        const std::string when = " -n '__fish_seen_subcommand_from " + name + "'";
        out += "complete -c quillon" + when + " -s h -l help -d 'show the help'\n";
        for (const OptionDefinition& option : command->Options) {
            out += "complete -c quillon" + when;
            if (option.Short)
                out += " -s " + std::string(1, option.Short);
            out += " -l " + std::string(option.Long);
            if (!option.Value.empty())
                out += fishValues(option.Complete, option.Choices);
            out += " -d " + fishText(option.Help) + "\n";
        }
        // These rules carry no position, so the suggestions of all the arguments of a command are
        // offered together. Only files and fixed choices add a rule here.
        for (const ArgumentDefinition& argument : command->Arguments) {
            if (argument.Complete == Completion::File)
                out += "complete -c quillon" + when + " -F\n";
            else if (argument.Complete == Completion::Choices)
                out += "complete -c quillon" + when + " -a " +
                       fishText(joined(argument.Choices, " ")) + "\n";
        }
    }
    return out;
}

} // namespace

// Joins the fixed head, one .SS section per shown command and the fixed end. Literal text here is
// already escaped for roff, while text from the command table and the caption goes through roff()
// first.
std::string manualPage() {
    std::string out = ".TH QUILLON 1 \"\" \"" + roff(platform::ApplicationCaption) +
                      "\" \"User Commands\"\n"
                      ".SH NAME\nquillon \\- print, preview and export VBA source code as "
                      "beautiful pages\n"
                      ".SH SYNOPSIS\n.B quillon\n\\fICOMMAND\\fR [\\fIARGUMENTS\\fR] "
                      "[\\fIOPTIONS\\fR]\n"
                      ".SH DESCRIPTION\n"
                      "Quillon lays out the VBA source code of Office documents with macros, of "
                      "folders of modules exported by the VBA editor and of Access modules saved "
                      "as text, as pages: a font and colour per kind of word, line numbers, "
                      "re\\-indentation, lines joining the ends of blocks, headers and footers, "
                      "a procedure index and a table of contents. It prints them, writes them "
                      "as pictures, or exports them as PDF, RTF or HTML.\n"
                      ".PP\nMessages go to standard error as \\fBquillon: FILE: COMPONENT: "
                      "message\\fR; a progress line shows on a terminal while a job takes "
                      "longer than a second.\n"
                      ".SH COMMANDS\n";
    for (const CommandDefinition* command : shownCommands()) {
        // .PP starts a new paragraph; without it roff would run the description into the synopsis
        // lines.
        out += ".SS \"" + roff(command->Name) + "\"\n" + manualSynopsis(*command) + ".PP\n" +
               roff(command->Description) + "\n";
        for (const OptionDefinition& option : command->Options)
            out += manualOption(option);
    }
    out += ".SH OPTIONS\n.TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nShow the help of the program, "
           "or of the command it follows.\n.TP\n\\fB\\-V\\fR, \\fB\\-\\-version\\fR\nShow the "
           "program's name and version.\n";
    return out + ManualEnd;
}

// Shell names must match exactly, in lower case. Any other name gives an empty string, which a
// caller can tell from a script, since none of the three is ever empty.
std::string completionScript(std::string_view shell) {
    if (shell == "bash")
        return bashScript();
    if (shell == "zsh")
        return zshScript();
    if (shell == "fish")
        return fishScript();
    return {};
}

} // namespace quillon::app
