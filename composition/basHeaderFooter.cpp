#include "composition/basHeaderFooter.h"

#include "composition/CompositionState.h"
#include "composition/basFonts.h"
#include "host/RunState.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "surface/PrintSurface.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <QTime>
#include <ctime>

namespace quillon::composition {
namespace {

constexpr const char* NotKnown = "Not known";

// The locale's long date and time of this second. Formatting them costs more than laying out a
// page, and every page of a long job asks again within the same second.
struct Moment {
    std::time_t Second = -1;
    std::string Date;
    std::string Time;
};

const Moment& now() {
    static Moment moment;
    const std::time_t second = std::time(nullptr);
    if (second != moment.Second) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(second);
        const QLocale locale = QLocale::system();
        moment = {second, locale.toString(time.date(), QLocale::LongFormat).toStdString(),
                  locale.toString(time.time(), QLocale::LongFormat).toStdString()};
    }
    return moment;
}

std::string longDate() {
    return now().Date;
}

std::string longTime() {
    return now().Time;
}

[[noreturn]] void notSet() {
    raiseError(ErrObjectNotSet, "Object variable or With block variable not set");
}

// The name of the component or Access module being printed.
std::string componentName() {
    const host::RunState& state = host::runState();
    if (state.HostKind == host::HostKind::Access) {
        if (!state.CurrentAccessModule)
            notSet();
        return state.CurrentAccessModule->Name();
    }
    if (!state.CurrentComponent)
        notSet();
    return state.CurrentComponent->Name();
}

std::string componentSection() {
    using Section = host::HeaderFooterSection;
    switch (host::runState().HeaderFooterSection) {
    case Section::SourceCode:
        return componentName();
    case Section::ProjectInformation:
        return "Project Information";
    case Section::ProcedureXref:
        return "Procedure Index";
    case Section::None:
    case Section::TableOfContents:
    case Section::CoverSheet:
        break;
    }
    return {};
}

std::string projectName() {
    const host::RunState& state = host::runState();
    if (!state.CurrentProject)
        notSet();
    return state.CurrentProject->Name();
}

std::string expand(const options::clsHeaderCode& codes) {
    return GetMacroValue(codes.Left) + "|" + GetMacroValue(codes.Centre) + "|" +
           GetMacroValue(codes.Right);
}

} // namespace

std::string GetMacroValue(std::string_view text) {
    try {
        if (text == MacroComponentName)
            return componentSection();
        if (text == MacroProjectName)
            return projectName();
        if (text == MacroDate)
            return longDate();
        if (text == MacroTime)
            return longTime();
        if (text == MacroDatetime)
            return longDate() + "  " + longTime();
        if (text == MacroPageNumber)
            return "Page " + std::to_string(printSurface().CurrentPage());
        if (text == MacroBlank)
            return " ";
        return std::string(text);
    } catch (...) {
        return NotKnown;
    }
}

std::string GetHeaderText() {
    platform::ErrorTrace trace("basHeaderFooter", "GetHeaderText");
    return trace.run(
        [] { return expand(options::sharedOptions().HeaderCodes(options::HeaderCodesKey)); },
        std::string());
}

std::string GetFooterText() {
    platform::ErrorTrace trace("basHeaderFooter", "GetFooterText");
    return trace.run(
        [] { return expand(options::sharedOptions().HeaderCodes(options::FooterCodesKey)); },
        std::string());
}

bool PrintPageHeaderFooter() {
    platform::ErrorTrace trace("basHeaderFooter", "PrintPageHeaderFooter");
    return trace.runVoid([&] {
        surface::PrintSurface& surface = printSurface();
        const host::HeaderFooterSection section = host::runState().HeaderFooterSection;
        if (section == host::HeaderFooterSection::CoverSheet ||
            section == host::HeaderFooterSection::TableOfContents) {
            surface.setHeader({});
            surface.setFooter({});
            return;
        }
        const options::clsOptions& options = options::sharedOptions();
        const options::clsFont& font = options.Fonts("Page Header Text");
        surface::FontSettings header;
        header.Name = font.Name;
        header.Size = font.Size;
        header.Color = options.ColorMode == 2 ? static_cast<std::uint32_t>(font.Color) : Black;
        header.Bold = font.Bold;
        header.Italic = font.Italic;
        header.Underline = font.Underline;
        surface.setHeaderFont(header);
        trace.Checkpoint("Set header and footer");
        // An expansion that failed (it has been reported) is empty, where a good one holds at
        // least its two bars: the page then keeps what it had.
        const std::string headerText = GetHeaderText();
        const std::string footerText = GetFooterText();
        if (!headerText.empty())
            surface.setHeader(headerText);
        if (!footerText.empty())
            surface.setFooter(footerText);
    });
}

} // namespace quillon::composition
