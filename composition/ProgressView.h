#pragma once

#include <string>

namespace quillon::composition {

// What a job shows of its progress: the value labels of the progress window. The GUI's progress
// window implements it; headless, a view that shows nothing stands in.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void setProjectLabel(const std::string& text) { (void)text; }
    virtual void setComponentLabel(const std::string& text) { (void)text; }
    virtual void setMemberLabel(const std::string& text) { (void)text; }
    // "3 of 12".
    virtual void setPageLabel(const std::string& text) { (void)text; }
    // A minimised progress window is not updated with pages.
    virtual bool isMinimised() const { return false; }
};

// The page label of a preview window, which shows the page being made or looked at.
class PreviewPageView {
public:
    virtual ~PreviewPageView() = default;
    // Sets the label and repaints the window.
    virtual void setPageLabel(const std::string& text) { (void)text; }
};

} // namespace quillon::composition
