#pragma once

#include "composition/ProgressView.h"
#include "jobs/ProgressBar.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace quillon::jobs {

// The small window shown during every job: which project, component, member and page are being
// printed, a bar for each level, and Cancel. It is the job's progress view, so the page flow's
// status updates reach it while it is loaded.
class frmProgress : public platform::Window, public composition::ProgressView {
public:
    enum class Label { Project, Component, Member, Page };
    enum class Bar { Project, Component, Member };

    class View {
    public:
        virtual ~View() = default;
        virtual void setLabel(Label label, const std::string& text) = 0;
        virtual void setBar(Bar bar, const ProgressBarState& state) = 0;
        // Modeless, as a child of owner (null: no owner), so it moves with it.
        virtual void show(platform::Window* owner) = 0;
        virtual void hide() = 0;
        virtual bool isMinimised() const { return false; }
        virtual bool raise() { return true; }
    };
    using ViewFactory = std::function<std::unique_ptr<View>(frmProgress&)>;
    // The GUI and the command line install theirs; without one nothing is shown.
    static void setViewFactory(ViewFactory factory);

    frmProgress();
    ~frmProgress() override;

    std::string_view windowName() const override { return "frmProgress"; }
    // Shows the window modeless, owned by owner; loads it first.
    void Show(platform::Window* owner);
    void Hide();
    void showModal(platform::Window* owner) override { Show(owner); }
    bool isShown() const override { return m_shown; }
    void unload() override;
    bool bringToForeground() override;

    void cmdAbort_Click();

    // The value labels.
    void setProjectLabel(const std::string& text) override { setLabel(Label::Project, text); }
    void setComponentLabel(const std::string& text) override { setLabel(Label::Component, text); }
    void setMemberLabel(const std::string& text) override { setLabel(Label::Member, text); }
    void setPageLabel(const std::string& text) override { setLabel(Label::Page, text); }
    bool isMinimised() const override { return m_view && m_view->isMinimised(); }
    const std::string& label(Label label) const;

    ProgressBar pbrProject;
    ProgressBar pbrComponent;
    ProgressBar pbrMember;

private:
    void Form_Load();
    void setLabel(Label label, const std::string& text);
    ProgressBar& bar(Bar bar);

    std::unique_ptr<View> m_view;
    std::string m_labels[4];
    bool m_loaded = false;
    bool m_shown = false;
};

// The progress window of this process, created on first use.
frmProgress& progressWindow();

} // namespace quillon::jobs
