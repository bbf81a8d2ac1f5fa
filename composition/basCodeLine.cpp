#include "composition/basCodeLine.h"

#include "analysis/basParse.h"
#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "composition/clsDrawConnections.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"
#include "surface/Picture.h"
#include "surface/PrintSurface.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace quillon::composition {
namespace {

using analysis::TokenClass;

// The bytes of the first character of a text that is not empty.
std::size_t characterLength(std::string_view text) {
    std::string_view rest = text;
    return analysis::GetNextChar(rest).size();
}

// A new page (one column) or column when a line of the current font would end below the
// printable area.
void breakWhenFull(surface::PrintSurface& surface) {
    if (surface.CurrentY() + surface.TextHeight("Tg") <=
        surface.PageHeight() - surface.MarginBottom())
        return;
    if (surface.Columns() >= 2)
        surface.NewColumn();
    else
        surface.NewPage();
    surface.RefreshArea();
    surface.setCurrentX(surface.AreaLeft());
}

// Moves to the next line for the rest of a wrapped token, with the continuation mark in a code
// line: "»" left of the code area, then the line's indent plus two blanks.
void wrapLine(surface::PrintSurface& surface) {
    CompositionState& state = compositionState();
    surface.WriteText("\n");
    surface.RefreshArea();
    // Checked here rather than left to the surface's own break, so the mark is placed on the
    // line it starts.
    breakWhenFull(surface);
    if (!state.InCodeLine)
        return;
    const double markWidth = surface.TextWidth(ContinuationMark);
    surface.setCurrentX(surface.AreaLeft() + state.LineNumberWidth - 2 * markWidth);
    const std::string name = surface.FontName();
    const double size = std::nearbyint(surface.FontSize());
    const std::uint32_t color = surface.TextColor();
    if (!surface.setFontName(std::string(ContinuationMarkFont)) ||
        !surface.setFontSize(ContinuationMarkSize))
        surface.clearError();
    surface.setTextColor(Black);
    surface.WriteText(ContinuationMark);
    if (!surface.setFontName(name) || !surface.setFontSize(size))
        surface.clearError();
    surface.setTextColor(color);
    const std::string indent(static_cast<std::size_t>(std::max(0, state.ContinuationIndent)), ' ');
    surface.setCurrentX(surface.CurrentX() + surface.TextWidth(indent) + markWidth);
}

void printCharacters(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text.substr(at));
        PrintToken(text.substr(at, length));
        at += length;
    }
}

// PrintToken for a text that is not empty, once the job goes on; width gives the text's width
// on the surface when it is needed. Failures are cleared without a report, as the surface's
// writing steps are.
template <class Width> void printMeasured(std::string_view text, Width&& width) {
    host::RunState& run = host::runState();
    platform::ignoringErrors([&] {
        surface::PrintSurface& surface = printSurface();
        surface.RefreshArea();
        const double right = surface.AreaRight();
        const double textWidth = width(surface);
        if (textWidth <= right - surface.CurrentX()) {
            surface.WriteText(text);
        } else {
            const double full = right - surface.AreaLeft() - compositionState().LineNumberWidth;
            const bool oneCharacter = characterLength(text) == text.size();
            if (textWidth >= full && !oneCharacter) {
                printCharacters(text);
            } else {
                wrapLine(surface);
                // A part indented deeper than the room it leaves breaks between characters too,
                // rather than running past the right edge.
                if (!oneCharacter && textWidth > surface.AreaRight() - surface.CurrentX())
                    printCharacters(text);
                else
                    surface.WriteText(text);
            }
        }
        run.AtFreshPage = false;
    });
}

// The pieces of a string literal or comment, printed one by one so a long one wraps between
// words: every word but the last followed by one blank. Text that fits goes in one piece.
void printWords(std::string_view text) {
    if (text.empty())
        return;
    surface::PrintSurface& surface = printSurface();
    const double width = surface.TextWidth(text);
    if (width <= surface.AreaRight() - surface.CurrentX()) {
        // Measured already; the surface is the same when the token is printed.
        if (!host::runState().CancelRequested)
            printMeasured(text, [width](const surface::PrintSurface&) { return width; });
        return;
    }
    for (std::size_t start = 0;;) {
        const std::size_t blank = text.find(' ', start);
        if (blank == std::string_view::npos) {
            PrintToken(text.substr(start));
            return;
        }
        PrintToken(text.substr(start, blank + 1 - start));
        start = blank + 1;
    }
}

