/*
 * Provides text comparison, searching and replacing without regard to case, and the splitting of
 * file paths into parts. The searches go through findIgnoreCase(), which gives byte offsets into
 * the original text, so results keep their original case. Path requests go through split(), whose
 * views ParseFileName() joins into a new string.
 */
#include "platform/TextRoutines.h"

#include "platform/Unicode.h"

namespace quillon::platform {

using platform::findIgnoreCase;

// ASCII text can be cut at the prefix's byte length. Other text is folded to code points first,
// because a letter's two cases may differ in bytes. An empty prefix matches any text.
bool StartsWith(std::string_view text, std::string_view prefix) {
    if (platform::isAscii(text) && platform::isAscii(prefix))
        return prefix.size() <= text.size() &&
               platform::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
    const std::u32string folded = platform::foldCase(text);
    const std::u32string start = platform::foldCase(prefix);
    return start.size() <= folded.size() && folded.compare(0, start.size(), start) == 0;
}

bool Contains(std::string_view text, std::string_view piece) {
    return findIgnoreCase(text, piece) != std::string_view::npos;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first, as the subtraction would wrap around for a suffix longer than
    // the text.
    if (platform::isAscii(text) && platform::isAscii(suffix))
        return suffix.size() <= text.size() &&
               platform::equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
    const std::u32string folded = platform::foldCase(text);
    const std::u32string end = platform::foldCase(suffix);
    return end.size() <= folded.size() &&
           folded.compare(folded.size() - end.size(), end.size(), end) == 0;
}

std::string TextBefore(std::string_view text, std::string_view separator) {
    const std::size_t at = findIgnoreCase(text, separator);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

// An empty separator is found at 0 and so returns the whole text, where TextBefore() returns
// nothing.
std::string TextAfter(std::string_view text, std::string_view separator) {
    const std::size_t at = findIgnoreCase(text, separator);
    if (at == std::string_view::npos)
        return {};
    // The separator's length in this text's bytes, which case folding may have changed.
    const std::size_t characters = platform::characterCount(separator);
    // Folding maps one character to one, so the match has as many characters as the separator. A
    // "k" that matched the three-byte Kelvin sign counts as 1 character, and the result starts at
    // at + 3.
    const std::size_t end = at + platform::byteOffsetOfCharacter(text.substr(at), characters);
    return std::string(text.substr(end));
}

void replaceAll(std::string& text, std::string_view marker, std::string_view value) {
    if (marker.empty())
        return;
    // The search resumes behind the inserted value; replacing "a" by "aa" would otherwise never
    // end.
    for (std::size_t at = findIgnoreCase(text, marker); at != std::string::npos;
         at = findIgnoreCase(text, marker, at + value.size()))
        text.replace(at, marker.size(), value);
}

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The parts are views into the path given to split() and are valid only while it lives. Joined in
// order they give the path again.
struct PathParts {
    std::string_view Drive;
    std::string_view Folder; // with its trailing separator
    std::string_view Base;
    std::string_view Extension; // with its full stop
};

// "C:\docs\a.tar.gz" gives "C:", "\docs\", "a.tar" and ".gz".
PathParts split(std::string_view path) {
    PathParts parts;
    const std::size_t firstSeparator = path.find_first_of("\\/");
    const std::size_t colon = path.find(':');
    // A colon marks a drive only before the first separator, so "/tmp/a:b" has none. Without a
    // separator the position is npos, and "C:a.txt" still has its drive.
    if (colon != std::string_view::npos && colon < firstSeparator)
        parts.Drive = path.substr(0, colon + 1);
    const std::string_view rest = path.substr(parts.Drive.size());
    const std::size_t lastSeparator = rest.find_last_of("\\/");
    const std::string_view name =
        lastSeparator == std::string_view::npos ? rest : rest.substr(lastSeparator + 1);
    parts.Folder = rest.substr(0, rest.size() - name.size());
    const std::size_t dot = name.size() > 1 ? name.find_last_of('.') : std::string_view::npos;
    // A full stop at the very start belongs to the name: ".profile" is all base and no extension.
    if (dot != std::string_view::npos && dot > 0) {
        parts.Base = name.substr(0, dot);
        parts.Extension = name.substr(dot);
    } else {
        parts.Base = name;
    }
    return parts;
}

// A folder that is a lone separator is kept, since it stands for the root.
std::string_view bareFolder(std::string_view folder) {
    if (folder.size() > 1 && isSeparator(folder.back()))
        folder.remove_suffix(1);
    return folder;
}

} // namespace

std::string ParseFileName(std::string_view path, int part) {
    const PathParts p = split(path);
    const auto join = [](std::initializer_list<std::string_view> pieces) {
        std::string out;
        for (std::string_view piece : pieces)
            out += piece;
        return out;
    };
    switch (part) {
    case 1:
        return std::string(p.Drive);
    case 2:
        return std::string(p.Folder);
    case -2:
        return std::string(bareFolder(p.Folder));
    case 3:
        return join({p.Drive, p.Folder});
    case -3:
        return join({p.Drive, bareFolder(p.Folder)});
    case 4:
        return std::string(p.Base);
    case 5:
        return std::string(p.Extension);
    case -5:
        // substr(1) would throw on an empty extension.
        return p.Extension.empty() ? std::string() : std::string(p.Extension.substr(1));
    case 6:
        return join({p.Base, p.Extension});
    case 7:
        return join({p.Drive, p.Folder, p.Base});
    default:
        return {};
    }
}

} // namespace quillon::platform
