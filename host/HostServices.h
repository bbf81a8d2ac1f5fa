#pragma once

#include "host/RunState.h"

#include <memory>

namespace quillon::host {

// The command bar the VBE class creates; releasing it removes the bar from the host.
class Toolbar {
public:
    virtual ~Toolbar() = default;
    virtual void CreateCustomToolbar() = 0;
};

// What the two host classes call in the layers above them: options, indenter, keyword table,
// toolbars and selection windows. The app wires the real services; each call does nothing here.
class HostServices {
public:
    virtual ~HostServices() = default;

    virtual void loadOptions() {}
    virtual void initialiseIndenter() {}
    virtual void loadKeywords() {}
    // The registry option "Trace" (Boolean, default false).
    virtual bool readTraceOption() { return false; }
    virtual std::unique_ptr<Toolbar> createToolbar() { return nullptr; }
    virtual platform::Window* customSelectionWindow(HostKind) { return nullptr; }
    // The floating toolbar of the Access host, shown modeless.
    virtual void showFloatingToolbar() {}
    // The Access class ends the whole process when it is released.
    virtual void endProcess() {}
};

} // namespace quillon::host