// The line number's text: the counter in five digits or more (after a minus when negative), or
// five blanks for a line the step passes over; then the gap before the code.
std::string_view lineNumberText(int counter, int step, bool connections,
                                std::array<char, 24>& text) {
    std::size_t length = 0;
    if (counter % step == 0) {
        if (counter < 0)
            text[length++] = '-';
        std::array<char, 12> digits{};
        std::size_t count = 0;
        for (auto rest = counter < 0 ? 0u - static_cast<unsigned>(counter)
                                     : static_cast<unsigned>(counter);
             rest != 0 || count < 5; rest /= 10)
            digits[count++] = static_cast<char>('0' + rest % 10);
        while (count > 0)
            text[length++] = digits[--count];
    } else {
        for (int i = 0; i < 5; ++i)
            text[length++] = ' ';
    }
    for (int i = connections ? 3 : 1; i > 0; --i)
        text[length++] = ' ';
    return {text.data(), length};
}

std::string withoutBlanks(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            compact += c;
    return compact;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> markers) {
    for (std::string_view marker : markers)
        if (platform::Contains(text, marker))
            return true;
    return false;
}

// The document of the project being printed: the editor's active project, else the current one.
std::string activeProjectFile() {
    const host::RunState& state = host::runState();
    std::shared_ptr<host::model::VBProject> project =
        state.HostVBE ? state.HostVBE->ActiveVBProject() : nullptr;
    if (!project)
        project = state.CurrentProject;
    return project ? project->Filename() : std::string();
}

// The picture file a comment's <Img SRC=...> tag names: as written, or beside the project's
// document; folders separated by "\" are tried with "/" too. Empty when none exists.
std::string imagePath(std::string_view comment) {
    std::string path = platform::TextAfter(comment, "<Img ");
    path = platform::TextAfter(path, "SRC=");
    path = platform::TextBefore(path, ">");
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);
    if (!path.empty() && path.back() == '"')
        path.erase(path.find('"'));
    if (path.empty())
        return {};
    std::vector<std::string> candidates = {path};
    const std::string document = activeProjectFile();
    if (!document.empty())
        candidates.push_back(platform::ParseFileName(document, platform::FilePart::DriveFolder) +
                             path);
    for (std::string candidate : candidates) {
        if (host::FileExists(candidate))
            return candidate;
        std::replace(candidate.begin(), candidate.end(), '\\', '/');
        if (host::FileExists(candidate))
            return candidate;
    }
    return {};
}

void printImageTag(std::string_view comment) {
    const std::string path = imagePath(comment);
    if (path.empty())
        return;
    surface::PrintSurface& surface = printSurface();
    FinishLine("");
    ApplyStyle("Line Number");
    // The left edge of the column's code area: beside the line numbers when they are printed.
    double x = surface.AreaLeft();
    if (options::sharedOptions().PrintLineNumbers)
        x += surface.TextWidth("9999999");
    PrintPicture(x, path, true);
    FinishLine("");
}

void printComment(std::string_view token) {
    const options::clsOptions& options = options::sharedOptions();
    host::RunState& run = host::runState();
    // Every directive is written in angle brackets.
    const bool directive = token.find('<') != std::string_view::npos;
    if (directive) {
        if (containsAny(withoutBlanks(token), {"<PageBreak>", "<NextPage>", "<NewPage>"})) {
            NewPage();
            PrintLineNumber();
            run.AtFreshPage = false;
        } else if (options.Columns >= 2 &&
                   containsAny(token, {"<ColumnBreak>", "<NewColumn>", "<NextColumn>"})) {
            NewColumn();
            PrintLineNumber();
            run.AtFreshPage = false;
        }
    }
    ApplyStyle("Comment Text");
    printWords(token);
    if (directive && platform::Contains(token, "<Img"))
        printImageTag(token);
}

// The end of the line: the connections of the line are drawn and the output line ends.
void endLine() {
    CompositionState& state = compositionState();
    state.InCodeLine = false;
    if (options::sharedOptions().PrintConnections)
        if (clsDrawConnections* drawer = existingConnectionDrawer())
            drawer->DrawConnections();
    FinishLine(" ");
}

