#pragma once

#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"

#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quillon::app {

// The progress of a job on a terminal: one line on standard error, rewritten in place, naming the
// page, project and component, the index entry, or the file being written, with the time so far.
// It appears once a job has run for a second and is kept fresh by a thread of its own, so a long
// step without news (writing a PDF) still shows the job is alive. Not a terminal: nothing.
class ProgressLine {
public:
    ProgressLine(std::ostream& stream, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Installs views of the progress windows that report here, for as long as this lives.
    void install();

    void setLabel(jobs::frmProgress::Label label, const std::string& text);
    void setIndexMessage(const std::string& text);
    void setIndexWord(const std::string& text);
    void setIndexBar(const jobs::ProgressBarState& state);
    // A step of the program's own, such as writing the page pictures.
    void setStep(const std::string& text);
    // What the line says once the job's window is hidden: the job's last step (writing the
    // PDF) gives no news of its own.
    void setFinalStep(const std::string& text);
    // The job's window or the index window is hidden: the line is cleared.
    void hidden();
    // Writes a message on a line of its own, the progress line cleared before and shown again
    // after it.
    void print(const std::string& message);

private:
    using Clock = std::chrono::steady_clock;

    void changed();
    std::string text() const;
    void draw();
    void erase();
    void tick();

    std::ostream& m_stream;
    const bool m_terminal;
    bool m_installed = false;
    const Clock::time_point m_start;
    Clock::time_point m_drawn;
    // What the line shows; the ticking thread reads it, so it is guarded.
    mutable std::mutex m_mutex;
    std::string m_project;
    std::string m_component;
    std::string m_page;
    std::string m_indexMessage;
    std::string m_indexWord;
    jobs::ProgressBarState m_indexBar;
    std::string m_step;
    std::string m_finalStep;
    enum class Showing { Job, Index, Step } m_showing = Showing::Job;
    std::size_t m_width = 0; // of the line on the terminal; 0 when none is shown
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_ticker;
};

} // namespace quillon::app
