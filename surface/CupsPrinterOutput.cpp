#include "surface/CupsPrinterOutput.h"

#include "surface/Document.h"
#include "surface/PaintedPdf.h"
#include "surface/Units.h"

#include <QBuffer>

#include <cups/cups.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillon::surface {
namespace {

// libcups, and what it brings along (TLS, Kerberos, service discovery: about twenty libraries),
// is opened on the first question to the printing system, or ahead of it on a thread of its own,
// rather than by the loader before main: that cost every run about 10 ms of start-up, and a
// command that asks no printer now pays nothing for it.
constexpr const char* CupsLibraryName = "libcups.so.2";

// Each entry bears the name of the library's function it points to, so calls read as calls to it.
// NOLINTBEGIN(readability-identifier-naming)
struct CupsFunctions {
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsCancelDestJob) cupsCancelDestJob = nullptr;
    decltype(&::cupsCheckDestSupported) cupsCheckDestSupported = nullptr;
    decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
    decltype(&::cupsCreateDestJob) cupsCreateDestJob = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsFindDestSupported) cupsFindDestSupported = nullptr;
    decltype(&::cupsFinishDestDocument) cupsFinishDestDocument = nullptr;
    decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsGetDestMediaByIndex) cupsGetDestMediaByIndex = nullptr;
    decltype(&::cupsGetDestMediaCount) cupsGetDestMediaCount = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
    decltype(&::cupsStartDestDocument) cupsStartDestDocument = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::ippGetCount) ippGetCount = nullptr;
    decltype(&::ippGetString) ippGetString = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::pwgMediaForSize) pwgMediaForSize = nullptr;
};
// NOLINTEND(readability-identifier-naming)

class CupsLoader {
public:
    template <class Function> void bind(void* library, const char* name, Function& function) {
        function = reinterpret_cast<Function>(::dlsym(library, name));
        if (!function && m_missing.empty())
            m_missing = name;
    }
    // The functions, or nothing with why not in problem.
    std::unique_ptr<const CupsFunctions> load(std::string& problem) {
        void* library = ::dlopen(CupsLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            problem = why ? why : CupsLibraryName;
            return nullptr;
        }
        auto functions = std::make_unique<CupsFunctions>();
        bind(library, "cupsAddOption", functions->cupsAddOption);
        bind(library, "cupsCancelDestJob", functions->cupsCancelDestJob);
        bind(library, "cupsCheckDestSupported", functions->cupsCheckDestSupported);
        bind(library, "cupsCopyDestInfo", functions->cupsCopyDestInfo);
        bind(library, "cupsCreateDestJob", functions->cupsCreateDestJob);
        bind(library, "cupsEncryption", functions->cupsEncryption);
        bind(library, "cupsFindDestSupported", functions->cupsFindDestSupported);
        bind(library, "cupsFinishDestDocument", functions->cupsFinishDestDocument);
        bind(library, "cupsFreeDestInfo", functions->cupsFreeDestInfo);
        bind(library, "cupsFreeDests", functions->cupsFreeDests);
        bind(library, "cupsFreeOptions", functions->cupsFreeOptions);
        bind(library, "cupsGetDestMediaByIndex", functions->cupsGetDestMediaByIndex);
        bind(library, "cupsGetDestMediaCount", functions->cupsGetDestMediaCount);
        bind(library, "cupsGetDests2", functions->cupsGetDests2);
        bind(library, "cupsGetNamedDest", functions->cupsGetNamedDest);
        bind(library, "cupsGetOption", functions->cupsGetOption);
        bind(library, "cupsLastErrorString", functions->cupsLastErrorString);
        bind(library, "cupsServer", functions->cupsServer);
        bind(library, "cupsSetPasswordCB2", functions->cupsSetPasswordCB2);
        bind(library, "cupsStartDestDocument", functions->cupsStartDestDocument);
        bind(library, "cupsWriteRequestData", functions->cupsWriteRequestData);
        bind(library, "httpClose", functions->httpClose);
        bind(library, "httpConnect2", functions->httpConnect2);
        bind(library, "ippGetCount", functions->ippGetCount);
        bind(library, "ippGetString", functions->ippGetString);
        bind(library, "ippPort", functions->ippPort);
        bind(library, "pwgMediaForSize", functions->pwgMediaForSize);
        if (!m_missing.empty()) {
            problem = std::string(CupsLibraryName) + " has no " + m_missing;
            return nullptr;
        }
        return functions;
    }

private:
    std::string m_missing;
};

