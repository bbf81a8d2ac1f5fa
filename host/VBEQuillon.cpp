#include "host/VBEQuillon.h"

#include "host/basCommonRoutines.h"
#include "host/frmWrongVersion.h"
#include "platform/ErrorTrace.h"
#include "platform/TraceLog.h"
#include "platform/Unicode.h"
#include "platform/Version.h"

namespace quillon::host {

const char* const VBEQuillon::WrongHostMessage =
    "This version only supports printing from Microsoft Office 97. \r"
    "Please visit our Web site to check if there is another version available.";
const char* const VBEQuillon::WrongVersionMessage =
    "This version only supports printing from Microsoft Office 97. \r"
    "You may need product 'Quillmark' for this purpose. Please check our our Web site for "
    "details.";

namespace {

void showWrongVersion(const char* message) {
    frmWrongVersion form;
    ShowForm(form, nullptr, {}, message);
}

bool isSupportedHost(const std::string& name) {
    for (const char* host : {"Microsoft Excel", "Microsoft Word", "Microsoft Powerpoint"}) {
        if (platform::equalsIgnoreCase(name, host))
            return true;
    }
    return false;
}

} // namespace

void unloadAllWindows() {
    // Termination goes on window by window.
    for (platform::Window* window : platform::Window::loadedWindows())
        platform::ignoringErrors([&] { window->unload(); });
}

VBEQuillon::VBEQuillon(HostServices& services)
    : m_services(services) {
    platform::ErrorTrace trace("VBEQuillon", "Class_Initialize");
    trace.runVoid([&] {
        trace.Checkpoint("Store the custom selection window");
        runState().CustomSelectionWindow = m_services.customSelectionWindow(HostKind::VBE);
        trace.Checkpoint("Create the toolbar object");
        m_toolbar = m_services.createToolbar();
    });
}

VBEQuillon::~VBEQuillon() {
    RunState& state = runState();
    unloadAllWindows();
    platform::ignoringErrors([&] {
        if (state.CustomSelectionWindow)
            state.CustomSelectionWindow->unload();
    });
    state.CustomSelectionWindow = nullptr;
    platform::ignoringErrors([&] { m_toolbar.reset(); });
    state.HostVBE.reset();
}

void VBEQuillon::Initialise(std::shared_ptr<model::Application> application) {
    platform::ErrorTrace trace("VBEQuillon", "Initialise");
    trace.runVoid([&] {
        RunState& state = runState();
        state.HostApplication = std::move(application);
        state.VersionText = std::string(platform::VersionString);
        state.HostKind = HostKind::VBE;
        state.Initialising = true;
        state.CurrentOperation = Operation::Idle;

        trace.Checkpoint("Load options");
        m_services.loadOptions();

        trace.Checkpoint("Check the host application");
        if (!isSupportedHost(state.HostApplication->Name())) {
            showWrongVersion(WrongHostMessage);
            return;
        }
        const std::string version = state.HostApplication->Version();
        if (version.empty() || version.front() != '8') {
            showWrongVersion(WrongVersionMessage);
        } else {
            trace.Checkpoint("Get Application's VBE object");
            state.HostVBE = state.HostApplication->VBE();
            trace.Checkpoint("Create toolbar");
            if (m_toolbar)
                m_toolbar->CreateCustomToolbar();
        }
        trace.Checkpoint("Initialise the indenter and keywords");
        m_services.initialiseIndenter();
        m_services.loadKeywords();
        state.Initialising = false;
    });
}

AccessQuillon::AccessQuillon(HostServices& services)
    : m_services(services) {
    runState().CustomSelectionWindow = m_services.customSelectionWindow(HostKind::Access);
}

AccessQuillon::~AccessQuillon() {
    RunState& state = runState();
    state.CustomSelectionWindow = nullptr;
    unloadAllWindows();
    state.AccessApplication.reset();
    m_services.endProcess();
}

void AccessQuillon::Initialise(std::shared_ptr<model::AccessApplication> application) {
    startAccessApplication(m_services, std::move(application), true);
}

void startAccessApplication(HostServices& services,
                            std::shared_ptr<model::AccessApplication> application,
                            bool loadOptions) {
    RunState& state = runState();
    state.TraceEnabled = services.readTraceOption();
    if (state.TraceEnabled)
        state.TraceLogPath = platform::defaultTraceLogPath();
    state.AccessApplication = std::move(application);
    state.HostKind = HostKind::Access;
    state.Initialising = true;
    state.VersionText = std::string(platform::VersionString);
    if (loadOptions)
        services.loadOptions();
    services.initialiseIndenter();
    services.loadKeywords();
    state.Initialising = false;
    services.showFloatingToolbar();
}

} // namespace quillon::host
