#include "composition/clsDrawConnections.h"

#include "analysis/TextRoutines.h"
#include "composition/CompositionState.h"
#include "host/ErrorTrace.h"
#include "options/clsOptions.h"
#include "platform/Unicode.h"
#include "surface/PrintSurface.h"

#include <cmath>

namespace quillon::composition {
namespace {

using platform::equalsIgnoreCase;

constexpr std::size_t GrowthStep = 101;
// The middle of a line lies this far below half the keyword font's height.
constexpr double MiddleOffset = 20;

// Words split at every single blank: two blanks in a row give an empty word.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t blank = text.find(' ', start);
        words.push_back(
            text.substr(start, blank == std::string_view::npos ? blank : blank - start));
        if (blank == std::string_view::npos)
            return words;
        start = blank + 1;
    }
}

struct Push {
    std::string Keyword;
    bool Start = false;
    bool Middle = false;
    bool End = false;
};

Push opener(std::string_view keyword) {
    return {std::string(keyword), true, false, false};
}
Push continuer(std::string_view keyword) {
    return {std::string(keyword), false, true, false};
}
Push closer(std::string_view keyword) {
    return {std::string(keyword), false, false, true};
}

// What the line's first word pushes; an empty keyword for nothing.
Push classify(std::string_view line, std::string_view first, std::string_view second,
              bool hasSecond) {
    const auto is = [](std::string_view word, std::string_view name) {
        return equalsIgnoreCase(word, name);
    };
    const auto secondIs = [&](std::string_view name) { return hasSecond && is(second, name); };
    if (is(first, "#If"))
        return opener("#If");
    if (is(first, "#Else"))
        return continuer("#Else");
    if (is(first, "#ElseIf"))
        return continuer("#ElseIf");
    if (is(first, "#End"))
        return closer("#EndIf");
    if (is(first, "Enum"))
        return opener("Enum");
    if (is(first, "Private") || is(first, "Public")) {
        const std::string scope = is(first, "Private") ? "Private " : "Public ";
        if (secondIs("Type"))
            return opener(scope + "Type");
        if (secondIs("Enum"))
            return opener(scope + "Enum");
        return {};
    }
    if (is(first, "Case"))
        return continuer(secondIs("Else") ? "Case Else" : "Case");
    if (is(first, "If"))
        return isBlockIf(line) ? opener(first) : Push{};
    for (std::string_view word : {"Select", "With", "For", "Do", "While", "Type"})
        if (is(first, word))
            return opener(first);
    if (is(first, "ElseIf"))
        return continuer(first);
    if (is(first, "Else"))
        return continuer(secondIs("If") ? std::string_view("Else If") : first);
    if (is(first, "End")) {
        for (std::string_view block : {"If", "Select", "With", "Type", "Enum"})
            if (secondIs(block))
                return closer("End " + std::string(block));
        return {};
    }
    for (std::string_view word : {"Next", "Loop", "Wend", "#Endif"})
        if (is(first, word))
            return closer(first);
    return {};
}

