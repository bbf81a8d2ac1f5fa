#include "app/JobCommandLine.h"

#include "app/AppHostServices.h"
#include "app/Commands.h"
#include "app/OptionOverride.h"
#include "app/ProgressLine.h"
#include "codemodel/Members.h"
#include "export/basExport.h"
#include "host/RunState.h"
#include "host/VBEQuillon.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/OutputFile.h"
#include "platform/Unicode.h"
#include "surface/PagePainter.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace quillon::app {
namespace {

using host::model::VBComponent;
using host::model::VBProject;
using jobs::PrintWhatCode;

// A host argument that names nothing, or names several things.
struct HostArgumentError {
    std::string Message;
};

std::optional<long> parseNumber(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "A-B" or "A", both at least 1, A not after B.
std::optional<std::pair<long, long>> parseRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    const auto first = parseNumber(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : parseNumber(text.substr(dash + 1));
    if (!first || !last || *first < 1 || *last < *first)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

std::optional<int> printWhatCode(std::string_view name) {
    static const std::pair<std::string_view, PrintWhatCode> names[] = {
        {"declarations", PrintWhatCode::Declarations},
        {"selection", PrintWhatCode::Selection},
        {"procedure", PrintWhatCode::CurrentProcedure},
        {"component", PrintWhatCode::CurrentComponent},
        {"project", PrintWhatCode::CurrentProject},
        {"all", PrintWhatCode::AllProjects},
        {"custom", PrintWhatCode::CustomSelection},
        {"details", PrintWhatCode::ProjectDetails},
    };
    for (const auto& [text, code] : names)
        if (text == name)
            return static_cast<int>(code);
    return std::nullopt;
}

std::optional<int> formatCode(std::string_view name) {
    if (name == "pdf")
        return exporting::ExportPdf;
    if (name == "rtf")
        return exporting::ExportRtf;
    if (name == "html")
        return exporting::ExportHtmlPlainVisible;
    if (name == "html-paged")
        return exporting::ExportHtmlPagedVisible;
    return std::nullopt;
}

std::optional<int> formatOfFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".pdf")
        return exporting::ExportPdf;
    if (extension == ".rtf")
        return exporting::ExportRtf;
    if (extension == ".html" || extension == ".htm")
        return exporting::ExportHtmlPlainVisible;
    return std::nullopt;
}

bool allowed(std::string_view option, JobMode mode) {
    if (option == "-o" || option == "--output")
        return mode != JobMode::Print;
    if (option == "--format" || option == "--view")
        return mode == JobMode::Export;
    if (option == "--dpi")
        return mode == JobMode::Preview;
    if (option == "--printer" || option == "--pages" || option == "--copies")
        return mode == JobMode::Print;
    return true;
}

// Reads one option and its value; false with error set.
bool readOption(const std::string& option, const std::string& value, JobRequest& request,
                std::string& error) {
    if (option == "-o" || option == "--output") {
        request.Output = value;
    } else if (option == "--format") {
        request.Format = formatCode(value);
        if (!request.Format)
            error = "--format wants pdf, rtf, html or html-paged";
    } else if (option == "--what") {
        request.What = printWhatCode(value);
        if (!request.What)
            error = "--what wants declarations, selection, procedure, component, project, all, "
                    "custom or details";
    } else if (option == "--project") {
        request.Project = value;
    } else if (option == "--component") {
        request.Component = value;
    } else if (option == "--procedure") {
        request.Procedure = value;
    } else if (option == "--lines") {
        request.Lines = parseRange(value);
        if (!request.Lines)
            error = "--lines wants FIRST-LAST, line numbers from 1";
    } else if (option == "--set") {
        if (value.find('=') == std::string::npos || value.front() == '=')
            error = "--set wants NAME=VALUE";
        request.Settings.push_back(value);
    } else if (option == "--codepage") {
        const auto page = parseNumber(value);
        request.Load.CodePage = static_cast<int>(page.value_or(0));
        if (!page || *page <= 0 || *page > 65535)
            error = "--codepage wants a code page number, such as 1252";
    } else if (option == "--dpi") {
        const auto dpi = parseNumber(value);
        request.Dpi = static_cast<int>(dpi.value_or(0));
        if (!dpi || *dpi < 10 || *dpi > 1200)
            error = "--dpi wants a resolution from 10 to 1200";
    } else if (option == "--printer") {
        request.Printer = value;
    } else if (option == "--pages") {
        const auto pages = parseRange(value);
        if (pages)
            request.Pages =
                std::make_pair(static_cast<int>(pages->first), static_cast<int>(pages->second));
        else
            error = "--pages wants FIRST-LAST, page numbers from 1";
    } else if (option == "--copies") {
        const auto copies = parseNumber(value);
        request.Copies = static_cast<int>(copies.value_or(0));
        if (!copies || *copies < 1 || *copies > 999)
            error = "--copies wants a number from 1 to 999";
    } else {
        error = "unknown option '" + option + "'";
    }
    return error.empty();
}

bool takesValue(std::string_view option) {
    return option != "-q" && option != "--quiet" && option != "--view";
}

// ---- The host as the editor shows it ---------------------------------------------------------

std::string namesOf(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

std::shared_ptr<VBProject> findProject(host::model::VBE& vbe, const std::string& wanted) {
    const auto projects = vbe.VBProjects();
    std::vector<std::shared_ptr<VBProject>> byName;
    std::vector<std::string> names;
    for (long i = 1; i <= projects->Count(); ++i) {
        const auto project = projects->Item(i);
        if (sameFile(project->Filename(), wanted))
            return project;
        if (platform::equalsIgnoreCase(project->Name(), wanted))
            byName.push_back(project);
        names.push_back(project->Name());
    }
    if (byName.size() == 1)
        return byName.front();
    if (byName.empty())
        throw HostArgumentError{"no project named '" + wanted + "' (projects: " + namesOf(names) +
                                ")"};
    throw HostArgumentError{"several projects are named '" + wanted +
                            "'; give the document's path with --project instead"};
}

std::shared_ptr<VBComponent> componentIn(const VBProject& project, const std::string& wanted) {
    const auto components = project.VBComponents();
    for (long i = 1; i <= components->Count(); ++i)
        if (platform::equalsIgnoreCase(components->Item(i)->Name(), wanted))
            return components->Item(i);
    return nullptr;
}

// The component of that name: in the project given, or the one project that has it.
std::shared_ptr<VBComponent> findComponent(host::model::VBE& vbe, const std::string& wanted,
                                           bool projectGiven) {
    if (projectGiven) {
        if (auto component = componentIn(*vbe.ActiveVBProject(), wanted))
            return component;
        throw HostArgumentError{"project '" + vbe.ActiveVBProject()->Name() +
                                "' has no component named '" + wanted + "'"};
    }
    std::vector<std::shared_ptr<VBComponent>> found;
    const auto projects = vbe.VBProjects();
    for (long i = 1; i <= projects->Count(); ++i)
        if (auto component = componentIn(*projects->Item(i), wanted))
            found.push_back(component);
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        throw HostArgumentError{"no component named '" + wanted + "'"};
    throw HostArgumentError{"several projects have a component named '" + wanted +
                            "'; name the project with --project"};
}

// The line of the procedure's declaration in the component, or 0.
long procedureLine(const VBComponent& component, const std::string& wanted) {
    std::shared_ptr<host::model::CodeModule> module;
    try {
        module = component.CodeModule();
    } catch (const Error&) {
        return 0;
    }
    const codemodel::Members members(module);
    for (const auto& member : members)
        if (platform::equalsIgnoreCase(member->Name, wanted))
            return member->BodyStartLine;
    return 0;
}

// Sets the editor's active project, selected component, open code window and selection as the
// arguments say.
void setUpHost(host::model::VBE& vbe, const JobRequest& request) {
    if (!request.Project.empty())
        vbe.setActiveVBProject(findProject(vbe, request.Project));
    std::shared_ptr<VBComponent> component;
    long caret = 1;
    if (!request.Component.empty())
        component = findComponent(vbe, request.Component, !request.Project.empty());
    if (!request.Procedure.empty()) {
        if (component) {
            caret = procedureLine(*component, request.Procedure);
            if (caret == 0)
                throw HostArgumentError{"component '" + component->Name() +
                                        "' has no procedure named '" + request.Procedure + "'"};
        } else {
            const auto components = vbe.ActiveVBProject()->VBComponents();
            for (long i = 1; i <= components->Count(); ++i) {
                const long line = procedureLine(*components->Item(i), request.Procedure);
                if (line == 0)
                    continue;
                if (component)
                    throw HostArgumentError{"several components have a procedure named '" +
                                            request.Procedure + "'; name one with --component"};
                component = components->Item(i);
                caret = line;
            }
            if (!component)
                throw HostArgumentError{"project '" + vbe.ActiveVBProject()->Name() +
                                        "' has no procedure named '" + request.Procedure + "'"};
        }
    }
    if (request.Lines && !component)
        throw HostArgumentError{"--lines needs the component they are in (--component)"};
    if (!component)
        return;
    vbe.setActiveVBProject(component->Collection());
    vbe.setSelectedVBComponent(component);
    // Its code window opens on the selection, or the caret at the procedure.
    std::shared_ptr<host::model::CodeModule> module;
    try {
        module = component->CodeModule();
    } catch (const Error&) {
        return;
    }
    const auto pane = module ? module->CodePane() : nullptr;
    if (!pane)
        return;
    if (request.Lines)
        pane->SetSelection(request.Lines->first, 1, request.Lines->second, 1);
    else
        pane->SetSelection(caret, 1, caret, 1);
    vbe.setActiveCodePane(pane);
}

// ---- Running --------------------------------------------------------------------------------

// Messages on standard error, each on a line of its own even while the progress line shows.
class CommandLineInterface final : public platform::HeadlessUserInterface {
public:
    explicit CommandLineInterface(ProgressLine* progress)
        : HeadlessUserInterface(true)
        , m_progress(progress) {}
    platform::MessageResult messageBox(const platform::MessageBoxRequest& request) override {
        if (m_progress)
            m_progress->clear();
        return HeadlessUserInterface::messageBox(request);
    }

private:
    ProgressLine* m_progress;
};

// Counts what the job reports, to tell the exit code, and writes each report on a line of its
// own.
class Outcome {
public:
    explicit Outcome(ProgressLine* progress) {
        platform::ErrorTrace::setEchoToStandardError(false);
        platform::ErrorTrace::setListener([this, progress](const platform::ErrorReport& report) {
            ++m_reports;
            if (progress)
                progress->clear();
            std::cerr << platform::describe(report) << std::endl;
        });
    }
    ~Outcome() {
        platform::ErrorTrace::setListener({});
        platform::ErrorTrace::setEchoToStandardError(true);
    }
    Outcome(const Outcome&) = delete;
    Outcome& operator=(const Outcome&) = delete;
    int reports() const { return m_reports; }

private:
    int m_reports = 0;
};

// Errors and the checks that refuse work are shown in error or system-modal boxes; warnings (an
// ambiguous member name, a missing form picture) leave the job's result standing.
bool showedError(const platform::HeadlessUserInterface& ui) {
    for (const platform::MessageBoxRequest& request : ui.shownMessages())
        if (request.Icon == platform::MessageIcon::Critical || request.SystemModal)
            return true;
    return false;
}

std::string pageFileName(const std::string& folder, int page, int pageCount) {
    // Numbers of one width, so the files sort in page order.
    const std::size_t digits = std::max<std::size_t>(3, std::to_string(pageCount).size());
    std::string number = std::to_string(page);
    number.insert(0, digits - std::min(digits, number.size()), '0');
    return (std::filesystem::path(folder) / ("page-" + number + ".png")).string();
}

// The pictures replace an earlier preview's of the same names together, once all are made.
bool writePages(const surface::Document& document, const std::string& folder, int dpi) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "quillon: " << folder << ": " << error.message() << "\n";
        return false;
    }
    platform::OutputSet pages;
    std::string png;
    for (int page = 1; page <= document.pageCount(); ++page) {
        std::string why;
        const std::string file = pageFileName(folder, page, document.pageCount());
        if (!surface::pagePng(document, page, dpi, png, &why)) {
            std::cerr << "quillon: " << file << ": " << why << "\n";
            return false;
        }
        if (!pages.write(file, png))
            break;
    }
    if (pages.error().Reason.empty() && pages.commit())
        return true;
    std::cerr << "quillon: " << pages.error().Path << ": " << pages.error().Reason << "\n";
    return false;
}

