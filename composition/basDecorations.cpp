#include "composition/basDecorations.h"

#include "codemodel/basMembers.h"
#include "composition/CompositionState.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"
#include "surface/Colors.h"
#include "surface/Picture.h"
#include "surface/PrintSurface.h"
#include "surface/RtfReader.h"

#include <QDateTime>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillon::composition {
namespace {

constexpr int ErrFileNotFound = 53;
constexpr int ErrPermissionDenied = 70;
constexpr int ErrInvalidFileFormat = 321;
constexpr double SeparatorGap = 100;
constexpr int SeparatorLine = 2;
constexpr int SeparatorPage = 3;

// The per-cent signs of an environment value in an RTF cover sheet are hexadecimal escapes, so
// the value is neither markup nor expanded again.
std::string rtfValue(std::string_view value) {
    std::string escaped;
    for (char c : surface::escapeRtfText(value))
        escaped += c == '%' ? std::string("\\'25") : std::string(1, c);
    return escaped;
}

std::shared_ptr<host::model::VBProject> coverProject() {
    const host::RunState& state = host::runState();
    std::shared_ptr<host::model::VBProject> project =
        state.HostVBE ? state.HostVBE->ActiveVBProject() : nullptr;
    return project ? project : state.CurrentProject;
}

std::string generalDate() {
    return QLocale::system()
        .toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
        .toStdString();
}

struct FileProblem {
    int Number = 0;
    std::string Description;
};

// The whole file, or the error the program's file access words its failure with.
bool readWholeFile(const std::string& path, std::string& text, FileProblem& problem) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        const int error = errno;
        if (error == ENOENT)
            problem = {ErrFileNotFound, "File not found"};
        else if (error == EACCES)
            problem = {ErrPermissionDenied, "Permission denied"};
        else
            problem = {ErrFileAccess, "Path/File access error"};
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    char buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    if (std::ferror(file)) {
        problem = {ErrFileAccess, "Path/File access error"};
        return false;
    }
    return true;
}

void showCoverSheetFailure(int number, const std::string& description) {
    platform::MessageBoxRequest request;
    request.Text = std::string(CoverSheetFailure) + std::to_string(number) + " - " + description;
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Critical;
    request.SystemModal = true;
    platform::userInterface().messageBox(request);
}

void renderCoverText(surface::PrintSurface& surface, std::string_view fileName,
                     const std::string& text) {
    if (platform::EndsWith(fileName, ".rtf")) {
        // Nothing read (a web address, or a file that could not be opened): an empty page.
        if (text.empty())
            return;
        surface.clearError();
        if (!surface.setTextRTF(text))
            showCoverSheetFailure(ErrInvalidFileFormat, surface.ErrorDescription());
        return;
    }
    if (!platform::EndsWith(fileName, ".txt"))
        return;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find("\r\n", start);
        std::string piece = text.substr(start, end == std::string::npos ? end : end - start);
        piece += '\n';
        surface.WriteText(piece);
        if (end == std::string::npos)
            return;
        start = end + 2;
    }
}

// Columns, styles and the fresh-page flag as the job needs them after the cover page, however
// the cover sheet ended.
class CoverSheetRestore {
public:
    explicit CoverSheetRestore(surface::PrintSurface& surface)
        : m_surface(surface)
        , m_columns(surface.Columns()) {}
    ~CoverSheetRestore() {
        if (!m_surface.setColumns(m_columns))
            m_surface.clearError();
        DefineAllStyles();
        host::runState().AtFreshPage = false;
    }
    CoverSheetRestore(const CoverSheetRestore&) = delete;
    CoverSheetRestore& operator=(const CoverSheetRestore&) = delete;

private:
    surface::PrintSurface& m_surface;
    int m_columns;
};

} // namespace

std::string fillCoverSheet(std::string text, bool rtf) {
    if (rtf)
        host::ReplaceEnvironmentVariables(text, rtfValue);
    else
        host::ReplaceEnvironmentVariables(text);
    const auto value = [rtf](const std::string& plain) {
        return rtf ? surface::escapeRtfText(plain) : plain;
    };
    const bool wantsProject =
        platform::findIgnoreCase(text, "<Project Name>") != std::string::npos ||
        platform::findIgnoreCase(text, "<Project Version>") != std::string::npos;
    // Without a project (the Access host has none) its placeholders are left empty.
    const std::shared_ptr<host::model::VBProject> project = wantsProject ? coverProject() : nullptr;
    if (wantsProject) {
        platform::replaceAll(text, "<Project Name>", value(project ? project->Description() : ""));
        platform::replaceAll(text, "<Project Version>",
                             value(project ? codemodel::ProjectVersion(project.get()) : ""));
    }
    platform::replaceAll(text, "<Today>", value(generalDate()));
    return text;
}