struct LoadedCups {
    std::unique_ptr<const CupsFunctions> Functions;
    std::string Problem;
};

const LoadedCups& loadedCups() {
    static const LoadedCups loaded = [] {
        LoadedCups result;
        result.Functions = CupsLoader().load(result.Problem);
        return result;
    }();
    return loaded;
}

// The functions, once cupsAvailable() said they are there.
const CupsFunctions& cups() {
    return *loadedCups().Functions;
}

bool cupsAvailable() {
    return loadedCups().Functions != nullptr;
}

std::future<void>& openingAhead() {
    static std::future<void> opening;
    return opening;
}

constexpr int ConnectTimeoutMilliseconds = 30000;
constexpr int AutomaticBin = 7;
constexpr qint64 WriteChunk = 64 * 1024;

struct HttpClose {
    void operator()(http_t* http) const { cups().httpClose(http); }
};
struct DestinationFree {
    void operator()(cups_dest_t* destination) const { cups().cupsFreeDests(1, destination); }
};
struct DestinationInfoFree {
    void operator()(cups_dinfo_t* info) const { cups().cupsFreeDestInfo(info); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;
using Destination = std::unique_ptr<cups_dest_t, DestinationFree>;
using DestinationInfo = std::unique_ptr<cups_dinfo_t, DestinationInfoFree>;

// Windows bins and the media sources of the Internet Printing Protocol that mean the same tray.
// Tractor feed, small and large formats and the cassette have none.
struct BinSource {
    int Code;
    const char* Source;
};
constexpr BinSource BinSources[] = {
    {1, "top"},      {2, "bottom"},       {3, "middle"},          {4, "manual"},
    {5, "envelope"}, {6, "by-pass-tray"}, {11, "large-capacity"},
};

const char* mediaSourceFor(int windowsBinCode) {
    const auto* found = std::find_if(std::begin(BinSources), std::end(BinSources),
                                     [&](const BinSource& b) { return b.Code == windowsBinCode; });
    return found == std::end(BinSources) ? nullptr : found->Source;
}

std::string lastCupsError() {
    const char* text = cups().cupsLastErrorString();
    return text && *text ? std::string(text) : std::string("no reason given");
}

// A printer's name as the user sees it: "name", or "name/instance" for an instance of it.
std::string nameOf(const cups_dest_t& destination) {
    std::string name = destination.name;
    if (destination.instance)
        name += "/" + std::string(destination.instance);
    return name;
}

// Never ask for a password on the terminal: a printer that wants one fails the job instead.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// A printer of the scheduler, opened for questions and jobs.
struct Printer {
    Connection Http;
    Destination Dest;
    DestinationInfo Info;
    std::string Name;

    bool offers(const char* option, const std::string& value) const {
        return cups().cupsCheckDestSupported(Http.get(), Dest.get(), Info.get(), option,
                                             value.c_str()) != 0;
    }
};

// A printer opened for questions only may be one that takes no jobs at the moment.
enum class Purpose { Job, Questions };

PrintOutcome openPrinter(const std::string& device, Printer& printer,
                         Purpose purpose = Purpose::Job) {
    if (!cupsAvailable())
        return {SurfaceError::PrinterNotResponding,
                "the printing system cannot be reached (" + loadedCups().Problem + ")"};
    cups().cupsSetPasswordCB2(noPassword, nullptr);
    printer.Http.reset(cups().httpConnect2(cups().cupsServer(), cups().ippPort(), nullptr,
                                           AF_UNSPEC, cups().cupsEncryption(), 1,
                                           ConnectTimeoutMilliseconds, nullptr));
    if (!printer.Http)
        return {SurfaceError::PrinterNotResponding,
                "the printing system at '" + std::string(cups().cupsServer()) +
                    "' does not answer (" + lastCupsError() + ")"};
    printer.Dest.reset(cups().cupsGetNamedDest(printer.Http.get(),
                                               device.empty() ? nullptr : device.c_str(), nullptr));
    if (!printer.Dest)
        return {SurfaceError::PrinterNotAvailable,
                device.empty() ? std::string("no default printer is set")
                               : "the printing system has no printer named '" + device + "'"};
    printer.Name = printer.Dest->name;
    const char* accepting = cups().cupsGetOption("printer-is-accepting-jobs",
                                                 printer.Dest->num_options, printer.Dest->options);
    if (purpose == Purpose::Job && accepting && std::string(accepting) == "false")
        return {SurfaceError::PrinterNotResponding,
                "the printer '" + printer.Name + "' is not accepting jobs"};
    printer.Info.reset(cups().cupsCopyDestInfo(printer.Http.get(), printer.Dest.get()));
    if (!printer.Info)
        return {SurfaceError::PrinterNotResponding,
                "the printer '" + printer.Name + "' does not answer (" + lastCupsError() + ")"};
    return {};
}

// The IPP print quality for the Windows quality codes: draft, normal and high.
int ippQuality(int windowsQuality) {
    if (windowsQuality == -1 || windowsQuality == -2)
        return IPP_QUALITY_DRAFT;
    if (windowsQuality == -3)
        return IPP_QUALITY_NORMAL;
    return IPP_QUALITY_HIGH;
}

// The sheet of the first page printed, as the printing system names it.
std::string mediaFor(const Page& page) {
    const double hundredthsPerTwip = 2540.0 / TwipsPerInch;
    const double width = page.width() * page.outputScale() * hundredthsPerTwip;
    const double height = page.height() * page.outputScale() * hundredthsPerTwip;
    const pwg_media_t* media =
        cups().pwgMediaForSize(static_cast<int>(std::lround(std::min(width, height))),
                               static_cast<int>(std::lround(std::max(width, height))));
    return media && media->pwg ? std::string(media->pwg) : std::string();
}

class JobOptions {
public:
    ~JobOptions() { cups().cupsFreeOptions(m_count, m_options); }
    void add(const char* name, const std::string& value) {
        m_count = cups().cupsAddOption(name, value.c_str(), m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

void chooseOptions(const Printer& printer, const Document& document, const PrintRequest& request,
                   JobOptions& options) {
    const auto offer = [&](const char* name, const std::string& value) {
        if (printer.offers(name, value))
            options.add(name, value);
    };
    if (request.Copies > 1) {
        options.add("copies", std::to_string(request.Copies));
        // Whole sets of the listing, one after the other.
        offer("multiple-document-handling", "separate-documents-collated-copies");
    }
    const std::string media = mediaFor(document.page(request.FirstPage));
    if (!media.empty())
        offer("media", media);
    if (request.Duplex == 2)
        offer("sides", "two-sided-short-edge");
    else if (request.Duplex == 3)
        offer("sides", "two-sided-long-edge");
    if (const char* source = mediaSourceFor(request.PaperBin))
        offer("media-source", source);
    if (request.PrintQuality > 0)
        offer("printer-resolution", std::to_string(request.PrintQuality) + "dpi");
    else
        offer("print-quality", std::to_string(ippQuality(request.PrintQuality)));
    for (const auto& [name, value] : request.UserOptions)
        options.add(name.c_str(), value);
}

PrintOutcome sendJob(const Printer& printer, const PrintRequest& request, const JobOptions& options,
                     const QByteArray& pdf) {
    const auto refused = [&](const std::string& what) {
        return PrintOutcome{SurfaceError::PrinterNotResponding, "the printer '" + printer.Name +
                                                                    "' " + what + " (" +
                                                                    lastCupsError() + ")"};
    };
    int jobId = 0;
    if (cups().cupsCreateDestJob(printer.Http.get(), printer.Dest.get(), printer.Info.get(), &jobId,
                                 request.Title.c_str(), options.count(),
                                 options.options()) > IPP_STATUS_OK_CONFLICTING ||
        jobId == 0)
        return refused("refused the job");
    const auto cancel = [&](const std::string& what) {
        PrintOutcome outcome = refused(what);
        cups().cupsCancelDestJob(printer.Http.get(), printer.Dest.get(), jobId);
        return outcome;
    };
    if (cups().cupsStartDestDocument(printer.Http.get(), printer.Dest.get(), printer.Info.get(),
                                     jobId, request.Title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                                     1) != HTTP_STATUS_CONTINUE)
        return cancel("did not take the pages");
    for (qint64 at = 0; at < pdf.size(); at += WriteChunk) {
        const auto length = static_cast<std::size_t>(std::min(WriteChunk, pdf.size() - at));
        if (cups().cupsWriteRequestData(printer.Http.get(), pdf.constData() + at, length) !=
            HTTP_STATUS_CONTINUE)
            return cancel("stopped taking the pages");
    }
    if (cups().cupsFinishDestDocument(printer.Http.get(), printer.Dest.get(), printer.Info.get()) >
        IPP_STATUS_OK_CONFLICTING)
        return refused("did not accept the pages");
    PrintOutcome sent;
    sent.JobId = jobId;
    sent.Printer = printer.Name;
    return sent;
}

} // namespace

PrintOutcome CupsPrinterOutput::print(const Document& document, const PrintRequest& request) {
    if (request.FirstPage < 1 || request.LastPage > document.pageCount() ||
        request.FirstPage > request.LastPage)
        return {SurfaceError::InvalidArgument, "the pages to print are not in the document"};
    // The pages are rendered before the job is made, so a failure leaves no half job behind.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    PaintedPdfOptions pdfOptions;
    pdfOptions.Title = request.Title;
    pdfOptions.FirstPage = request.FirstPage;
    pdfOptions.LastPage = request.LastPage;
    pdfOptions.PageWritten = request.PageRendered;
    std::string error;
    if (!paintPdf(document, pdf, pdfOptions, &error))
        return {SurfaceError::RenderingNotSupported, error};
    Printer printer;
    if (PrintOutcome opened = openPrinter(request.Device, printer); !opened.ok())
        return opened;
    JobOptions options;
    chooseOptions(printer, document, request, options);
    return sendJob(printer, request, options, pdf.data());
}

void openPrintingSystemAhead() {
    std::future<void>& opening = openingAhead();
    if (opening.valid())
        return;
    try {
        opening = std::async(std::launch::async, [] { loadedCups(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first question opens it.
    }
}

std::vector<std::string> printerNames() {
    if (!cupsAvailable())
        return {};
    cups().cupsSetPasswordCB2(noPassword, nullptr);
    cups_dest_t* destinations = nullptr;
    const int count = cups().cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        names.push_back(nameOf(destinations[i]));
    cups().cupsFreeDests(count, destinations);
    return names;
}

std::string defaultPrinterName() {
    if (!cupsAvailable())
        return {};
    cups().cupsSetPasswordCB2(noPassword, nullptr);
    const Destination destination(cups().cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    return destination ? nameOf(*destination) : std::string();
}

std::optional<PrinterSheets> printerSheets(const std::string& device) {
    Printer printer;
    if (!openPrinter(device, printer, Purpose::Questions).ok())
        return std::nullopt;
    PrinterSheets sheets;
    const int count = cups().cupsGetDestMediaCount(printer.Http.get(), printer.Dest.get(),
                                                   printer.Info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (cups().cupsGetDestMediaByIndex(printer.Http.get(), printer.Dest.get(),
                                           printer.Info.get(), i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            sheets.Sheets.push_back({size.width / 100.0, size.length / 100.0});
    }
    // A printer that takes sizes of its own lists the smallest and largest it takes.
    if (ipp_attribute_t* media = cups().cupsFindDestSupported(
            printer.Http.get(), printer.Dest.get(), printer.Info.get(), "media")) {
        for (int i = 0; i < cups().ippGetCount(media); ++i) {
            const char* value = cups().ippGetString(media, i, nullptr);
            if (value && std::string_view(value).starts_with("custom_min_"))
                sheets.CustomSizes = true;
        }
    }
    return sheets;
}

std::optional<bool> printerOffersDuplex(const std::string& device) {
    Printer printer;
    if (!openPrinter(device, printer, Purpose::Questions).ok())
        return std::nullopt;
    return printer.offers("sides", "two-sided-long-edge") ||
           printer.offers("sides", "two-sided-short-edge");
}

std::vector<int> printerPaperBins(const std::string& device, std::span<const int> windowsBinCodes) {
    Printer printer;
    const bool asked = openPrinter(device, printer, Purpose::Questions).ok();
    std::vector<int> offered;
    for (const int code : windowsBinCodes) {
        const char* source = mediaSourceFor(code);
        if (code == AutomaticBin || !asked || (source && printer.offers("media-source", source)))
            offered.push_back(code);
    }
    return offered;
}

bool printerOffersPaperBin(const std::string& device, int windowsBinCode) {
    if (windowsBinCode == AutomaticBin)
        return true;
    const char* source = mediaSourceFor(windowsBinCode);
    Printer printer;
    if (!openPrinter(device, printer, Purpose::Questions).ok())
        return true;
    return source && printer.offers("media-source", source);
}

} // namespace quillon::surface