// The options of this run: the stored ones, the settings given, then what the command asks.
bool applyOptions(const JobRequest& request, JobMode mode) {
    options::clsOptions& options = options::sharedOptions();
    bool whatSet = false;
    for (const std::string& setting : request.Settings) {
        const std::size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals);
        if (const std::string why = overrideOption(options, name, setting.substr(equals + 1));
            !why.empty()) {
            badArguments("--set " + setting + ": " + why);
            return false;
        }
        whatSet = whatSet || platform::equalsIgnoreCase(name, "PrintWhat") ||
                  platform::equalsIgnoreCase(name, "Print What");
    }
    if (request.What)
        options.PrintWhat = *request.What;
    else if (!whatSet)
        options.PrintWhat = defaultPrintWhat(request);
    if (mode == JobMode::Export)
        options.ExportFormat = *request.Format;
    // A script never starts a viewer unless asked to.
    options.ViewExportedFile = request.View;
    return true;
}

int runLoaded(const host::providers::LoadedHost& loaded, const JobRequest& request, JobMode mode) {
    AppHostServices services;
    host::VBEQuillon quillon(services);
    quillon.Initialise(loaded.Application);
    host::RunState& run = host::runState();
    if (!run.HostVBE)
        return ExitFailed;
    if (!applyOptions(request, mode))
        return ExitBadArguments;
    try {
        setUpHost(*run.HostVBE, request);
    } catch (const HostArgumentError& e) {
        return badArguments(e.Message);
    }

    std::unique_ptr<ProgressLine> progress;
    if (!request.Quiet) {
        progress = std::make_unique<ProgressLine>(std::cerr, ::isatty(STDERR_FILENO) == 1);
        progress->install();
    }
    auto ui = std::make_unique<CommandLineInterface>(progress.get());
    platform::HeadlessUserInterface& headless = *ui;
    // One progress line: the job's own, which names what is printed and stays quiet for short
    // jobs; the surface's page-by-page line would repeat it.
    headless.setProgressOutput(nullptr, false);
    platform::setUserInterface(std::move(ui));
    if (mode == JobMode::Print) {
        // The printer dialog answers with what the command line chose.
        platform::PrintSetup setup;
        if (!request.Printer.empty())
            setup.Printer = request.Printer;
        if (request.Pages) {
            setup.FirstPage = request.Pages->first;
            setup.LastPage = request.Pages->second;
        }
        setup.Copies = request.Copies;
        headless.presetPrintSetup(setup);
    }
    const Outcome outcome(progress.get());
    jobs::frmVBEcodePreview& window = jobs::VBEcodePreview();
    window.setSavesOptionsOnUnload(false);
    if (mode == JobMode::Export)
        run.ExportFileName = request.Output;
    window.PrintSourceCode(mode == JobMode::Preview);
    bool failed = window.LastJobOutcome() != jobs::JobOutcome::Completed || outcome.reports() > 0 ||
                  showedError(headless);
    if (mode == JobMode::Preview && !failed)
        failed = !writePages(window.VSPrinter().document(), request.Output, request.Dpi);
    jobs::releaseVBEcodePreview();
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    platform::setUserInterface(nullptr);
    progress.reset();
    return failed ? ExitFailed : ExitOk;
}

} // namespace

