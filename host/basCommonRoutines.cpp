#include "host/basCommonRoutines.h"

#include "host/RunState.h"
#include "platform/ErrorTrace.h"
#include "platform/TraceLog.h"
#include "platform/Unicode.h"
#include "platform/Version.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::host {

void ShowForm(platform::Window& form, platform::Window* owner, const platform::Picture& picture,
              std::string_view message) {
    platform::ErrorTrace trace("basCommonRoutines", "ShowForm");
    trace.runVoid([&] {
        if (!picture.isEmpty())
            form.setPicture(picture);
        if (!message.empty())
            form.setMessage(message);
        trace.Checkpoint("Show the window");
        try {
            form.showModal(owner);
        } catch (const Error& e) {
            if (e.number() != ErrFormAlreadyShown)
                throw;
        }
        trace.Checkpoint("Bring the window to the top");
        ForceForeground(form);
    });
}

bool ForceForeground(platform::Window& window) {
    platform::ErrorTrace trace("basCommonRoutines", "ForceForeground");
    return trace.run([&] { return window.isForeground() || window.bringToForeground(); }, false);
}

void ShowCaption(platform::Window& form) {
    platform::ErrorTrace trace("basCommonRoutines", "ShowCaption");
    trace.runVoid([&] {
        form.setCaption(platform::ApplicationCaption);
        form.setIcon(GetApplicationIcon());
    });
}

int PositionItemInControl(platform::ListControl& list, std::string_view text) {
    platform::ErrorTrace trace("basCommonRoutines", "PositionItemInControl");
    return trace.run(
        [&] {
            for (int i = 0; i < list.count(); ++i) {
                const std::string item = list.itemText(i);
                if (platform::findIgnoreCase(item, text) == 0) {
                    list.setCurrentIndex(i);
                    return i;
                }
            }
            return -1;
        },
        -1);
}

bool FileExists(const std::string& path) {
    // Without blocking: a path named by a document may be a FIFO nobody writes to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

void ReplaceEnvironmentVariables(std::string& text,
                                 const std::function<std::string(std::string_view)>& transform) {
    platform::ErrorTrace trace("basCommonRoutines", "ReplaceEnvironmentVariables");
    trace.runVoid([&] {
        // A variable whose value names itself would never end; no real text needs this many.
        for (int round = 0; round < 10000; ++round) {
            const std::size_t open = text.find('%');
            if (open == std::string::npos)
                return;
            const std::size_t close = text.find('%', open + 1);
            if (close == std::string::npos || close == open + 1)
                return;
            const std::string name = text.substr(open + 1, close - open - 1);
            const char* value = std::getenv(name.c_str());
            const std::string replacement =
                transform ? transform(value ? value : "") : std::string(value ? value : "");
            const std::string marker = "%" + name + "%";
            for (std::size_t at = text.find(marker); at != std::string::npos;
                 at = text.find(marker, at + replacement.size()))
                text.replace(at, marker.size(), replacement);
        }
    });
}

void WriteTrace(const std::string& text) {
    const RunState& state = runState();
    if (!state.TraceEnabled || state.TraceLogPath.empty())
        return;
    platform::appendLogLine(state.TraceLogPath, platform::currentDateTime() + " " + text);
}

platform::Picture GetApplicationIcon() {
    return platform::Picture{ResourceApplicationIcon, {}};
}

} // namespace quillon::host