bool PrintCverSheet() {
    platform::ErrorTrace trace("basDecorations", "PrintCverSheet");
    return trace.runVoid([&] {
        const std::string fileName(platform::trim(options::sharedOptions().CoverSheetFileName));
        if (fileName.empty())
            return;
        surface::PrintSurface& surface = printSurface();
        CoverSheetRestore restore(surface);
        if (!surface.setColumns(1))
            surface.clearError();
        DefineAllStyles();

        trace.Checkpoint("Start the cover page");
        host::runState().HeaderFooterSection = host::HeaderFooterSection::CoverSheet;
        PrepareNewPage();
        surface.setHeader({});
        surface.setFooter({});
        const bool monochrome = options::sharedOptions().ColorMode == 1;
        SetSurfaceFont(surface, "Courier New", 11,
                       monochrome ? Black : surface::windowsRgb(0, 0, 255), true, false, false);

        std::string text;
        if (!platform::StartsWith(fileName, "http:")) {
            trace.Checkpoint("Read the cover sheet file");
            FileProblem problem;
            if (readWholeFile(fileName, text, problem)) {
                trace.Checkpoint("Fill in the cover sheet");
                text = fillCoverSheet(std::move(text), platform::EndsWith(fileName, ".rtf"));
            } else {
                text.clear();
                showCoverSheetFailure(problem.Number, problem.Description);
            }
        }
        trace.Checkpoint("Render the cover sheet");
        renderCoverText(surface, fileName, text);
    });
}

bool PrintWaterMark() {
    platform::ErrorTrace trace("basDecorations", "PrintWaterMark");
    return trace.runVoid([&] {
        const std::string file(platform::trim(options::sharedOptions().WatermarkBitmapFile));
        if (file.empty())
            return;
        surface::PrintSurface& surface = printSurface();
        CompositionState& state = compositionState();
        const std::shared_ptr<const surface::Document> document = surface.sharedDocument();
        const bool sameDocument = !state.WatermarkDocument.owner_before(document) &&
                                  !document.owner_before(state.WatermarkDocument);
        // A page has its watermark once; a file that failed is not tried again in the document.
        if (sameDocument &&
            (state.WatermarkPage == surface.CurrentPage() || state.WatermarkPage < 0))
            return;
        state.WatermarkDocument = document;
        state.WatermarkPage = -1;
        trace.Checkpoint("Load the watermark picture");
        const surface::Picture picture = surface::Picture::fromFile(file);
        if (picture.isNull())
            raiseError(ErrInvalidPicture,
                       "The watermark picture cannot be read: " + file +
                           (picture.errorText().empty() ? std::string()
                                                        : " (" + picture.errorText() + ")"));
        const double left = (surface.PageWidth() - picture.Width()) / 2;
        const double top = (surface.PageHeight() - picture.Height()) / 2;
        if (!surface.DrawPicture(picture, left, top))
            raiseError(static_cast<int>(surface.ErrorCode()), surface.ErrorDescription());
        state.WatermarkPage = surface.CurrentPage();
    });
}

bool DrawProcSeparatorLine() {
    platform::ErrorTrace trace("basDecorations", "DrawProcSeparatorLine");
    return trace.runVoid([&] {
        if (host::runState().CancelRequested)
            return;
        const options::clsOptions& options = options::sharedOptions();
        if (options.ProcedureSeparator == SeparatorLine) {
            surface::PrintSurface& surface = printSurface();
            surface.setPenWidth(0);
            surface.setPenColor(static_cast<std::uint32_t>(options.Fonts("Identifier Text").Color));
            const double y = surface.CurrentY() + SeparatorGap;
            surface.RefreshArea();
            surface.DrawLine(surface.AreaLeft() + compositionState().LineNumberWidth, y,
                             surface.AreaRight(), y);
            surface.setCurrentY(surface.CurrentY() + SeparatorGap);
        } else if (options.ProcedureSeparator == SeparatorPage) {
            NewPage();
        }
    });
}

} // namespace quillon::composition