std::int32_t roundedTwips(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

bool isBlockIf(std::string_view line) {
    const std::string_view trimmed = analysis::trimBlanks(line);
    if (!analysis::StartsWith(trimmed, "If ") && !analysis::StartsWith(trimmed, "#If "))
        return true;
    std::string code = " ";
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const char c = trimmed[i];
        if (c == '"') {
            const std::size_t close = trimmed.find('"', i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '\'') {
            break;
        } else {
            code += c;
        }
    }
    code += ' ';
    const std::size_t then = platform::findIgnoreCase(code, " Then ");
    if (then == std::string_view::npos)
        return true;
    return code.find_first_not_of(' ', then + 6) == std::string::npos;
}

clsDrawConnections::clsDrawConnections()
    : m_stack(1) {}

void clsDrawConnections::FilterConnectionKeyword(std::string_view SourceLine,
                                                 std::string_view Keyword) {
    host::ErrorTrace trace("clsDrawConnections", "FilterConnectionKeyword");
    trace.runVoid([&] {
        const std::string_view line = analysis::trimBlanks(SourceLine);
        if (line.empty())
            return;
        const std::vector<std::string_view> words = splitWords(line);
        const std::string_view first = words.front();
        if (!equalsIgnoreCase(first, Keyword) && Keyword != "#")
            return;
        const bool hasSecond = words.size() > 1;
        const Push push = classify(line, first, hasSecond ? words[1] : "", hasSecond);
        if (!push.Keyword.empty())
            PushKeyword(push.Keyword, push.Start, push.Middle, push.End);
    });
}

bool clsDrawConnections::PushKeyword(std::string_view Keyword, bool StartKeyword,
                                     bool MiddleKeyword, bool EndKeyword) {
    host::ErrorTrace trace("clsDrawConnections", "PushKeyword");
    return trace.runVoid([&] {
        surface::PrintSurface& surface = printSurface();
        surface.RefreshArea();
        clsConnection entry;
        entry.Keyword = std::string(Keyword);
        entry.isStartKeyword = StartKeyword;
        entry.isMiddleKeyword = MiddleKeyword;
        entry.isEndKeyword = EndKeyword;
        entry.xPos = roundedTwips(surface.CurrentX() - surface.AreaLeft());
        entry.yPos = roundedTwips(surface.CurrentY());
        entry.Continued = false;
        entry.Column = static_cast<std::int16_t>(surface.CurrentColumn());
        entry.Page = static_cast<std::int16_t>(surface.CurrentPage());
        const int top = m_tos + 1;
        if (static_cast<std::size_t>(top) >= m_stack.size())
            m_stack.resize(static_cast<std::size_t>(top) + GrowthStep);
        m_stack[static_cast<std::size_t>(top)] = std::move(entry);
        m_tos = top;
    });
}

void clsDrawConnections::drawPending(clsConnection& entry) {
    if (!entry.LinePending)
        return;
    entry.LinePending = false;
    surface::PrintSurface* surface = host::runState().PrintSurface;
    if (!surface || surface->CurrentPage() != entry.LinePage ||
        entry.LineBottom - entry.LineTop < 1)
        return;
    const std::uint32_t color = surface->PenColor();
    const double width = surface->PenWidth();
    surface->setPenColor(entry.LineColor);
    surface->setPenWidth(1);
    surface->DrawLine(entry.LineX, entry.LineTop, entry.LineX, entry.LineBottom);
    surface->setPenColor(color);
    surface->setPenWidth(width);
}

void clsDrawConnections::PopKeyword() {
    host::ErrorTrace trace("clsDrawConnections", "PopKeyword");
    trace.runVoid([&] {
        if (m_tos < 0)
            return;
        clsConnection& entry = m_stack[static_cast<std::size_t>(m_tos)];
        drawPending(entry);
        entry = clsConnection();
        --m_tos;
    });
}

void clsDrawConnections::Unstack() {
    host::ErrorTrace trace("clsDrawConnections", "Unstack");
    trace.runVoid([&] {
        if (m_tos < 0 || !m_stack[static_cast<std::size_t>(m_tos)].isEndKeyword)
            return;
        PopKeyword();
        while (m_tos >= 0) {
            const bool opener = m_stack[static_cast<std::size_t>(m_tos)].isStartKeyword;
            PopKeyword();
            if (opener)
                return;
        }
    });
}

void clsDrawConnections::UnstackAll() {
    host::ErrorTrace trace("clsDrawConnections", "UnstackAll");
    trace.runVoid([&] {
        while (m_tos >= 0)
            PopKeyword();
        m_stack.assign(1, clsConnection());
    });
}

void clsDrawConnections::AdjustCoordinates(int AdjustmentReason) {
    (void)AdjustmentReason; // columns and pages move the same way
    host::ErrorTrace trace("clsDrawConnections", "AdjustCoordinates");
    trace.runVoid([&] {
        const std::int32_t top = roundedTwips(printSurface().MarginTop());
        for (int i = m_tos; i >= 0; --i) {
            clsConnection& entry = m_stack[static_cast<std::size_t>(i)];
            drawPending(entry);
            entry.yPos = top;
            entry.Continued = true;
        }
    });
}

void clsDrawConnections::finishPage() {
    host::ErrorTrace trace("clsDrawConnections", "finishPage");
    trace.runVoid([&] {
        for (int i = 0; i <= m_tos; ++i)
            drawPending(m_stack[static_cast<std::size_t>(i)]);
    });
}

bool clsDrawConnections::DrawConnections() {
    host::ErrorTrace trace("clsDrawConnections", "DrawConnections");
    return trace.runVoid([&] {
        surface::PrintSurface& surface = printSurface();
        const options::clsOptions& options = options::sharedOptions();
        const options::clsFont& lineNumber = options.Fonts("Line Number");
        const options::clsFont& keyword = options.Fonts("Keyword Text");
        surface.RefreshArea();
        if (!surface.setFontSize(keyword.Size) || !surface.setFontName(keyword.Name))
            surface.clearError();
        surface.setPenColor(static_cast<std::uint32_t>(lineNumber.Color));
        surface.setPenWidth(1);

        const double h = std::nearbyint(surface.TextHeight("Ag"));
        const double w = std::nearbyint(surface.TextWidth("W") / 2);
        const double middle = h / 2 + MiddleOffset;
        const double bottom = surface.CurrentY() + middle;
        const int page = surface.CurrentPage();
        const int top = m_tos;
        for (int i = 0; i <= top && i <= m_tos; ++i) {
            clsConnection& entry = m_stack[static_cast<std::size_t>(i)];
            const double x = surface.AreaLeft() + entry.xPos - w;
            const double y = std::nearbyint(entry.yPos + middle);
            const bool tick = entry.isEndKeyword || (!entry.Continued && !entry.TickDrawn);
            if (tick) {
                surface.DrawLine(x, y, x + w, y);
                entry.TickDrawn = true;
            }
            if (entry.isStartKeyword) {
                if (!entry.LinePending || entry.LinePage != page) {
                    entry.LineX = x;
                    entry.LineTop = y;
                    entry.LinePage = page;
                    entry.LinePending = true;
                }
                entry.LineBottom = bottom;
                entry.LineColor = surface.PenColor();
            } else if (entry.isEndKeyword) {
                Unstack();
            }
        }
    });
}

clsDrawConnections& connectionDrawer() {
    std::unique_ptr<clsDrawConnections>& drawer = compositionState().Drawer;
    if (!drawer)
        drawer = std::make_unique<clsDrawConnections>();
    return *drawer;
}

clsDrawConnections* existingConnectionDrawer() {
    return compositionState().Drawer.get();
}

void UnstackConnections() {
    if (clsDrawConnections* drawer = existingConnectionDrawer())
        drawer->UnstackAll();
}

} // namespace quillon::composition
