#include "platform/clsOpenSave.h"

#include "platform/Error.h"
#include "platform/UserInterface.h"

#include <algorithm>

namespace quillon::platform {
namespace {

std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filter) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= filter.size();) {
        const std::size_t bar = std::min(filter.find('|', start), filter.size());
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty() || !parts[i + 1].empty())
            pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

} // namespace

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
    request.Directory = InitDir;
    request.Filters = filterPairs(Filter);
    request.FilterIndex = FilterIndex;
    request.DefaultExtension = DefaultExt;
    std::optional<FileDialogAnswer> answer = userInterface().fileDialog(request);
    if (!answer) {
        if (CancelError)
            raiseError(ErrCancelSelected, "Cancel was selected");
        return;
    }
    std::string path = std::move(answer->Path);
    std::erase(path, '\0');
    Filename = path;
    const std::size_t slash = path.rfind('/');
    FileTitle = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = FileTitle.rfind('.');
    FileExt = dot == std::string::npos || dot == 0
                  ? 0
                  : static_cast<int>(path.size() - FileTitle.size() + dot + 1);
    FilterIndex = answer->FilterIndex;
}

} // namespace quillon::platform