// Prints the tokens up to the end of the line; false when a Rem comment ends the loop, which
// token then holds.
bool printTokens(const std::vector<std::string_view>& tokens, std::string_view sourceLine,
                 std::string_view& token) {
    CompositionState& state = compositionState();
    const bool connections = options::sharedOptions().PrintConnections;
    bool candidatePassed = false;
    int index = -1;
    token = GetNextToken(tokens, index);
    for (;;) {
        const TokenClass tokenClass = analysis::classifyToken(token, state.PreviousToken);
        switch (tokenClass) {
        case TokenClass::RemComment:
            return false;
        case TokenClass::EndOfLine:
            endLine();
            return true;
        case TokenClass::Comment:
            printComment(token);
            break;
        case TokenClass::StringLiteral:
            ApplyStyle("String Text");
            printWords(token);
            break;
        case TokenClass::Blanks:
        case TokenClass::Constant:
        case TokenClass::Symbol:
        case TokenClass::Identifier:
            ApplyStyle(analysis::fontElementOf(tokenClass));
            PrintToken(token);
            break;
        case TokenClass::Keyword:
        case TokenClass::ConditionalHash:
            if (tokenClass == TokenClass::Keyword)
                ApplyStyle("Keyword Text");
            if (connections && !candidatePassed) {
                candidatePassed = true;
                connectionDrawer().FilterConnectionKeyword(sourceLine, token);
            }
            PrintToken(token);
            break;
        }
        token = GetNextToken(tokens, index);
        platform::pumpEvents();
    }
}

// The text and tokens of a code line being printed, kept from line to line so that a line
// costs no allocation. One per nesting level: the event pump can print a line while another
// waits between its tokens.
struct LineBuffers {
    std::string Line;
    std::vector<std::string_view> Tokens;
};

class BorrowedLineBuffers {
public:
    BorrowedLineBuffers() {
        std::deque<LineBuffers>& pool = linePool();
        if (depth() == pool.size())
            pool.emplace_back();
        m_buffers = &pool[depth()++];
    }
    ~BorrowedLineBuffers() { --depth(); }
    BorrowedLineBuffers(const BorrowedLineBuffers&) = delete;
    BorrowedLineBuffers& operator=(const BorrowedLineBuffers&) = delete;

    LineBuffers* operator->() const { return m_buffers; }

private:
    static std::deque<LineBuffers>& linePool() {
        static std::deque<LineBuffers> pool;
        return pool;
    }
    static std::size_t& depth() {
        static std::size_t level = 0;
        return level;
    }

    LineBuffers* m_buffers;
};

// The most leading blanks a code line keeps: its share of the width of the code area, counted in
// blanks of the "Identifier Text" font that prints them. No cap before the job's styles are
// defined.
int indentCapOfLine() {
    const CompositionState& state = compositionState();
    if (state.BlankWidth <= 0)
        return analysis::UnlimitedIndent;
    surface::PrintSurface& surface = printSurface();
    surface.RefreshArea();
    double width = surface.AreaRight() - surface.AreaLeft();
    if (options::sharedOptions().PrintLineNumbers)
        width -= state.LineNumberDigitsWidth;
    return analysis::indentCap(static_cast<int>(std::max(0.0, width) / state.BlankWidth));
}

// Levels deeper than the cap print at its column, whatever indented the line.
void capLeadingBlanks(std::string& line, int cap) {
    const std::size_t lead = line.find_first_not_of(' ');
    if (lead != std::string::npos && lead > static_cast<std::size_t>(cap))
        line.erase(0, lead - static_cast<std::size_t>(cap));
}

bool continuesOnNextLine(std::string_view text) {
    const std::string_view code = platform::trimRight(text);
    return code.size() >= 2 && code.substr(code.size() - 2) == " _";
}

// A comment runs to the end of the line, so it is the last token before the end of line.
bool endsInContinuedComment(const std::vector<std::string_view>& tokens) {
    if (tokens.size() < 2)
        return false;
    const std::string_view last = tokens[tokens.size() - 2];
    const TokenClass tokenClass = analysis::classifyToken(last, {});
    return (tokenClass == TokenClass::Comment || tokenClass == TokenClass::RemComment) &&
           continuesOnNextLine(last);
}

