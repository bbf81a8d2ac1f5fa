#include "platform/Window.h"

#include <algorithm>

namespace quillon::platform {
namespace {

std::vector<Window*>& loaded() {
    // Never destroyed: windows held in statics unregister during exit.
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

} // namespace

Window::~Window() {
    markUnloaded();
}

std::vector<Window*> Window::loadedWindows() {
    return loaded();
}

void Window::markLoaded() {
    if (std::find(loaded().begin(), loaded().end(), this) == loaded().end())
        loaded().push_back(this);
}

void Window::markUnloaded() {
    std::erase(loaded(), this);
}

void Window::setCaption(std::string_view) {}
void Window::setIcon(const Picture&) {}
void Window::setPicture(const Picture&) {}
void Window::setMessage(std::string_view) {}
bool Window::isShown() const {
    return false;
}
void Window::unload() {
    markUnloaded();
}
bool Window::isForeground() const {
    return false;
}
bool Window::bringToForeground() {
    return true;
}

} // namespace quillon::platform
