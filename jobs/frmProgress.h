#pragma once

#include "composition/ProgressView.h"
#include "jobs/ProgressBar.h"
#include "jobs/WindowGeometry.h"
#include "platform/Form.h"

#include <string>

namespace quillon::jobs {

// What the progress window shows.
class ProgressWindowView : public platform::FormView {
public:
    enum class Label { Project, Component, Member, Page };
    enum class Bar { Project, Component, Member };

    virtual void setLabel(Label label, const std::string& text) = 0;
    virtual void setBar(Bar bar, const ProgressBarState& state) = 0;
    virtual bool isMinimised() const { return false; }
    virtual void setCaption(const std::string& caption) { (void)caption; }
    // Centres the window over that part of its owner's inside.
    virtual void centreOver(const TwipsRect& area) { (void)area; }
};

// The small window shown during every job: which project, component, member and page are being
// printed, a bar for each level, and Cancel. It is the job's progress view, so the page flow's
// status updates reach it while it is loaded.
class frmProgress : public platform::Form<frmProgress, ProgressWindowView>,
                    public composition::ProgressView {
public:
    using Label = View::Label;
    using Bar = View::Bar;

    frmProgress();
    ~frmProgress() override;

    std::string_view windowName() const override { return "frmProgress"; }
    void showModal(platform::Window* owner) override { Show(owner); }
    void unload() override;

    void cmdAbort_Click();

    // The value labels.
    void setProjectLabel(const std::string& text) override { setLabel(Label::Project, text); }
    void setComponentLabel(const std::string& text) override { setLabel(Label::Component, text); }
    void setMemberLabel(const std::string& text) override { setLabel(Label::Member, text); }
    void setPageLabel(const std::string& text) override { setLabel(Label::Page, text); }
    bool isMinimised() const override { return m_view && m_view->isMinimised(); }
    const std::string& label(Label label) const;
    void setCaption(std::string_view caption) override;
    // Keeps the window centred over that part of its owner (the preview window's surface).
    void centreOver(const TwipsRect& area);
    const TwipsRect& centredOver() const { return m_centreArea; }

    ProgressBar pbrProject;
    ProgressBar pbrComponent;
    ProgressBar pbrMember;

private:
    void Form_Load() override;
    void setLabel(Label label, const std::string& text);

    std::string m_labels[4];
    std::string m_caption;
    TwipsRect m_centreArea;
};

// The progress window of this process, created on first use.
frmProgress& progressWindow();

} // namespace quillon::jobs
