#include "app/ProgressLine.h"

#include <ostream>

namespace quillon::app {
namespace {

// Nothing is shown for a job shorter than this.
constexpr auto QuietStart = std::chrono::seconds(1);
// The line is redrawn at most this often for news, and at least this often to tell the time.
constexpr auto DrawInterval = std::chrono::milliseconds(100);
constexpr auto TickInterval = std::chrono::milliseconds(500);
constexpr std::size_t LineLimit = 78;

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

// Cut to the limit between characters, never inside one.
std::string fitted(std::string line) {
    if (line.size() <= LineLimit)
        return line;
    std::size_t cut = LineLimit;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    line.resize(cut);
    return line;
}

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

ProgressLine::ProgressLine(std::ostream& stream, bool terminal)
    : m_stream(stream)
    , m_terminal(terminal)
    , m_start(Clock::now())
    , m_drawn(m_start) {
    if (m_terminal)
        m_ticker = std::thread([this] { tick(); });
}

ProgressLine::~ProgressLine() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        erase();
    }
    m_wake.notify_all();
    if (m_ticker.joinable())
        m_ticker.join();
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
    {
        const std::lock_guard lock(m_mutex);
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
        m_showing = Showing::Job;
    }
    changed();
}

void ProgressLine::setIndexMessage(const std::string& text) {
    {
        const std::lock_guard lock(m_mutex);
        m_indexMessage = text;
        m_showing = Showing::Index;
    }
    changed();
}

void ProgressLine::setIndexWord(const std::string& text) {
    {
        const std::lock_guard lock(m_mutex);
        m_indexWord = text;
        m_showing = Showing::Index;
    }
    changed();
}

void ProgressLine::setIndexBar(const jobs::ProgressBarState& state) {
    const std::lock_guard lock(m_mutex);
    m_indexBar = state;
}

void ProgressLine::setStep(const std::string& text) {
    {
        const std::lock_guard lock(m_mutex);
        m_step = text;
        m_showing = Showing::Step;
    }
    changed();
}

void ProgressLine::setFinalStep(const std::string& text) {
    const std::lock_guard lock(m_mutex);
    m_finalStep = text;
}

void ProgressLine::hidden() {
    const std::lock_guard lock(m_mutex);
    if (!m_finalStep.empty()) {
        m_step = m_finalStep;
        m_showing = Showing::Step;
        if (m_width > 0)
            draw();
        return;
    }
    erase();
}

void ProgressLine::print(const std::string& message) {
    const std::lock_guard lock(m_mutex);
    const bool shown = m_width > 0;
    erase();
    m_stream << message << std::endl;
    if (shown)
        draw();
}

// Called with the lock not held: news is drawn at once unless the line was drawn just now.
void ProgressLine::changed() {
    if (!m_terminal)
        return;
    const std::lock_guard lock(m_mutex);
    const Clock::time_point now = Clock::now();
    if (now - m_start < QuietStart || now - m_drawn < DrawInterval)
        return;
    draw();
}

std::string ProgressLine::text() const {
    switch (m_showing) {
    case Showing::Index: {
        std::string line = m_indexMessage;
        if (m_indexBar.Visible && m_indexBar.Maximum > 1)
            line += " " + std::to_string(m_indexBar.Value) + " of " +
                    std::to_string(m_indexBar.Maximum - 1);
        return line + (m_indexWord.empty() ? "" : ": " + m_indexWord);
    }
    case Showing::Step:
        return m_step;
    case Showing::Job:
        break;
    }
    // The label reads "page shown of pages made"; while a job runs the pages made tell more.
    const std::size_t of = m_page.find(" of ");
    std::string line = "page " + (m_page.empty()            ? std::string("1")
                                  : of == std::string::npos ? m_page
                                                            : m_page.substr(of + 4));
    if (!m_project.empty())
        line += ": " + m_project + (m_component.empty() ? "" : " / " + m_component);
    return line;
}

// Called with the lock held.
void ProgressLine::draw() {
    const Clock::time_point now = Clock::now();
    m_drawn = now;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - m_start).count();
    const std::string time = " (" + std::to_string(seconds) + " s)";
    std::string line = fitted("quillon: " + text());
    if (line.size() + time.size() > LineLimit)
        line = fitted(line.substr(0, LineLimit - time.size()));
    line += time;
    const std::size_t width = characters(line);
    if (width < m_width)
        line.append(m_width - width, ' ');
    m_stream << '\r' << line << std::flush;
    m_width = width;
}

// Called with the lock held.
void ProgressLine::erase() {
    if (!m_terminal || m_width == 0)
        return;
    m_stream << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
}

void ProgressLine::tick() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, TickInterval);
        if (!m_stop && Clock::now() - m_start >= QuietStart)
            draw();
    }
}

} // namespace quillon::app
