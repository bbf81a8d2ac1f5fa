#include "composition/clsDrawConnections.h"

#include "composition/CompositionState.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "surface/PrintSurface.h"

#include <algorithm>
#include <cmath>

namespace quillon::composition {
namespace {

using platform::equalsIgnoreCase;

constexpr std::size_t GrowthStep = 101;
// The middle of a line lies this far below half the keyword font's height.
constexpr double MiddleOffset = 20;

// A word of the source line, compared with names without regard to case: byte by byte when both
// are ASCII, by the Unicode case folding otherwise.
class Word {
public:
    Word() = default;
    explicit Word(std::string_view text)
        : m_text(text)
        , m_ascii(platform::isAscii(text)) {}

    std::string_view text() const { return m_text; }
    bool is(std::string_view name) const {
        if (!m_ascii || !platform::isAscii(name))
            return equalsIgnoreCase(m_text, name);
        return platform::equalsIgnoreAsciiCase(m_text, name);
    }

private:
    std::string_view m_text;
    bool m_ascii = true;
};

// What a line pushes; the keyword views the line or a literal.
struct Push {
    std::string_view Keyword;
    bool Start = false;
    bool Middle = false;
    bool End = false;
};

Push opener(std::string_view keyword) {
    return {keyword, true, false, false};
}
Push continuer(std::string_view keyword) {
    return {keyword, false, true, false};
}
Push closer(std::string_view keyword) {
    return {keyword, false, false, true};
}

// What the line's first word pushes; an empty keyword for nothing. The second word is the text
// between the first blank and the next; hasSecond tells whether there is a first blank.
Push classify(std::string_view line, const Word& first, const Word& second, bool hasSecond) {
    const auto secondIs = [&](std::string_view name) { return hasSecond && second.is(name); };
    if (first.is("#If"))
        return opener("#If");
    if (first.is("#Else"))
        return continuer("#Else");
    if (first.is("#ElseIf"))
        return continuer("#ElseIf");
    if (first.is("#End"))
        return closer("#EndIf");
    if (first.is("Enum"))
        return opener("Enum");
    if (first.is("Private") || first.is("Public")) {
        const bool isPrivate = first.is("Private");
        if (secondIs("Type"))
            return opener(isPrivate ? "Private Type" : "Public Type");
        if (secondIs("Enum"))
            return opener(isPrivate ? "Private Enum" : "Public Enum");
        return {};
    }
    if (first.is("Case"))
        return continuer(secondIs("Else") ? "Case Else" : "Case");
    if (first.is("If"))
        return isBlockIf(line) ? opener(first.text()) : Push{};
    for (std::string_view word : {"Select", "With", "For", "Do", "While", "Type"})
        if (first.is(word))
            return opener(first.text());
    if (first.is("ElseIf"))
        return continuer(first.text());
    if (first.is("Else"))
        return continuer(secondIs("If") ? std::string_view("Else If") : first.text());
    if (first.is("End")) {
        for (std::string_view block : {"End If", "End Select", "End With", "End Type", "End Enum"})
            if (secondIs(block.substr(4)))
                return closer(block);
        return {};
    }
    for (std::string_view word : {"Next", "Loop", "Wend", "#Endif"})
        if (first.is(word))
            return closer(first.text());
    return {};
}

std::int32_t roundedTwips(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

bool isBlockIf(std::string_view line) {
    const std::string_view trimmed = platform::trim(line);
    if (!platform::StartsWith(trimmed, "If ") && !platform::StartsWith(trimmed, "#If "))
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
    platform::ErrorTrace trace("clsDrawConnections", "FilterConnectionKeyword");
    trace.runVoid([&] {
        const std::string_view line = platform::trim(SourceLine);
        if (line.empty())
            return;
        // Words are split at every single blank: two blanks in a row give an empty second word.
        const std::size_t blank = line.find(' ');
        const Word first(line.substr(0, blank));
        if (!first.is(Keyword) && Keyword != "#")
            return;
        const bool hasSecond = blank != std::string_view::npos;
        Word second;
        if (hasSecond) {
            const std::size_t end = line.find(' ', blank + 1);
            second =
                Word(line.substr(blank + 1, end == std::string_view::npos ? std::string_view::npos
                                                                          : end - blank - 1));
        }
        const Push push = classify(line, first, second, hasSecond);
        if (!push.Keyword.empty())
            PushKeyword(push.Keyword, push.Start, push.Middle, push.End);
    });
}

bool clsDrawConnections::PushKeyword(std::string_view Keyword, bool StartKeyword,
                                     bool MiddleKeyword, bool EndKeyword) {
    platform::ErrorTrace trace("clsDrawConnections", "PushKeyword");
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

// Every pending line reaches down to the last line drawn, so the bottom and colour are kept once
// for all of them. Blocks carried over a break share their line's top, so blocks nested deeper
// than the indentation goes (all at one column) would draw the same line many times over: a line
// drawn already on the page is not drawn again.
void clsDrawConnections::drawPending(clsConnection& entry) {
    if (!entry.LinePending)
        return;
    entry.LinePending = false;
    entry.LineBottom = m_lineBottom;
    entry.LineColor = m_lineColor;
    surface::PrintSurface* surface = compositionState().PrintSurface;
    if (!surface || surface->CurrentPage() != entry.LinePage ||
        entry.LineBottom - entry.LineTop < 1)
        return;
    if (!m_drawnLines.insert({entry.LineX, entry.LineTop, entry.LineBottom, entry.LinePage}).second)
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
    platform::ErrorTrace trace("clsDrawConnections", "PopKeyword");
    trace.runVoid([&] {
        if (m_tos < 0)
            return;
        clsConnection& entry = m_stack[static_cast<std::size_t>(m_tos)];
        drawPending(entry);
        entry = clsConnection();
        --m_tos;
        m_drawn = std::min(m_drawn, m_tos + 1);
    });
}

void clsDrawConnections::Unstack() {
    platform::ErrorTrace trace("clsDrawConnections", "Unstack");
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
    platform::ErrorTrace trace("clsDrawConnections", "UnstackAll");
    trace.runVoid([&] {
        while (m_tos >= 0)
            PopKeyword();
        m_stack.assign(1, clsConnection());
        m_drawnLines.clear();
    });
}

void clsDrawConnections::AdjustCoordinates(int AdjustmentReason) {
    (void)AdjustmentReason; // columns and pages move the same way
    platform::ErrorTrace trace("clsDrawConnections", "AdjustCoordinates");
    trace.runVoid([&] {
        const std::int32_t top = roundedTwips(printSurface().MarginTop());
        for (int i = m_tos; i >= 0; --i) {
            clsConnection& entry = m_stack[static_cast<std::size_t>(i)];
            drawPending(entry);
            entry.yPos = top;
            entry.Continued = true;
        }
        // Every open block starts its line again on the new page or column.
        m_drawn = 0;
        m_drawnLines.clear();
    });
}

void clsDrawConnections::finishPage() {
    platform::ErrorTrace trace("clsDrawConnections", "finishPage");
    trace.runVoid([&] {
        for (int i = 0; i <= m_tos; ++i)
            drawPending(m_stack[static_cast<std::size_t>(i)]);
    });
}

bool clsDrawConnections::DrawConnections() {
    platform::ErrorTrace trace("clsDrawConnections", "DrawConnections");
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
        if (m_tos < 0)
            return;

        const double h = std::nearbyint(surface.TextHeight("Ag"));
        const double w = std::nearbyint(surface.TextWidth("W") / 2);
        const double middle = h / 2 + MiddleOffset;
        m_lineBottom = surface.CurrentY() + middle;
        m_lineColor = surface.PenColor();
        // The blocks below m_drawn have their tick and a pending line on this page already; only
        // the ones pushed since need a look, so a line costs the same however deep it is nested.
        const int page = surface.CurrentPage();
        const int top = m_tos;
        for (int i = m_drawn; i <= top && i <= m_tos; ++i) {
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
                entry.LineBottom = m_lineBottom;
                entry.LineColor = m_lineColor;
            } else if (entry.isEndKeyword) {
                Unstack();
            }
        }
        m_drawn = m_tos + 1;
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