// A line that goes on with the comment of the line before: all of it is comment.
void printContinuedComment(const std::vector<std::string_view>& tokens, std::string_view line) {
    CompositionState& state = compositionState();
    state.CommentContinues = continuesOnNextLine(line);
    std::string_view text = line;
    if (!tokens.empty() && analysis::classifyToken(tokens.front(), {}) == TokenClass::Blanks) {
        ApplyStyle(analysis::fontElementOf(TokenClass::Blanks));
        PrintToken(tokens.front());
        text.remove_prefix(tokens.front().size());
    }
    if (!text.empty() && text != analysis::EndOfLineToken)
        printComment(text);
    endLine();
}

std::string nameOf(const auto& object) {
    return object ? object->Name() : std::string();
}

} // namespace

void PrintCodeLine(std::string_view text, bool flag, std::string_view sourceLine) {
    (void)flag;
    platform::ErrorTrace trace("basCodeLine", "PrintCodeLine");
    trace.runVoid([&] {
        if (host::runState().CancelRequested)
            return;
        CompositionState& state = compositionState();
        const BorrowedLineBuffers buffers;
        std::string& line = buffers->Line;
        state.IndentCap = indentCapOfLine();
        if (options::sharedOptions().IndentSourceCode)
            analysis::indenter().IndentLine(text, line);
        else
            line.assign(text);
        capLeadingBlanks(line, state.IndentCap);
        const std::size_t lead = line.find_first_not_of(' ');
        state.ContinuationIndent =
            static_cast<std::int32_t>(lead == std::string::npos ? line.size() + 1 : lead + 2);
        line.resize(platform::trimRight(line).size());
        state.LineNumberWidth = 0;
        if (line.empty())
            line = "\r";
        state.InCodeLine = true;
        PrintLineNumber();

        trace.Checkpoint("Print tokens");
        // The message loop runs between tokens, so the tokens are this call's own.
        std::vector<std::string_view>& tokens = buffers->Tokens;
        analysis::ParseVBString(line, tokens);
        state.PreviousToken.clear();
        if (state.CommentContinues) {
            printContinuedComment(tokens, line);
            return;
        }
        state.CommentContinues = endsInContinuedComment(tokens);
        std::string_view token;
        if (printTokens(tokens, sourceLine, token))
            return;
        // A Rem comment takes the rest of the line; the line stays a code line.
        ApplyStyle("Comment Text");
        printWords(token);
        FinishLine(" ");
    });
}

void PrintLineNumber() {
    platform::ErrorTrace trace("basCodeLine", "PrintLineNumber");
    trace.runVoid([&] {
        CompositionState& state = compositionState();
        state.LineNumberWidth = 0;
        options::clsOptions& options = options::sharedOptions();
        if (!options.PrintLineNumbers)
            return;
        surface::PrintSurface& surface = printSurface();
        ApplyStyle("Line Number");
        breakWhenFull(surface);
        state.LineNumberWidth =
            static_cast<std::int32_t>(std::nearbyint(surface.TextWidth("9999999")));
        if (options.LineNumberStep == 0)
            options.LineNumberStep = 1;
        host::RunState& run = host::runState();
        // A negative step (never stored) counts as its size.
        const int step = std::abs(static_cast<int>(options.LineNumberStep));
        std::array<char, 24> text;
        surface.WriteText(lineNumberText(run.LineCounter, step, options.PrintConnections, text));
        ++run.LineCounter;
    });
}

void PrintToken(std::string_view text) {
    if (text.empty() || host::runState().CancelRequested)
        return;
    printMeasured(text,
                  [&](const surface::PrintSurface& surface) { return surface.TextWidth(text); });
}

void FinishLine(std::string_view text) {
    host::RunState& run = host::runState();
    if (run.CancelRequested)
        return;
    platform::ignoringErrors([&] {
        surface::PrintSurface& surface = printSurface();
        surface.MeasureText(text);
        if (surface.CurrentY() + surface.MeasuredHeight() >
            surface.PageHeight() - surface.MarginBottom()) {
            NewPage();
            surface.RefreshArea();
            surface.setCurrentX(surface.AreaLeft());
        }
        std::string line(text);
        line += '\n';
        surface.WriteText(line);
        run.AtFreshPage = false;
    });
}

