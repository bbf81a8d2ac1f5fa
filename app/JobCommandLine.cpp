/*
 * Turns the arguments of export, print and preview into one job and carries it through to an exit
 * code. parseJobArguments() fills a JobRequest and checks it as a whole; runJobCommand() loads the
 * documents, settles which host they belong to and hands over to runLoaded(). There the options,
 * selection, user interface and printer are put in place before the preview window does the work.
 * Much of that state is reached through free functions rather than passed along, so the order of
 * the steps matters. A null ProgressLine stands for a quiet run throughout.
 */
#include "app/JobCommandLine.h"

#include "app/AppHostServices.h"
#include "app/CommandMessages.h"
#include "app/CommandPrinterOutput.h"
#include "app/CommandSelection.h"
#include "app/Commands.h"
#include "app/ExportDestination.h"
#include "app/OptionOverride.h"
#include "app/ProgressLine.h"
#include "app/Startup.h"
#include "export/basExport.h"
#include "host/RunState.h"
#include "host/VBEQuillon.h"
#include "jobs/JobRequest.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/OutputFile.h"
#include "platform/Unicode.h"
#include "selection/frmAccessCustomSelection.h"
#include "selection/frmVBECustomSelection.h"
#include "surface/Fonts.h"
#include "surface/PagePainter.h"
#include "surface/PaperSizes.h"
#include "surface/PrintSurface.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace quillon::app {
namespace {

using jobs::PrintWhatCode;

// "A-B" or "A", both at least 1, A not after B.
std::optional<std::pair<long, long>> parseRange(std::string_view text) {
    // 2^30 is below the largest 32-bit int, so page numbers read here can later be narrowed to int
    // without loss.
    constexpr long Most = 1L << 30;
    // "12-20" gives 12 and 20. "7" has no dash, so the first substr takes the whole text and last
    // repeats first, giving 7 and 7. "5-" and "-5" leave one side empty and "20-12" runs
    // backwards, so all three give nothing.
    const std::size_t dash = text.find('-');
    const auto first = parseNumber(text.substr(0, dash), 1, Most);
    const auto last =
        dash == std::string_view::npos ? first : parseNumber(text.substr(dash + 1), 1, Most);
    if (!first || !last || *last < *first)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

// The names are matched exactly, case included. The code is returned as an int because that is how
// the request and the job carry it.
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

// Paged HTML can be had only by this name: formatOfFile() reads .html as the single-file format.
std::optional<surface::ExportFormat> formatCode(std::string_view name) {
    if (name == "pdf")
        return surface::ExportFormat::Pdf;
    if (name == "rtf")
        return surface::ExportFormat::Rtf;
    if (name == "html")
        return surface::ExportFormat::Html;
    if (name == "html-paged")
        return surface::ExportFormat::HtmlPagedNavigation;
    return std::nullopt;
}

std::string_view commandName(JobMode mode) {
    switch (mode) {
    case JobMode::Export:
        return "export";
    case JobMode::Print:
        return "print";
    case JobMode::Preview:
        return "preview";
    }
    // An empty name makes badArguments() print its message without a command.
    return {};
}

// A name for an export to standard output, which has none of its own: the first document's.
std::string titleOf(const std::string& document) {
    // "docs/Budget.xlsm" gives "Budget". A path ending in a slash has an empty stem, and "." or
    // ".." has one that starts with a dot; these fall back to "quillon", so the temporary file
    // gets a visible, usable name.
    const std::string stem = std::filesystem::path(document).stem().string();
    return document == StandardStream || stem.empty() || stem.front() == '.' ? "quillon" : stem;
}

std::optional<surface::ExportFormat> formatOfFile(const std::string& path) {
    // Lower case first, so that REPORT.PDF counts as .pdf. The "-" of standard output has no
    // extension and gives nothing.
    const std::string extension =
        platform::asciiLower(std::filesystem::path(path).extension().string());
    if (extension == ".pdf")
        return surface::ExportFormat::Pdf;
    if (extension == ".rtf")
        return surface::ExportFormat::Rtf;
    if (extension == ".html" || extension == ".htm")
        return surface::ExportFormat::Html;
    return std::nullopt;
}

// The print-what code the job runs with: the one given, else a saved selection's, else the one
// the host arguments stand for; none when --set gave it.
std::optional<int> chosenPrintWhat(const JobRequest& request, bool whatSet, host::HostKind kind) {
    if (request.What)
        return request.What;
    // Nothing is returned so that the job does not override the PrintWhat option that --set has
    // just changed. An explicit --what has already won above.
    if (whatSet)
        return std::nullopt;
    if (!request.SavedSelection.empty())
        return static_cast<int>(PrintWhatCode::CustomSelection);
    return jobs::defaultPrintWhat(request.Selection, kind);
}

// What an Access job can be asked: the toolbar's five choices, a module by --component, and
// nothing of the editor's (projects, procedures, lines).
std::string checkAccessRequest(const JobRequest& request) {
    // An empty answer means that the request can run; any other text is the message for the user.
    const jobs::HostSelection& selection = request.Selection;
    if (!selection.Project.empty() || !selection.Procedure.empty() || selection.Lines)
        return "a folder of Access text exports prints whole modules: --project, --procedure "
               "and --lines are for Office documents and exported modules; name a module with "
               "--component";
    // whatSet is passed as false to skip the branch that answers with nothing, since the result is
    // dereferenced at once.
    const int what = *chosenPrintWhat(request, false, host::HostKind::Access);
    switch (static_cast<PrintWhatCode>(what)) {
    case PrintWhatCode::Declarations:
    case PrintWhatCode::CurrentComponent:
        if (selection.Component.empty())
            return "--what declarations and --what component print a module: name it with "
                   "--component";
        return {};
    case PrintWhatCode::CurrentProject:
    case PrintWhatCode::CustomSelection:
    case PrintWhatCode::ProjectDetails:
        return {};
    // These cases leave the switch for the common refusal below. They are listed instead of a
    // default, so a compiler can warn when a new code is not handled.
    case PrintWhatCode::Selection:
    case PrintWhatCode::CurrentProcedure:
    case PrintWhatCode::AllProjects:
        break;
    }
    return "--what for a folder of Access text exports wants declarations, component, project, "
           "custom or details";
}

// The arguments as a whole: what one option needs of the others.
bool checkJobRequest(JobMode mode, JobRequest& request, std::string& error) {
    // Lets each check below set the message and leave in a single return statement.
    const auto fail = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    if (request.Files.empty())
        return fail("no document or folder given");
    if (std::count(request.Files.begin(), request.Files.end(), StandardStream) > 1)
        return fail("standard input (-) can be read once");
    if (request.Selection.Lines && request.Selection.Component.empty())
        return fail("--lines needs the component they are in (--component)");
    // Only a contradicting --what is refused. When it is left out, chosenPrintWhat() picks the
    // custom selection by itself.
    if (!request.SavedSelection.empty() && request.What &&
        *request.What != static_cast<int>(PrintWhatCode::CustomSelection))
        return fail("--selection is printed with --what custom");
    // A print job has no output path or format, so the checks from here on do not concern it. A
    // preview leaves a few lines further down, once its folder is known.
    if (mode == JobMode::Print)
        return true;
    if (request.Output.empty())
        return fail(mode == JobMode::Export ? "no output file given (-o FILE)"
                                            : "no folder for the pages given (-o FOLDER)");
    if (mode == JobMode::Preview)
        return true;
    const bool toStandardOutput = request.Output == StandardStream;
    // The format found here is stored in the request, so an export that passes this function
    // always has one. The checks below and the file extension in runLoaded() depend on that.
    if (!request.Format) {
        request.Format = formatOfFile(request.Output);
        if (!request.Format)
            return fail(toStandardOutput ? "give the format of standard output with --format"
                                         : "cannot tell the format from '" + request.Output +
                                               "'; give --format");
    }
    if (toStandardOutput && exporting::isPagedHtml(*request.Format))
        return fail("paged HTML is a file per page and cannot go to standard output; give a "
                    "file name with -o");
    if (toStandardOutput && request.View)
        return fail("--view opens a file; standard output is none");
    return true;
}

// ---- Running --------------------------------------------------------------------------------

std::string pageFileName(const std::string& folder, int page, int pageCount) {
    // Numbers of one width, so the files sort in page order.
    const std::size_t digits = std::max<std::size_t>(3, std::to_string(pageCount).size());
    // Page 7 of 120 has a width of 3 and becomes page-007.png; of 1500 pages the width is 4 and it
    // becomes page-0007.png.
    std::string number = std::to_string(page);
    // The min keeps the unsigned subtraction from wrapping round if a number were ever wider than
    // digits.
    number.insert(0, digits - std::min(digits, number.size()), '0');
    return (std::filesystem::path(folder) / ("page-" + number + ".png")).string();
}

// The pictures replace an earlier preview's of the same names together, once all are made.
bool writePages(const surface::Document& document, const std::string& folder, int dpi,
                ProgressLine* progress) {
    std::error_code error;
    // A folder that exists already is not an error here.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "quillon: " << folder << ": " << error.message() << std::endl;
        return false;
    }
    // Files written to the set take their final names only at commit(), so each return before that
    // point leaves an earlier preview as it was.
    platform::OutputSet pages;
    std::string png;
    const int count = document.pageCount();
    for (int page = 1; page <= count; ++page) {
        std::string why;
        const std::string file = pageFileName(folder, page, count);
        if (progress)
            progress->setStep("writing page " + std::to_string(page) + " of " +
                              std::to_string(count) + " to " + folder);
        // A page that cannot be drawn brings its own reason in why. A failed write is different:
        // it leaves the loop and is reported from pages.error() below.
        if (!surface::pagePng(document, page, dpi, png, &why)) {
            const std::string message = "quillon: " + file + ": " + why;
            if (progress)
                progress->print(message);
            else
                std::cerr << message << std::endl;
            return false;
        }
        if (!pages.write(file, png))
            break;
    }
    // commit() is tried only when no write has left a reason. A failed commit is reported by the
    // same message as a failed write.
    if (pages.error().Reason.empty() && pages.commit())
        return true;
    const std::string message = "quillon: " + pages.error().Path + ": " + pages.error().Reason;
    if (progress)
        progress->print(message);
    else
        std::cerr << message << std::endl;
    return false;
}

// The options set for this run (--set); false, after saying why, when one is refused.
bool applySettings(const JobRequest& request, JobMode mode, bool& whatSet) {
    whatSet = false;
    std::vector<NamedValue> settings;
    for (const std::string& setting : request.Settings) {
        const std::size_t equals = setting.find('=');
        // parseJobArguments() has made sure that there is an equals sign with a name before it.
        // The split is at the first one, so "Header=a=b" sets Header to "a=b".
        const std::string name = setting.substr(0, equals);
        settings.emplace_back(name, setting.substr(equals + 1));
        // Both spellings of the option count. Once one is seen the flag stays set, whatever
        // settings follow.
        whatSet = whatSet || platform::equalsIgnoreCase(name, "PrintWhat") ||
                  platform::equalsIgnoreCase(name, "Print What");
    }
    // The changes go into the shared options that the job reads, so this has to run before the job
    // is prepared.
    if (const std::string why = overrideOptions(options::sharedOptions(), settings); !why.empty()) {
        badArguments("--set: " + why, commandName(mode));
        return false;
    }
    return true;
}

// The job as the arguments ask for it: the print-what code given, else the one --set gave, else
// a saved selection's, else the one the host arguments stand for.
jobs::JobRequest jobRequest(const JobRequest& request, JobMode mode, bool whatSet,
                            host::HostKind kind) {
    jobs::JobRequest job;
    job.Mode = mode;
    job.Selection = request.Selection;
    job.PrintWhat = chosenPrintWhat(request, whatSet, kind);
    job.Paper = request.Paper;
    job.Landscape = request.Landscape;
    job.Format = request.Format;
    // A script never starts a viewer unless asked to.
    job.ViewExportedFile = request.View;
    return job;
}

// What was done, for a batch: its documents, components and pages, and where they went.
std::string summaryLine(const host::providers::LoadedHost& loaded, const JobRequest& request,
                        JobMode mode, int pages) {
    // VBE is used even for an Access folder, whose modules are counted separately; Access is null
    // for other documents. The project collection counts from 1.
    const auto projects = loaded.VBE->VBProjects();
    long components = loaded.Access ? loaded.Access->Modules()->Count() : 0;
    for (long i = 1; i <= projects->Count(); ++i)
        components += projects->Item(i)->VBComponents()->Count();
    // Adds the plural s: 1 gives "1 page", while 0 and 3 give "0 pages" and "3 pages".
    const auto count = [](long n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    std::string where;
    switch (mode) {
    case JobMode::Export:
        where = request.Output == StandardStream ? "written to standard output"
                                                 : "written to " + request.Output;
        break;
    case JobMode::Preview:
        where = "written as pictures to " + request.Output;
        break;
    case JobMode::Print:
        where = "sent to " +
                (request.Printer.empty() ? std::string("the default printer") : request.Printer);
        break;
    }
    return "quillon: " + count(static_cast<long>(request.Files.size()), "document") + ", " +
           count(components, "component") + ", " + count(pages, "page") + " " + where;
}

// A print job is named after its document, as lp names it after its file.
std::string jobTitle(const std::vector<std::string>& files) {
    const auto name = [](const std::string& file) {
        return file == StandardStream ? std::string("standard input")
                                      : std::filesystem::path(file).filename().string();
    };
    // Three files starting with docs/Book.xlsm give "Book.xlsm and 2 more". front() relies on
    // checkJobRequest() having refused an empty list.
    std::string title = name(files.front());
    if (files.size() > 1)
        title += " and " + std::to_string(files.size() - 1) + " more";
    return title;
}

std::vector<std::pair<std::string, std::string>> cupsOptions(const JobRequest& request) {
    std::vector<std::pair<std::string, std::string>> options;
    for (const std::string& option : request.CupsOptions) {
        // Split at the first equals sign, so a value may contain others. Options without a name or
        // an equals sign were refused during parsing.
        const std::size_t equals = option.find('=');
        options.emplace_back(option.substr(0, equals), option.substr(equals + 1));
    }
    return options;
}

// The print dialog answers with what the command line chose.
void presetPrinter(platform::HeadlessUserInterface& ui, const JobRequest& request) {
    platform::PrintSetup setup;
    if (!request.Printer.empty())
        setup.Printer = request.Printer;
    // Without --pages the range keeps the defaults of PrintSetup.
    if (request.Pages) {
        setup.FirstPage = request.Pages->first;
        setup.LastPage = request.Pages->second;
    }
    setup.Copies = request.Copies;
    ui.presetPrintSetup(setup);
}

int runLoaded(const host::providers::LoadedHost& loaded, const JobRequest& request, JobMode mode,
              ProgressLine* progress) {
    // Declared before the entry objects it is passed to, and so destroyed after them on every
    // return path.
    AppHostServices services;
    // The host's entry class, started as the host would start it.
    std::unique_ptr<host::VBEQuillon> editor;
    std::unique_ptr<host::AccessQuillon> access;
    host::RunState& run = host::runState();
    const host::HostKind kind = loaded.Access ? host::HostKind::Access : host::HostKind::VBE;
    if (kind == host::HostKind::Access) {
        access = std::make_unique<host::AccessQuillon>(services);
        access->Initialise(loaded.Access);
    } else {
        editor = std::make_unique<host::VBEQuillon>(services);
        editor->Initialise(loaded.Application);
        // Initialise() gives no result here; a host that is still unset afterwards is the sign
        // that it did not start. The job below dereferences HostVBE, so it cannot go on without
        // it.
        if (!run.HostVBE)
            return ExitFailed;
    }
    // Has to come before --set is applied, so that the warning is about the options as they were
    // loaded.
    if (!request.Quiet)
        warnOfUnreadableOptions(options::sharedOptions());
    bool whatSet = false;
    if (!applySettings(request, mode, whatSet))
        return ExitBadArguments;
    const jobs::JobRequest job = jobRequest(request, mode, whatSet, kind);
    const jobs::JobRefusal refusal = kind == host::HostKind::Access
                                         ? jobs::prepareJob(*loaded.Access, job)
                                         : jobs::prepareJob(*run.HostVBE, job);
    // A selection that does not fit the documents is the user's mistake in the arguments and gives
    // exit code 2 with the first reason. Other refusals print all their reasons and give 1.
    if (refusal.Why == jobs::JobRefusal::Kind::BadSelection)
        return badArguments(refusal.Reasons.front(), commandName(mode));
    for (const std::string& reason : refusal.Reasons)
        std::cerr << "quillon: " << reason << std::endl;
    if (refusal)
        return ExitFailed;
    // The two windows have different types, and the cast to their common base gives the
    // conditional expression a single type. A file that cannot be restored ends the run before any
    // page is laid out.
    if (!request.SavedSelection.empty() &&
        !restoreSelectionFile(
            kind == host::HostKind::Access
                ? static_cast<selection::CustomSelectionForm&>(selection::AccessCustomSelection())
                : selection::VBECustomSelection(),
            request.SavedSelection))
        return ExitFailed;

    auto ui = std::make_unique<CommandLineInterface>(progress, request.Quiet, request.Verbose);
    // Moving the unique_ptr below hands over ownership but leaves the object where it is, so this
    // reference still reaches it. It is last read right after the job, before the interface is
    // replaced by null.
    const CommandLineInterface& messages = *ui;
    // One progress line: the job's own, which names what is printed; the surface's page-by-page
    // line would repeat it.
    ui->setProgressOutput(nullptr, false);
    // Kept here as well as given to the surface, so that the receipts can be read once the job is
    // over.
    std::shared_ptr<CommandPrinterOutput> printer;
    if (mode == JobMode::Print) {
        presetPrinter(*ui, request);
        printer = std::make_shared<CommandPrinterOutput>(
            surface::defaultPrinterOutput(), jobTitle(request.Files), cupsOptions(request));
        surface::setDefaultPrinterOutput(printer);
    }
    platform::setUserInterface(std::move(ui));
    jobs::CodePreview& window = jobs::previewWindow(kind);
    window.setSavesOptionsOnUnload(false);
    // Nothing looks at an exported page again here: each goes once the file has it.
    window.VSPrinter().setKeepsExportedPages(mode != JobMode::Export);
    // For print and preview the output is empty, which is not "-", so no folder is made and path()
    // is empty. The fallback format serves only those modes. The object lives to the end of the
    // function, which keeps the temporary file there for finish().
    const ExportDestination destination(
        mode == JobMode::Export ? request.Output : std::string(), titleOf(request.Files.front()),
        exporting::exportExtension(request.Format.value_or(surface::ExportFormat::HtmlPlain)));
    if (mode == JobMode::Export) {
        // The constructor has already said why there is no folder.
        if (destination.path().empty())
            return ExitFailed;
        if (progress)
            progress->setFinalStep("writing " + request.Output);
    }
    // A job that ran to its end still fails the command if it reported an error on the way.
    bool failed = jobs::runJob(mode, destination.path(), kind) != jobs::JobOutcome::Completed ||
                  messages.errors() > 0;
    // Taken now because the window may be released before the summary needs the number.
    const int pages = window.VSPrinter().PageCount();
    if (mode == JobMode::Preview && !failed)
        failed = !writePages(window.VSPrinter().document(), request.Output, request.Dpi, progress);
    // Skipped after a failure, so that a half-made export does not reach standard output.
    if (mode == JobMode::Export && !failed)
        failed = !destination.finish();
    // Receipts are printed even when the job failed, since part of it may have been sent.
    if (printer)
        for (const std::string& receipt : printer->receipts())
            std::cout << receipt << std::endl;
    // The window holds every page laid out; when the process ends next, it goes with it.
    if (!processEndsAfterCommand())
        jobs::releasePreviewWindow(kind);
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    platform::setUserInterface(nullptr);
    // A single document needs no summary; only a batch that succeeded gets one.
    if (!failed && !request.Quiet && request.Files.size() > 1) {
        const std::string summary = summaryLine(loaded, request, mode, pages);
        if (progress)
            progress->print(summary);
        else
            std::cerr << summary << std::endl;
    }
    return failed ? ExitFailed : ExitOk;
}

} // namespace

// Reads the options one by one and stops at the first that is wrong, with the message in error.
// The request may then be half filled and must not be run. Options that were not given leave their
// fields empty or at the defaults of JobRequest.
bool parseJobArguments(const ParsedCommand& command, JobMode mode, JobRequest& request,
                       std::string& error) {
    request.Files = command.positional();
    request.Quiet = command.has("quiet");
    request.Verbose = command.has("verbose");
    request.View = command.has("view");
    request.Landscape = command.has("landscape");
    request.Selection.Project = command.value("project");
    request.Selection.Component = command.value("component");
    request.Selection.Procedure = command.value("procedure");
    request.SavedSelection = command.value("selection");
    request.Settings = command.values("set");
    request.Printer = command.value("printer");
    const auto fail = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    // The two share the letter o: -o names the output for export and preview but carries a CUPS
    // option for print.
    if (mode != JobMode::Print)
        request.Output = command.value("output");
    else
        request.CupsOptions = command.values("option");
    // The assignment sits behind has(), so an absent option leaves the field empty without being
    // refused, while a value that does not convert is. The checks of --what, --lines and --paper
    // work the same way.
    if (command.has("format") && !(request.Format = formatCode(command.value("format"))))
        return fail("--format wants pdf, rtf, html or html-paged");
    if (command.has("what") && !(request.What = printWhatCode(command.value("what"))))
        return fail("--what wants declarations, selection, procedure, component, project, all, "
                    "custom or details");
    if (command.has("lines") && !(request.Selection.Lines = parseRange(command.value("lines"))))
        return fail("--lines wants FIRST-LAST, line numbers from 1");
    // An empty string has no equals sign, so the first test catches it before front() is called.
    // "NAME=" passes and sets an empty value.
    for (const std::string& setting : request.Settings)
        if (setting.find('=') == std::string::npos || setting.front() == '=')
            return fail("--set wants NAME=VALUE");
    if (command.has("codepage")) {
        const auto page = parseNumber(command.value("codepage"), 1, 65535);
        if (!page)
            return fail("--codepage wants a code page number, such as 1252");
        request.Load.CodePage = static_cast<int>(*page);
    }
    if (command.has("paper") && !(request.Paper = paperCode(command.value("paper"))))
        return fail("--paper wants a paper name such as A4, Letter or Legal, or a paper code "
                    "such as 9");
    if (command.has("dpi")) {
        const auto dpi = parseNumber(command.value("dpi"), 10, 1200);
        if (!dpi)
            return fail("--dpi wants a resolution from 10 to 1200");
        request.Dpi = static_cast<int>(*dpi);
    }
    if (command.has("pages")) {
        const auto pages = parseRange(command.value("pages"));
        if (!pages)
            return fail("--pages wants FIRST-LAST, page numbers from 1");
        request.Pages =
            std::make_pair(static_cast<int>(pages->first), static_cast<int>(pages->second));
    }
    if (command.has("copies")) {
        const auto copies = parseNumber(command.value("copies"), 1, 999);
        if (!copies)
            return fail("--copies wants a number from 1 to 999");
        request.Copies = static_cast<int>(*copies);
    }
    for (const std::string& option : request.CupsOptions)
        if (option.find('=') == std::string::npos || option.front() == '=')
            return fail("-o wants a CUPS option as NAME=VALUE, such as sides=two-sided-long-edge");
    // Comes last because it compares options with each other and needs all of them read. It may
    // also fill in the format.
    return checkJobRequest(mode, request, error);
}

std::optional<int> paperCode(std::string_view text) {
    // A number in range is looked up only as a code: an unknown one gives nothing and is not tried
    // as a name. Text that is no number, or one out of range, goes on to the names.
    if (const auto code = parseNumber(text, 1, surface::PaperCustom))
        return surface::findPaperSize(static_cast<int>(*code)) ? std::optional<int>(*code)
                                                               : std::nullopt;
    return surface::paperCodeOfName(text);
}

// A batch goes on without what could not be read; the exit code still says that it failed.
int withLoadFailures(int exitCode, const host::providers::LoadedHost& loaded) {
    // Only success is changed; a failure or bad arguments keep their own code.
    if (exitCode == ExitOk && !loaded.Errors.empty())
        return ExitFailed;
    return exitCode;
}

int runJobCommand(const JobRequest& request, JobMode mode) {
    std::unique_ptr<ProgressLine> progress;
    if (!request.Quiet) {
        // Standard error carries the progress, which leaves standard output free for an export.
        // The flag tells whether it is a terminal.
        progress = std::make_unique<ProgressLine>(std::cerr, ::isatty(STDERR_FILENO) == 1);
        progress->install();
        progress->setStep("reading " + (request.Files.size() == 1
                                            ? request.Files.front()
                                            : std::to_string(request.Files.size()) + " documents"));
    }
    // Messages go through the progress line while there is one, so that the two do not mix on the
    // terminal.
    const auto say = [&](const std::string& line) {
        if (progress)
            progress->print(line);
        else
            std::cerr << line << std::endl;
    };
    const surface::FontListAhead fontList;
    // The documents' models are freed with the command, or left to the process's end.
    const auto release = [](const host::providers::LoadedHost* models) {
        // Freeing large models just before the process ends would be wasted time, as the system
        // takes the memory back anyway.
        if (!processEndsAfterCommand())
            delete models;
    };
    // The models are put on the heap so that the deleter can choose to leave them; a local object
    // would always be destroyed.
    const std::unique_ptr<const host::providers::LoadedHost, decltype(release)> models(
        new host::providers::LoadedHost(loadDocuments(request.Files, request.Load)), release);
    const host::providers::LoadedHost& loaded = *models;
    if (!request.Quiet)
        for (const auto& warning : loaded.Warnings)
            say("quillon: warning: " + warning.Message);
    // Errors are printed even with --quiet, unlike the warnings above. They do not stop the run:
    // what did load is still processed.
    for (const auto& error : loaded.Errors)
        say("quillon: " + error.Message);
    const auto projects = loaded.VBE->VBProjects();
    if (loaded.Access) {
        // Access and the VBA editor are two hosts; a job runs in one.
        if (projects->Count() > 0)
            return badArguments("a folder of Access text exports is printed on its own: give it "
                                "without Office documents or folders of exported modules",
                                commandName(mode));
        // Checked only now because the arguments alone do not tell whether a path is an Access
        // folder.
        if (const std::string why = checkAccessRequest(request); !why.empty())
            return badArguments(why, commandName(mode));
        return withLoadFailures(runLoaded(loaded, request, mode, progress.get()), loaded);
    }
    if (projects->Count() == 0) {
        // If something failed to load, its message above already explains why there is no project.
        // The command fails either way.
        if (loaded.Errors.empty())
            say("quillon: no VBA project in what was given");
        return ExitFailed;
    }
    // The jobs pass over them in silence; a script's user should know why code is missing.
    if (!request.Quiet)
        for (long i = 1; i <= projects->Count(); ++i)
            if (projects->Item(i)->Protection() == host::model::vbext_pp_locked)
                say("quillon: " + projects->Item(i)->Filename() + ": warning: the project " +
                    projects->Item(i)->Name() + " is locked for viewing; its code is not printed");
    return withLoadFailures(runLoaded(loaded, request, mode, progress.get()), loaded);
}

} // namespace quillon::app
