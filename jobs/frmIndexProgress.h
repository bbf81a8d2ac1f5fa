#pragma once

#include "jobs/ProgressBar.h"
#include "platform/Form.h"

#include <string>

namespace quillon::jobs {

// What the index progress window shows.
class IndexProgressWindowView : public platform::FormView {
public:
    virtual void setMessage(const std::string& text) = 0;
    virtual void setIndexWord(const std::string& text) = 0;
    virtual void setBar(const ProgressBarState& state) = 0;
    virtual void setCaption(const std::string& caption) { (void)caption; }
};

// The window shown while the procedure index or the table of contents is made: a message, the
// entry being worked on, a bar and Cancel. It replaces the job's progress window meanwhile.
class frmIndexProgress : public platform::Form<frmIndexProgress, IndexProgressWindowView> {
public:
    inline static const std::string InitialMessage = "Generating an index";

    frmIndexProgress();

    std::string_view windowName() const override { return "frmIndexProgress"; }
    // Write-only in use: the text of the bold message label.
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void setIndexWord(const std::string& text);
    const std::string& IndexWord() const { return m_indexWord; }
    void setCaption(std::string_view caption) override;

    void showModal(platform::Window* owner) override { Show(owner); }
    void unload() override;

    void cmdAbort_Click();

    ProgressBar pbrIndex;

private:
    void Form_Load() override;

    std::string m_message = InitialMessage;
    std::string m_indexWord;
    std::string m_caption;
};

// The index progress window of this process, created on first use.
frmIndexProgress& indexProgressWindow();

} // namespace quillon::jobs
