#include "app/Startup.h"

#include "options/DeviceCapabilities.h"
#include "options/clsOptions.h"
#include "surface/CupsPrinterOutput.h"
#include "surface/DeviceCatalog.h"
#include "surface/PaperSizes.h"
#include "surface/PrinterDeviceCatalog.h"

#include <paper.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::app {
namespace {

// The default printer as the options' validation asks it.
class DefaultPrinter final : public options::DeviceCapabilities {
public:
    explicit DefaultPrinter(std::shared_ptr<const surface::DeviceCatalog> catalog)
        : m_catalog(std::move(catalog)) {}
    bool offersPaperSize(int windowsPaperCode) const override {
        return m_catalog->offersPaperSize({}, windowsPaperCode);
    }

private:
    std::shared_ptr<const surface::DeviceCatalog> m_catalog;
};

// Without any printer the job goes to a file, where every sheet of the paper table can be
// laid out: a stored paper size outside the table is still repaired.
class PaperTable final : public options::DeviceCapabilities {
public:
    bool offersPaperSize(int windowsPaperCode) const override {
        return surface::findPaperSize(windowsPaperCode) != nullptr;
    }
};

// The system's paper as libpaper tells it: PAPERSIZE, PAPERCONF, /etc/papersize, else its own
// default. Letter when the name is none the paper table knows.
int systemPaperCode() {
    paperinit();
    const char* defaultName = defaultpapername();
    char* name = systempapername();
    const auto code = surface::paperCodeOfName(name ? name : defaultName ? defaultName : "");
    std::free(name);
    paperdone();
    return code.value_or(surface::PaperLetter);
}

} // namespace

void installServices(QtNeeds needs) {
    options::setSystemPaperSize(systemPaperCode());
    // The printing system is reached through Qt Gui; without it there is no printer to ask.
    if (needs == QtNeeds::None)
        return;
    // The options' validation asks for the printers once the documents are read; the printing
    // system's library opens meanwhile.
    surface::openPrintingSystemAhead();
    surface::setDefaultDeviceCatalog(std::make_shared<surface::PrinterDeviceCatalog>());
    surface::setDefaultPrinterOutput(std::make_shared<surface::CupsPrinterOutput>());
    options::setDefaultDeviceFactory([]() -> std::unique_ptr<options::DeviceCapabilities> {
        auto catalog = surface::defaultDeviceCatalog();
        if (catalog->deviceNames().empty())
            return std::make_unique<PaperTable>();
        return std::make_unique<DefaultPrinter>(std::move(catalog));
    });
}

namespace {
bool g_processEndsAfterCommand = false;
} // namespace

void setProcessEndsAfterCommand(bool ends) {
    g_processEndsAfterCommand = ends;
}

bool processEndsAfterCommand() {
    return g_processEndsAfterCommand;
}

void provideRuntimeFolder() {
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = "/tmp/runtime-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
        (info.st_mode & 0777) == 0700)
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 0);
}

} // namespace quillon::app
