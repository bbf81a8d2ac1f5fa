#include "surface/CupsPrinterOutput.h"

#include "surface/Document.h"
#include "surface/PaintedPdf.h"
#include "surface/Units.h"

#include <QBuffer>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace quillon::surface {
namespace {

constexpr int ConnectTimeoutMilliseconds = 30000;
constexpr int AutomaticBin = 7;
constexpr qint64 WriteChunk = 64 * 1024;

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct DestinationFree {
    void operator()(cups_dest_t* destination) const { cupsFreeDests(1, destination); }
};
struct DestinationInfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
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
    const char* text = cupsLastErrorString();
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
        return cupsCheckDestSupported(Http.get(), Dest.get(), Info.get(), option, value.c_str()) !=
               0;
    }
};

// A printer opened for questions only may be one that takes no jobs at the moment.
enum class Purpose { Job, Questions };

PrintOutcome openPrinter(const std::string& device, Printer& printer,
                         Purpose purpose = Purpose::Job) {
    cupsSetPasswordCB2(noPassword, nullptr);
    printer.Http.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, ConnectTimeoutMilliseconds, nullptr));
    if (!printer.Http)
        return {SurfaceError::PrinterNotResponding,
                "the printing system at '" + std::string(cupsServer()) + "' does not answer (" +
                    lastCupsError() + ")"};
    printer.Dest.reset(
        cupsGetNamedDest(printer.Http.get(), device.empty() ? nullptr : device.c_str(), nullptr));
    if (!printer.Dest)
        return {SurfaceError::PrinterNotAvailable,
                device.empty() ? std::string("no default printer is set")
                               : "the printing system has no printer named '" + device + "'"};
    printer.Name = printer.Dest->name;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", printer.Dest->num_options,
                                          printer.Dest->options);
    if (purpose == Purpose::Job && accepting && std::string(accepting) == "false")
        return {SurfaceError::PrinterNotResponding,
                "the printer '" + printer.Name + "' is not accepting jobs"};
    printer.Info.reset(cupsCopyDestInfo(printer.Http.get(), printer.Dest.get()));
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
        pwgMediaForSize(static_cast<int>(std::lround(std::min(width, height))),
                        static_cast<int>(std::lround(std::max(width, height))));
    return media && media->pwg ? std::string(media->pwg) : std::string();
}

class JobOptions {
public:
    ~JobOptions() { cupsFreeOptions(m_count, m_options); }
    void add(const char* name, const std::string& value) {
        m_count = cupsAddOption(name, value.c_str(), m_count, &m_options);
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
    if (cupsCreateDestJob(printer.Http.get(), printer.Dest.get(), printer.Info.get(), &jobId,
                          request.Title.c_str(), options.count(),
                          options.options()) > IPP_STATUS_OK_CONFLICTING ||
        jobId == 0)
        return refused("refused the job");
    const auto cancel = [&](const std::string& what) {
        PrintOutcome outcome = refused(what);
        cupsCancelDestJob(printer.Http.get(), printer.Dest.get(), jobId);
        return outcome;
    };
    if (cupsStartDestDocument(printer.Http.get(), printer.Dest.get(), printer.Info.get(), jobId,
                              request.Title.c_str(), CUPS_FORMAT_PDF, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE)
        return cancel("did not take the pages");
    for (qint64 at = 0; at < pdf.size(); at += WriteChunk) {
        const auto length = static_cast<std::size_t>(std::min(WriteChunk, pdf.size() - at));
        if (cupsWriteRequestData(printer.Http.get(), pdf.constData() + at, length) !=
            HTTP_STATUS_CONTINUE)
            return cancel("stopped taking the pages");
    }
    if (cupsFinishDestDocument(printer.Http.get(), printer.Dest.get(), printer.Info.get()) >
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

std::vector<std::string> printerNames() {
    cupsSetPasswordCB2(noPassword, nullptr);
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        names.push_back(nameOf(destinations[i]));
    cupsFreeDests(count, destinations);
    return names;
}

std::string defaultPrinterName() {
    cupsSetPasswordCB2(noPassword, nullptr);
    const Destination destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    return destination ? nameOf(*destination) : std::string();
}

std::optional<PrinterSheets> printerSheets(const std::string& device) {
    Printer printer;
    if (!openPrinter(device, printer, Purpose::Questions).ok())
        return std::nullopt;
    PrinterSheets sheets;
    const int count = cupsGetDestMediaCount(printer.Http.get(), printer.Dest.get(),
                                            printer.Info.get(), CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
        cups_size_t size{};
        if (cupsGetDestMediaByIndex(printer.Http.get(), printer.Dest.get(), printer.Info.get(), i,
                                    CUPS_MEDIA_FLAGS_DEFAULT, &size))
            sheets.Sheets.push_back({size.width / 100.0, size.length / 100.0});
    }
    // A printer that takes sizes of its own lists the smallest and largest it takes.
    if (ipp_attribute_t* media = cupsFindDestSupported(printer.Http.get(), printer.Dest.get(),
                                                       printer.Info.get(), "media")) {
        for (int i = 0; i < ippGetCount(media); ++i) {
            const char* value = ippGetString(media, i, nullptr);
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