std::string pictureRtf(const std::string& path, double indentTwips, int alignment) {
    const surface::Picture picture = surface::Picture::fromFile(path);
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.image()->save(&buffer, "PNG"))
        return {};
    const char* align = alignment == 1 ? "\\qc" : alignment == 2 ? "\\qr" : "\\ql";
    std::string rtf = "{\\pard\\li" + std::to_string(std::lround(indentTwips)) + align +
                      "{\\pict\\pngblip\\picw" + std::to_string(picture.image()->width()) +
                      "\\pich" + std::to_string(picture.image()->height()) + "\\picwgoal" +
                      std::to_string(std::lround(picture.Width())) + "\\pichgoal" +
                      std::to_string(std::lround(picture.Height())) + "\n";
    const QByteArray hex = png.toHex();
    constexpr qsizetype HexLine = 128;
    for (qsizetype at = 0; at < hex.size(); at += HexLine) {
        rtf.append(hex.constData() + at,
                   static_cast<std::size_t>(std::min(HexLine, hex.size() - at)));
        rtf += '\n';
    }
    rtf += "}\\par}";
    return rtf;
}

bool PrintPicture(double x, const std::string& path, bool imageTag) {
    (void)imageTag;
    platform::ErrorTrace trace("basCodeLine", "PrintPicture");
    return trace.runVoid([&] {
        host::RunState& run = host::runState();
        surface::PrintSurface& surface = printSurface();
        const options::clsOptions& options = options::sharedOptions();
        const std::string component = run.HostKind == host::HostKind::Access
                                          ? nameOf(run.CurrentAccessModule)
                                          : nameOf(run.CurrentComponent);
        run.TocEntries.push_back(nameOf(run.CurrentProject) + "\t" + component + "\t" +
                                 platform::ParseFileName(path, platform::FilePart::FileName) +
                                 "\tImage\t" + std::to_string(surface.CurrentPage()));
        // PDF is made from the pages; the other formats get pictures their own way.
        const surface::ExportFormat format = exportFormatOption();
        if (!run.ExportFileName.empty() && format != surface::ExportFormat::Pdf) {
            if (format != surface::ExportFormat::Rtf)
                return;
            run.AtFreshPage = false;
            trace.Checkpoint("Copy the picture into the RTF export");
            const std::string rtf = pictureRtf(path, surface.IndentLeft(), options.bmAlignment);
            if (rtf.empty())
                raiseError(ErrInvalidPicture, "Invalid picture: " + path);
            surface.WriteRaw(rtf);
            return;
        }
        run.AtFreshPage = false;
        surface.RefreshArea();
        trace.Checkpoint("Load the picture");
        const surface::Picture picture = surface::Picture::fromFile(path);
        if (picture.isNull())
            raiseError(ErrInvalidPicture, "Invalid picture: " + picture.errorText());
        const double box = surface.AreaRight() - x;
        const double width = picture.Width();
        const double height = picture.Height();
        const auto align = static_cast<surface::Alignment>(
            options.bmAlignment == 1 || options.bmAlignment == 2 ? options.bmAlignment : 0);
        if (!surface.DrawPicture(picture, x, surface.CurrentY(), box, height, align))
            raiseError(ErrInvalidPicture, surface.ErrorDescription());
        // A picture wider than the box is drawn smaller, keeping its shape.
        const double drawn = width > box && box > 0 ? height * box / width : height;
        surface.setCurrentY(surface.CurrentY() + drawn);
    });
}

std::string_view GetNextToken(const std::vector<std::string_view>& tokens, int& index) {
    CompositionState& state = compositionState();
    ++index;
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size())
        return analysis::EndOfLineToken;
    if (index == 0)
        state.PreviousToken.clear();
    else
        state.PreviousToken.assign(tokens[static_cast<std::size_t>(index) - 1]);
    return tokens[static_cast<std::size_t>(index)];
}

int GetNextCharHeight() {
    platform::ErrorTrace trace("basCodeLine", "GetNextCharHeight");
    return trace.run(
        [] { return static_cast<int>(std::nearbyint(printSurface().TextHeight("A"))); }, 0);
}

} // namespace quillon::composition
