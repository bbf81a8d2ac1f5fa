#pragma once

#include "platform/Error.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quillon::platform {

// What every view of a window can be asked to do. The defaults suit a view with nothing to show,
// so a null view only implements its window's own operations.
class FormView {
public:
    virtual ~FormView() = default;
    // Shows the window modeless, as a child of owner (null: none) so it moves with it.
    virtual void show(Window* owner) { (void)owner; }
    virtual void hide() {}
    // The window goes for good; the view is destroyed right after.
    virtual void close() { hide(); }
    // Raises and activates the window; false when the window system refused.
    virtual bool raise() { return true; }
    virtual bool isActive() const { return false; }
};

// The base of a window of the program (an frm class): the window's state and logic live in the
// frm class and run the same headless and in the GUI; what it shows goes through its view.
//
// A window with a view, in three parts:
//
//     // jobs/frmAbout.h: the view interface, then the window.
//     class AboutWindowView : public platform::FormView {
//     public:
//         virtual void setVersion(const std::string& text) = 0;
//     };
//     class frmAbout : public platform::Form<frmAbout, AboutWindowView> {
//     public:
//         std::string_view windowName() const override { return "frmAbout"; }
//         void showModal(platform::Window*) override { showModalView(); }
//     private:
//         void Form_Load() override;
//     };
//
//     // jobs/frmAbout.cpp: the null view of headless runs and tests, and the load.
//     namespace { class NullView final : public AboutWindowView {
//         void setVersion(const std::string&) override {} }; }
//     void frmAbout::Form_Load() {
//         loadView<NullView>();
//         m_view->setVersion(...);
//     }
//
//     // ui/: a Qt widget implementing AboutWindowView, taking frmAbout& to send the user's
//     // clicks to the window's event handlers; installed once when the GUI starts:
//     frmAbout::useView<ui::AboutDialog>();
//
// A modeless window's showModal calls Show(owner) instead, and its view implements show and
// hide. The view exists from Form_Load until unload: state set before loading stays in the frm
// class, and Form_Load hands it to the view; a window with state of its own overrides unload to
// call Form::unload() and then clear it. The window owns its view, so a Qt view is a widget
// without a parent. Tests install views of their own with setViewFactory.
template <class Self, class ViewType> class Form : public Window {
public:
    using View = ViewType;
    using ViewFactory = std::function<std::unique_ptr<View>(Self&)>;

    // The views of this window class from now on; without a factory, or when it returns null,
    // a window gets its null view.
    static void setViewFactory(ViewFactory factory) { viewFactory() = std::move(factory); }
    // Shorthand for a view class constructed from the window.
    template <class ViewClass> static void useView() {
        setViewFactory([](Self& form) { return std::make_unique<ViewClass>(form); });
    }

    // Modeless: loads the window first, then shows it.
    void Show(Window* owner) {
        if (!m_loaded)
            Form_Load();
        if (!m_view)
            return;
        m_view->show(owner);
        m_shown = true;
    }
    void Hide() {
        if (m_view)
            m_view->hide();
        m_shown = false;
    }

    bool isLoaded() const { return m_loaded; }
    bool isShown() const override { return m_shown; }
    // Closes the view and destroys it. Windows with state of their own clear it after this.
    void unload() override {
        if (m_view)
            m_view->close();
        m_view.reset();
        m_loaded = false;
        m_shown = false;
        markUnloaded();
    }
    bool isForeground() const override { return m_view && m_view->isActive(); }
    bool bringToForeground() override { return m_view ? m_view->raise() : true; }

protected:
    // The window's Form_Load: starts with loadView, then fills the view from the window's state.
    virtual void Form_Load() = 0;

    // The start of every Form_Load: the view from the factory, else a NullView (constructed from
    // the window when it takes one), and the window counts as loaded.
    template <class NullView> void loadView() {
        Self& self = static_cast<Self&>(*this);
        m_view = viewFactory() ? viewFactory()(self) : nullptr;
        if (!m_view) {
            if constexpr (std::is_constructible_v<NullView, Self&>)
                m_view = std::make_unique<NullView>(self);
            else
                m_view = std::make_unique<NullView>();
        }
        m_loaded = true;
        markLoaded();
    }

    // Loads the window when needed and runs its view's exec() until the user closes it; returns
    // what exec returns, or its default when loading failed. Raises error 400 when the window is
    // shown already.
    auto showModalView() {
        using Result = decltype(m_view->exec());
        if (m_shown)
            raiseError(ErrFormAlreadyShown, "Form already displayed; can't show modally");
        if (!m_loaded)
            Form_Load();
        if (!m_view)
            return Result();
        m_shown = true;
        if constexpr (std::is_void_v<Result>) {
            m_view->exec();
            m_shown = false;
        } else {
            Result result = m_view->exec();
            m_shown = false;
            return result;
        }
    }

    // Null before Form_Load and after unload.
    std::unique_ptr<View> m_view;

private:
    static ViewFactory& viewFactory() {
        static ViewFactory factory;
        return factory;
    }

    bool m_loaded = false;
    bool m_shown = false;
};

} // namespace quillon::platform
