#pragma once

#include "jobs/ProgressBar.h"
#include "platform/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace quillon::jobs {

// The window shown while the procedure index or the table of contents is made: a message, the
// entry being worked on, a bar and Cancel. It replaces the job's progress window meanwhile.
class frmIndexProgress : public platform::Window {
public:
    inline static const std::string InitialMessage = "Generating an index";

    class View {
    public:
        virtual ~View() = default;
        virtual void setMessage(const std::string& text) = 0;
        virtual void setIndexWord(const std::string& text) = 0;
        virtual void setBar(const ProgressBarState& state) = 0;
        virtual void show(platform::Window* owner) = 0;
        virtual void hide() = 0;
        virtual bool raise() { return true; }
    };
    using ViewFactory = std::function<std::unique_ptr<View>(frmIndexProgress&)>;
    static void setViewFactory(ViewFactory factory);

    frmIndexProgress();

    std::string_view windowName() const override { return "frmIndexProgress"; }
    // Write-only in use: the text of the bold message label.
    void setMessage(std::string_view message) override;
    const std::string& Message() const { return m_message; }
    void setIndexWord(const std::string& text);
    const std::string& IndexWord() const { return m_indexWord; }

    void Show(platform::Window* owner);
    void Hide();
    void showModal(platform::Window* owner) override { Show(owner); }
    bool isShown() const override { return m_shown; }
    bool isLoaded() const { return m_loaded; }
    void unload() override;
    bool bringToForeground() override;

    void cmdAbort_Click();

    ProgressBar pbrIndex;

private:
    void Form_Load();

    std::unique_ptr<View> m_view;
    std::string m_message = InitialMessage;
    std::string m_indexWord;
    bool m_loaded = false;
    bool m_shown = false;
};

// The index progress window of this process, created on first use.
frmIndexProgress& indexProgressWindow();

} // namespace quillon::jobs