bool parseJobArguments(const std::vector<std::string>& args, JobMode mode, JobRequest& request,
                       std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg.front() != '-') {
            request.Files.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        if (!allowed(option, mode)) {
            error = "option '" + option + "' does not apply here";
            return false;
        }
        if (option == "-q" || option == "--quiet") {
            request.Quiet = true;
            continue;
        }
        if (option == "--view") {
            request.View = true;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (takesValue(option) && i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = option + " needs a value";
            return false;
        }
        if (!readOption(option, value, request, error))
            return false;
    }
    if (request.Files.empty()) {
        error = "no document or folder given";
        return false;
    }
    if (mode != JobMode::Print && request.Output.empty()) {
        error = mode == JobMode::Export ? "no output file given (-o FILE)"
                                        : "no folder for the pages given (-o FOLDER)";
        return false;
    }
    if (mode == JobMode::Export && !request.Format) {
        request.Format = formatOfFile(request.Output);
        if (!request.Format) {
            error = "cannot tell the format from '" + request.Output + "'; give --format";
            return false;
        }
    }
    return true;
}

int defaultPrintWhat(const JobRequest& request) {
    if (request.Lines)
        return static_cast<int>(PrintWhatCode::Selection);
    if (!request.Procedure.empty())
        return static_cast<int>(PrintWhatCode::CurrentProcedure);
    if (!request.Component.empty())
        return static_cast<int>(PrintWhatCode::CurrentComponent);
    return static_cast<int>(PrintWhatCode::AllProjects);
}

