#pragma once

#include "host/HostServices.h"
#include "host/model/VBIDE.h"

#include <memory>

namespace quillon::host {

// The entry class for Word, Excel and PowerPoint hosts.
class VBEQuillon {
public:
    // Creation: stores the custom selection window and creates the toolbar object.
    explicit VBEQuillon(HostServices& services);
    // Termination: unloads every window, removes the command bar, releases the host.
    ~VBEQuillon();
    VBEQuillon(const VBEQuillon&) = delete;
    VBEQuillon& operator=(const VBEQuillon&) = delete;

    // Checks the host (Office 97 Word, Excel or PowerPoint), loads the options, creates the
    // toolbar and prepares the indenter and keyword table.
    void Initialise(std::shared_ptr<model::Application> application);

    // The messages of the host checks.
    static const char* const WrongHostMessage;
    static const char* const WrongVersionMessage;

private:
    HostServices& m_services;
    std::unique_ptr<Toolbar> m_toolbar;
};

// The entry class for Access hosts.
class AccessQuillon {
public:
    explicit AccessQuillon(HostServices& services);
    // Unloads every window, releases Access and ends the process.
    ~AccessQuillon();
    AccessQuillon(const AccessQuillon&) = delete;
    AccessQuillon& operator=(const AccessQuillon&) = delete;

    // No host check and no error trap: a failure reaches the caller.
    void Initialise(std::shared_ptr<model::AccessApplication> application);

private:
    HostServices& m_services;
};

// What Initialise of the Access entry class does after the options are loaded: the trace
// option, the application in the run state as the host, the indenter, the keywords and the
// floating toolbar. A program whose options are loaded already (the desktop program opening an
// Access folder) starts Access with this alone.
void startAccessApplication(HostServices& services,
                            std::shared_ptr<model::AccessApplication> application,
                            bool loadOptions);

// Unloads every loaded window, ignoring errors window by window.
void unloadAllWindows();

} // namespace quillon::host
