// The preview window: the largest project of the corpus previewed in the window against the same
// job without windows (the layout `quillon preview` makes), how soon the window shows its first
// page, and paging and zooming through a preview of more than a thousand pages.
#include "jobs/vbe/frmVBEcodePreview.h"
#include "tests/support/WindowedJob.h"
#include "ui/CodePreviewWindow.h"
#include "ui/SurfacePreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace quillon;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* Document = "XLToolboxLegacyAddin.xlam";
// With it, the pages to page through.
const std::vector<std::string> LongDocuments = {Document, "InstrumentaPowerpointToolbar.pptm",
                                                "Word-template.dotm", "VBA-Web - Specs.xlsm"};
// A window of a common laptop's screen.
constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 900;

std::unique_ptr<testing::WindowedJob> loadedJob(benchmark::State& state, bool windows,
                                                const std::vector<std::string>& documents = {
                                                    Document}) {
    std::vector<std::string> files;
    for (const std::string& document : documents)
        files.push_back(testing::corpusFile(document));
    if (std::count(files.begin(), files.end(), std::string()) > 0) {
        state.SkipWithError("the corpus documents are missing");
        return nullptr;
    }
    auto job = std::make_unique<testing::WindowedJob>(windows);
    std::string error;
    if (!job->load(files, &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return job;
}

// Notes when the preview first paints a finished first page.
class FirstPageProbe : public QObject {
public:
    explicit FirstPageProbe(const surface::PrintSurface& surface)
        : m_surface(surface)
        , m_start(Clock::now()) {
        qApp->installEventFilter(this);
    }
    ~FirstPageProbe() override { qApp->removeEventFilter(this); }

    double milliseconds() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_shown == 0 && event->type() == QEvent::Paint && m_surface.PageCount() >= 2 &&
            dynamic_cast<ui::SurfacePreview*>(watched->parent()))
            m_shown = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        return false;
    }

private:
    const surface::PrintSurface& m_surface;
    Clock::time_point m_start;
    double m_shown = 0;
};

// The whole project previewed: in the window (1) or without windows (0).
void BM_PreviewJob(benchmark::State& state) {
    const bool windows = state.range(0) == 1;
    int pages = 0;
    double firstPage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto job = loadedJob(state, windows);
        if (!job)
            return;
        const auto probe =
            windows ? std::make_unique<FirstPageProbe>(job->form().VSPrinter()) : nullptr;
        state.ResumeTiming();
        if (job->preview(jobs::PrintWhatCode::AllProjects) != jobs::JobOutcome::Completed)
            state.SkipWithError("the job did not complete");
        state.PauseTiming();
        pages = job->form().VSPrinter().PageCount();
        if (probe)
            firstPage = std::max(firstPage, probe->milliseconds());
        job.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    if (windows)
        state.counters["first_page_ms"] = firstPage;
    state.SetLabel(windows ? "in the window" : "headless layout");
}

// A preview in the window at 100%, in Percentage mode, large as on a laptop.
std::unique_ptr<testing::WindowedJob> previewed(benchmark::State& state) {
    auto job = loadedJob(state, true, LongDocuments);
    if (!job)
        return nullptr;
    if (job->preview(jobs::PrintWhatCode::AllProjects) != jobs::JobOutcome::Completed) {
        state.SkipWithError("the job did not complete");
        return nullptr;
    }
    jobs::frmVBEcodePreview& form = job->form();
    form.cmbZoomMode.setCurrentIndex(0);
    form.cmbZoomMode_Click();
    form.cmbZoom.setCurrentIndex(0); // 100%
    form.cmbZoom_Click();
    job->window()->resize(WindowWidth, WindowHeight);
    QApplication::processEvents();
    return job;
}

void paintNow(testing::WindowedJob& job) {
    job.window()->surfacePreview()->viewport()->repaint();
}

// Times of single steps, in milliseconds: each one's time is the iteration's, and the median,
// the 95th percentile and the slowest go to the counters, since the first steps at a zoom pay for
// rasterising the fonts' glyphs at that size.
class StepTimes {
public:
    template <class Step> void time(benchmark::State& state, Step step) {
        const Clock::time_point start = Clock::now();
        step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        m_milliseconds.push_back(seconds * 1000);
    }
    void report(benchmark::State& state) {
        if (m_milliseconds.empty())
            return;
        std::sort(m_milliseconds.begin(), m_milliseconds.end());
        const auto at = [&](double share) {
            return m_milliseconds[static_cast<std::size_t>(share * (m_milliseconds.size() - 1))];
        };
        state.counters["p50_ms"] = at(0.5);
        state.counters["p95_ms"] = at(0.95);
        state.counters["max_ms"] = m_milliseconds.back();
    }

private:
    std::vector<double> m_milliseconds;
};

// The next page button, on pages never shown before, until the window shows the page.
void BM_PageTurn(benchmark::State& state) {
    auto job = previewed(state);
    if (!job)
        return;
    jobs::frmVBEcodePreview& form = job->form();
    const int pages = form.VSPrinter().PageCount();
    StepTimes times;
    for (auto _ : state) {
        if (form.VSPrinter().PreviewPage() == pages)
            form.cmdPage_Click(0);
        times.time(state, [&] {
            form.cmdPage_Click(2);
            paintNow(*job);
        });
    }
    times.report(state);
    state.counters["pages"] = pages;
}

// A percentage chosen in the zoom list, on a page not shown before, until the window shows it.
void BM_ZoomChange(benchmark::State& state) {
    auto job = previewed(state);
    if (!job)
        return;
    jobs::frmVBEcodePreview& form = job->form();
    const int pages = form.VSPrinter().PageCount();
    int entry = 0;
    StepTimes times;
    for (auto _ : state) {
        form.cmdPage_Click(form.VSPrinter().PreviewPage() == pages ? 0 : 2);
        paintNow(*job);
        entry = entry == 0 ? 1 : 0; // 100% and 95%
        times.time(state, [&] {
            form.cmbZoom.setCurrentIndex(entry);
            form.cmbZoom_Click();
            paintNow(*job);
        });
    }
    times.report(state);
    state.counters["pages"] = pages;
}

// A screenful of thumbnails on with Page Down: only the thumbnails in view are rendered.
void BM_ThumbnailsPageDown(benchmark::State& state) {
    auto job = previewed(state);
    if (!job)
        return;
    jobs::frmVBEcodePreview& form = job->form();
    form.cmbZoomMode.setCurrentIndex(static_cast<int>(surface::ZoomFit::Thumbnails));
    form.cmbZoomMode_Click();
    ui::SurfacePreview& preview = *job->window()->surfacePreview();
    paintNow(*job);
    const int pages = form.VSPrinter().PageCount();
    const int before = preview.pagesRendered();
    long turns = 0;
    StepTimes times;
    for (auto _ : state) {
        if (form.VSPrinter().PreviewPage() + preview.visiblePages().size() > std::size_t(pages)) {
            form.cmdPage_Click(0);
            paintNow(*job);
        }
        times.time(state, [&] {
            QTest::keyClick(&preview, Qt::Key_PageDown);
            paintNow(*job);
        });
        ++turns;
    }
    times.report(state);
    state.counters["pages"] = pages;
    state.counters["in_view"] = static_cast<double>(preview.visiblePages().size());
    state.counters["rendered_per_turn"] =
        turns > 0 ? static_cast<double>(preview.pagesRendered() - before) / turns : 0;
}

} // namespace

BENCHMARK(BM_PreviewJob)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("window")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PageTurn)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomChange)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbnailsPageDown)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