// A batch goes on without what could not be read; the exit code still says that it failed.
int withLoadFailures(int exitCode, const host::providers::LoadedHost& loaded) {
    if (exitCode == ExitOk && !loaded.Errors.empty())
        return ExitFailed;
    return exitCode;
}

int runJobCommand(const JobRequest& request, JobMode mode) {
    const host::providers::LoadedHost loaded = loadDocuments(request.Files, request.Load);
    for (const auto& warning : loaded.Warnings)
        std::cerr << "quillon: " << warning.Message << "\n";
    for (const auto& error : loaded.Errors)
        std::cerr << "quillon: " << error.Message << "\n";
    if (loaded.Access) {
        std::cerr << "quillon: folders of Access text exports cannot be printed yet: this "
                     "version prints the code of Office documents and of modules exported from "
                     "the VBA editor\n";
        return ExitFailed;
    }
    const auto projects = loaded.VBE->VBProjects();
    if (projects->Count() == 0) {
        if (loaded.Errors.empty())
            std::cerr << "quillon: no VBA project in what was given\n";
        return ExitFailed;
    }
    // The jobs pass over them in silence; a script's user should know why code is missing.
    for (long i = 1; i <= projects->Count(); ++i)
        if (projects->Item(i)->Protection() == host::model::vbext_pp_locked)
            std::cerr << "quillon: project " << projects->Item(i)->Name() << " ("
                      << projects->Item(i)->Filename()
                      << ") is locked for viewing; its code is not printed\n";
    return withLoadFailures(runLoaded(loaded, request, mode), loaded);
}

} // namespace quillon::app
