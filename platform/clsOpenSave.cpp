#include "platform/clsOpenSave.h"

#include "platform/Error.h"
#include "platform/TextRoutines.h"
#include "platform/UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace quillon::platform {
namespace {

constexpr char Nul = '\0';

// The starting folder where the original looked in the root of the system drive: the user's
// own files are in the home folder here.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The stored pairs as the service's filters; a trailing description without patterns is left
// out, as the dialog record's reader leaves it.
std::vector<FileFilter> filtersOf(const std::string& stored) {
    std::vector<std::string> parts = splitAt(stored, Nul);
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();
    std::vector<FileFilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter filter{parts[i], {}};
        for (const std::string& pattern : splitAt(parts[i + 1], ';')) {
            const std::string_view trimmed = trim(pattern);
            if (!trimmed.empty())
                filter.Patterns.emplace_back(trimmed);
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

bool hasExtension(const std::string& path) {
    return !ParseFileName(path, FilePart::ExtensionBare).empty();
}

std::int16_t toInt16(std::size_t value) {
    return static_cast<std::int16_t>(
        std::min<std::size_t>(value, std::numeric_limits<std::int16_t>::max()));
}

} // namespace

clsOpenSave::clsOpenSave()
    : InitDir(homeFolder()) {
    setFilter("All Files (*.*)|*.*");
}

std::string clsOpenSave::Filter() const {
    std::string text = m_filter;
    std::replace(text.begin(), text.end(), Nul, '|');
    for (int i = 0; i < 2 && !text.empty() && text.back() == '|'; ++i)
        text.pop_back();
    return text;
}

void clsOpenSave::setFilter(std::string_view filter) {
    m_filter = std::string(filter);
    std::replace(m_filter.begin(), m_filter.end(), '|', Nul);
    m_filter.append(2, Nul);
}

void clsOpenSave::ShowOpen() {
    show(false);
}

void clsOpenSave::ShowSave() {
    show(true);
}

void clsOpenSave::show(bool save) {
    FileDialogRequest request;
    request.Mode = save ? FileDialogMode::Save : FileDialogMode::Open;
    request.Title = DialogTitle;
    request.FileName = Filename;
    request.Folder = InitDir;
    request.Filters = filtersOf(m_filter);
    request.FilterIndex = FilterIndex;
    request.FileMustExist = (Flags & FlagFileMustExist) != 0;
    request.ConfirmOverwrite = (Flags & FlagOverwritePrompt) != 0;
    request.Owner = hWnd;

    const std::optional<FileDialogAnswer> answer = userInterface().fileDialog(request);
    std::string path = answer ? answer->Path : std::string();
    const std::string extension(trimLeft(DefaultExt, "."));
    if (!path.empty() && !extension.empty() && !hasExtension(path) &&
        !(!save && std::filesystem::is_regular_file(path)))
        path += "." + extension;
    if (path.empty() || path.size() > static_cast<std::size_t>(std::max<int>(MaxFileSize, 0))) {
        if (CancelError)
            raiseError(ErrCancel, "Cancel was selected");
        return;
    }

    Filename = path;
    FileTitle = ParseFileName(path, FilePart::FileName);
    FilterIndex = static_cast<std::int16_t>(answer->FilterIndex);
    FileExt = hasExtension(path)
                  ? toInt16(path.size() - ParseFileName(path, FilePart::ExtensionBare).size())
                  : toInt16(path.size());
    const bool different =
        !extension.empty() &&
        !equalsIgnoreCase(ParseFileName(path, FilePart::ExtensionBare), extension);
    Flags = different ? (Flags | FlagExtensionDifferent) : (Flags & ~FlagExtensionDifferent);
}

} // namespace quillon::platform
