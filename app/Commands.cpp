#include "app/Commands.h"

#include <iostream>

namespace quillon::app {

int runIndent(const std::vector<std::string>& args);
int runModules(const std::vector<std::string>& args);
int runSource(const std::vector<std::string>& args);
int runOptions(const std::vector<std::string>& args);
int runRegistry(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runPreview(const std::vector<std::string>& args);
int runPrint(const std::vector<std::string>& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"modules", "[--tsv] [--codepage N] FILE|FOLDER...",
         "list the projects, components and references of Office documents and folders of "
         "exported modules",
         QtNeeds::None, runModules},
        {"source", "FILE|FOLDER COMPONENT [--codepage N]",
         "print a component's code as the VBA editor shows it", QtNeeds::None, runSource},
        {"indent", "FILE [--tab-size N] [--comments 0|1|2] [--codepage N]",
         "print the lines of a VBA source file re-indented (FILE - reads standard input)",
         QtNeeds::None, runIndent},
        {"options", "list|get NAME|set NAME VALUE|reset",
         "show and edit the stored options by their registry names", QtNeeds::Gui, runOptions},
        {"registry", "export [HIVE] [KEY] | import FILE",
         "write or read the stored settings in the registry editor's text format", QtNeeds::None,
         runRegistry},
        {"export",
         "FILE|FOLDER... -o OUT [--format pdf|rtf|html|html-paged] [--view] [JOB OPTIONS]",
         "export the code as a PDF, RTF or HTML document", QtNeeds::Gui, runExport},
        {"preview", "FILE|FOLDER... -o FOLDER [--dpi N] [JOB OPTIONS]",
         "lay the code out and write every page as a PNG picture", QtNeeds::Gui, runPreview},
        {"print", "FILE|FOLDER... [--printer NAME] [--pages A-B] [--copies N] [JOB OPTIONS]",
         "print the code on a printer", QtNeeds::Gui, runPrint},
    };
    return list;
}

int badArguments(const std::string& message) {
    std::cerr << "quillon: " << message << "\n"
              << "Try 'quillon --help'." << std::endl;
    return ExitBadArguments;
}

} // namespace quillon::app
