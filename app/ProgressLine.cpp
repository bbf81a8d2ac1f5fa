#include "app/ProgressLine.h"

#include <ostream>

namespace quillon::app {
namespace {

using Clock = std::chrono::steady_clock;

// Nothing is shown for a job shorter than this.
constexpr auto QuietStart = std::chrono::milliseconds(700);
constexpr auto TerminalInterval = std::chrono::milliseconds(100);
constexpr auto LogInterval = std::chrono::seconds(3);

class JobView final : public jobs::frmProgress::View {
public:
    explicit JobView(ProgressLine& line)
        : m_line(line) {}
    void setLabel(jobs::frmProgress::Label label, const std::string& text) override {
        m_line.setLabel(label, text);
    }
    void setBar(jobs::frmProgress::Bar, const jobs::ProgressBarState&) override {}
    void show(platform::Window*) override {}
    void hide() override { m_line.hidden(); }

private:
    ProgressLine& m_line;
};

class IndexView final : public jobs::frmIndexProgress::View {
public:
    explicit IndexView(ProgressLine& line)
        : m_line(line) {}
    void setMessage(const std::string& text) override { m_line.setIndexMessage(text); }
    void setIndexWord(const std::string& text) override { m_line.setIndexWord(text); }
    void setBar(const jobs::ProgressBarState& state) override { m_line.setIndexBar(state); }
    void show(platform::Window*) override {}
    void hide() override { m_line.hidden(); }

private:
    ProgressLine& m_line;
};

} // namespace

ProgressLine::ProgressLine(std::ostream& stream, bool terminal)
    : m_stream(stream)
    , m_terminal(terminal)
    , m_start(Clock::now())
    , m_last(m_start) {}

ProgressLine::~ProgressLine() {
    clear();
    if (m_installed) {
        jobs::frmProgress::setViewFactory({});
        jobs::frmIndexProgress::setViewFactory({});
    }
}

void ProgressLine::install() {
    m_installed = true;
    jobs::frmProgress::setViewFactory(
        [this](jobs::frmProgress&) { return std::make_unique<JobView>(*this); });
    jobs::frmIndexProgress::setViewFactory(
        [this](jobs::frmIndexProgress&) { return std::make_unique<IndexView>(*this); });
}

void ProgressLine::setLabel(jobs::frmProgress::Label label, const std::string& text) {
    switch (label) {
    case jobs::frmProgress::Label::Project:
        m_project = text;
        break;
    case jobs::frmProgress::Label::Component:
        m_component = text;
        break;
    case jobs::frmProgress::Label::Member:
        return;
    case jobs::frmProgress::Label::Page:
        m_page = text;
        break;
    }
    m_indexing = false;
    update();
}

void ProgressLine::setIndexMessage(const std::string& text) {
    m_indexMessage = text;
    m_indexing = true;
    update();
}

void ProgressLine::setIndexWord(const std::string& text) {
    m_indexWord = text;
    m_indexing = true;
    update();
}

void ProgressLine::setIndexBar(const jobs::ProgressBarState& state) {
    m_indexBar = state;
}

void ProgressLine::hidden() {
    clear();
}

std::string ProgressLine::text() const {
    if (m_indexing) {
        std::string line = m_indexMessage;
        if (m_indexBar.Visible && m_indexBar.Maximum > 1)
            line += " " + std::to_string(m_indexBar.Value) + " of " +
                    std::to_string(m_indexBar.Maximum - 1);
        return line + (m_indexWord.empty() ? "" : ": " + m_indexWord);
    }
    std::string line = "page " + (m_page.empty() ? std::string("1") : m_page);
    if (!m_project.empty())
        line += ": " + m_project + (m_component.empty() ? "" : " / " + m_component);
    return line;
}

void ProgressLine::update() {
    const Clock::time_point now = Clock::now();
    if (now - m_start < QuietStart || now - m_last < (m_terminal ? TerminalInterval : LogInterval))
        return;
    m_last = now;
    std::string line = "quillon: " + text();
    if (!m_terminal) {
        m_stream << line << std::endl;
        return;
    }
    // A long name is cut, between characters.
    constexpr std::size_t Limit = 78;
    if (line.size() > Limit) {
        std::size_t cut = Limit;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line.resize(cut);
    }
    const std::size_t width = line.size();
    if (width < m_width)
        line.append(m_width - width, ' ');
    m_stream << '\r' << line << std::flush;
    m_width = width;
}

void ProgressLine::clear() {
    if (!m_terminal || m_width == 0)
        return;
    m_stream << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
}

} // namespace quillon::app
