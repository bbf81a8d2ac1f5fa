/*
 * Checks the life of a window and its replaceable view, using a sample form. Showing the form
 * loads it, Form_Load obtains a view from the factory or falls back to the null view, and
 * unloading closes the view again. A recording view notes each request in a list shared by its
 * instances, which the tests compare with the expected order. The view factory is static to the
 * form class, so it is reset after each test.
 */
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quillon;
using quillon::platform::Window;

namespace {

class SampleView : public platform::FormView {
public:
    virtual void setText(const std::string& text) = 0;
    virtual int exec() = 0;
};

// A window with a text set before or after loading; Form_Load hands the text to the view.
class frmSample : public platform::Form<frmSample, SampleView> {
public:
    std::string_view windowName() const override { return "frmSample"; }
    void showModal(Window*) override { Answer = showModalView(); }
    void setText(const std::string& text) {
        // Kept in the form as well, because there is no view before loading or after unloading.
        // Form_Load passes the stored text on.
        m_text = text;
        if (m_view)
            m_view->setText(text);
    }
    int Answer = 0;
    int Loads = 0;

private:
    class NullView final : public SampleView {
    public:
        void setText(const std::string&) override {}
        // The answer -1 lets a test see that a modal showing ran on the null view, as the
        // recording view answers 7.
        int exec() override { return -1; }
    };
    void Form_Load() override {
        ++Loads;
        // Must come first: it sets m_view, which the next line uses.
        loadView<NullView>();
        m_view->setText(m_text);
    }
    std::string m_text;
};

// Notes what the window asks of it.
class RecordingView : public SampleView {
public:
    explicit RecordingView(frmSample& form)
        : m_form(form) {}
    void setText(const std::string& text) override { Calls().push_back("text " + text); }
    void show(Window* owner) override { Calls().push_back(owner ? "show owned" : "show"); }
    void hide() override { Calls().push_back("hide"); }
    void close() override { Calls().push_back("close"); }
    bool isActive() const override { return true; }
    // Runs while the form is being shown modally, which makes it the place to try a second
    // showing. The error is caught here so that the first showing can still finish with 7.
    int exec() override {
        Calls().push_back("exec");
        // Showing a modal window again while it is shown is refused.
        try {
            m_form.showModal(nullptr);
        } catch (const Error& e) {
            Calls().push_back("refused " + std::to_string(e.number()));
        }
        return 7;
    }
    // Static, because the view is gone after unloading while the tests still need its record.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }

private:
    frmSample& m_form;
};

bool isLoadedWindow(const Window& window) {
    const std::vector<Window*> loaded = Window::loadedWindows();
    return std::find(loaded.begin(), loaded.end(), &window) != loaded.end();
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingView::Calls().clear(); }
    void TearDown() override { frmSample::setViewFactory({}); }
};

TEST_F(FormTest, headlessTheWindowRunsOnItsNullView) {
    frmSample form;
    EXPECT_FALSE(form.isLoaded());
    form.Show(nullptr);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.isShown());
    EXPECT_TRUE(isLoadedWindow(form));
    EXPECT_FALSE(form.isForeground());
    EXPECT_TRUE(form.bringToForeground());
    // A window already shown cannot be shown modally. It has to be hidden first, as below, and
    // that does not unload it: Loads stays at 1.
    EXPECT_THROW(form.showModal(nullptr), Error);
    form.Hide();
    form.showModal(nullptr);
    EXPECT_EQ(form.Answer, -1);
    EXPECT_EQ(form.Loads, 1);
}

TEST_F(FormTest, theViewLivesFromLoadingToUnloadingAndGetsTheStateSetBefore) {
    frmSample::useView<RecordingView>();
    frmSample form;
    form.setText("early");
    frmSample owner;
    form.Show(nullptr);
    form.Show(&owner);
    form.setText("later");
    form.Hide();
    EXPECT_FALSE(form.isShown());
    EXPECT_TRUE(form.isForeground());
    form.unload();
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(isLoadedWindow(form));
    form.setText("unloaded");
    EXPECT_EQ(form.Loads, 1);
    // The first entry comes from Form_Load, not from the early setText. There is no entry for
    // "unloaded", since the view was gone by then, and no second text entry, so serving as owner
    // does not load the other form.
    EXPECT_EQ(RecordingView::Calls(), (std::vector<std::string>{"text early", "show", "show owned",
                                                                "text later", "hide", "close"}));
}

TEST_F(FormTest, aModalWindowReturnsWhatItsViewAnswersAndRefusesASecondShowing) {
    frmSample::useView<RecordingView>();
    frmSample form;
    form.showModal(nullptr);
    EXPECT_EQ(form.Answer, 7);
    EXPECT_FALSE(form.isShown());
    // The entry "text " is Form_Load handing over a text that was never set. The refusal follows
    // "exec" because it happens inside it.
    EXPECT_EQ(RecordingView::Calls(), (std::vector<std::string>{"text ", "exec", "refused 400"}));
}

TEST_F(FormTest, aFactoryWithoutAViewLeavesTheWindowItsNullView) {
    int asked = 0;
    // An empty pointer from the factory is allowed and makes the form use its null view. The
    // factory is asked once, not again after it declined.
    frmSample::setViewFactory([&](frmSample&) {
        ++asked;
        return std::unique_ptr<SampleView>();
    });
    frmSample form;
    form.showModal(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(form.Answer, -1);
}

} // namespace
