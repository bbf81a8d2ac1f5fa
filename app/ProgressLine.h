#pragma once

#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

namespace quillon::app {

// The progress windows of a job on the command line: one line on standard error naming the
// page, project and component, or the index entry. A terminal sees the line rewritten in place
// a few times a second; a log gets a line every few seconds. Short jobs show nothing.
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
    // The job's window or the index window is hidden: the line is cleared.
    void hidden();

private:
    void update();
    std::string text() const;
    void clear();

    std::ostream& m_stream;
    bool m_terminal;
    bool m_installed = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
    std::string m_project;
    std::string m_component;
    std::string m_page;
    std::string m_indexMessage;
    std::string m_indexWord;
    jobs::ProgressBarState m_indexBar;
    bool m_indexing = false;
    std::size_t m_width = 0; // of the line shown on the terminal
};

} // namespace quillon::app
