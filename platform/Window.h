#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon::platform {

// A picture for a window or a control: a resource of the program or a file.
struct Picture {
    int ResourceId = 0;
    std::string Path;

    bool isEmpty() const { return ResourceId == 0 && Path.empty(); }
};

// One of the program's windows. The frm classes hold the window's state and logic and derive from
// this through Form (platform/Form.h); what they show goes through their view (Qt widgets, or a
// null view when headless).
class Window {
public:
    virtual ~Window();

    // The window's fixed name, such as "frmWrongVersion".
    virtual std::string_view windowName() const = 0;

    virtual void setCaption(std::string_view caption);
    virtual void setIcon(const Picture& icon);
    virtual void setPicture(const Picture& picture);
    // Windows with a Message property show the text; others ignore it.
    virtual void setMessage(std::string_view message);

    // Shows the window modally, above the owner when one is given. Raises error 400 when the
    // window is already shown.
    virtual void showModal(Window* owner) = 0;
    virtual bool isShown() const;
    // Closes the window and forgets its state.
    virtual void unload();

    virtual bool isForeground() const;
    // Raises and activates the window; false when the window system refused.
    virtual bool bringToForeground();

    // The windows loaded now, oldest first, so termination can unload every one.
    static std::vector<Window*> loadedWindows();

protected:
    // A window is loaded from its first showing until it is unloaded or destroyed.
    void markLoaded();
    void markUnloaded();
};

} // namespace quillon::platform
