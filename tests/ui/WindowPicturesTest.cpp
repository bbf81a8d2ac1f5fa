// A picture of each window, checked to show something and written where the manual takes its
// pictures from (docs/manual/pictures in the build tree), so the manual shows the windows as they
// are.

#include "host/VBEQuillon.h"
#include "host/basCommonRoutines.h"
#include "host/frmWrongVersion.h"
#include "options/clsOptions.h"
#include "tests/support/CorpusSource.h"
#include "tests/ui/BrowserTestSupport.h"
#include "toolbars/frmAbout.h"
#include "ui/AboutDialog.h"
#include "ui/CodePane.h"
#include "ui/CodePreviewWindow.h"
#include "ui/FloatingToolbar.h"
#include "ui/JobWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillon;

namespace {

const QString PictureFolder = QStringLiteral(QUILLON_BINARY_DIR "/docs/manual/pictures");

void keep(const QImage& picture, const char* name) {
    ASSERT_TRUE(quillon::testing::showsSomething(picture)) << name << " is blank";
    QDir().mkpath(PictureFolder);
    ASSERT_TRUE(picture.save(PictureFolder + QLatin1Char('/') + QLatin1String(name)));
}

class WindowPictures : public quillon::testing::BrowserWindowTest {};

TEST_F(WindowPictures, codeBrowserAndCommandBar) {
    start();
    window().resize(1000, 640);
    // A real document where there is one: the manual shows what users see.
    const std::string specs = std::string(QUILLON_CORPUS_DIR) + "/VBA-JSON - Specs.xlsm";
    const bool real = std::filesystem::exists(specs);
    const std::string document = real ? specs : writeWorkbook("Ledger.xls", 30);
    window().openPaths({QString::fromStdString(document)});
    const toolbars::TreeRef shown = real ? toolbars::TreeRef{document, "Modules", "JsonConverter"}
                                         : toolbars::TreeRef{document, "Modules", "Module1"};
    window().projectTree()->setCurrentItem(window().itemOf(shown));
    window().codePane()->setSelection({120, 1, 126, 1});
    QTest::qWait(50);
    keep(window().grab().toImage(), "code-browser.png");
    keep(commandBar().grab().toImage(), "command-bar.png");
}

TEST_F(WindowPictures, previewWindow) {
    ui::installJobWindows();
    start();
    const std::string specs = std::string(QUILLON_CORPUS_DIR) + "/VBA-JSON - Specs.xlsm";
    const bool real = std::filesystem::exists(specs);
    const std::string document = real ? specs : writeWorkbook("Ledger.xls", 60);
    window().openPaths({QString::fromStdString(document)});
    window().projectTree()->setCurrentItem(
        window().itemOf({document, "Modules", real ? "JsonConverter" : "Module1"}));
    options::sharedOptions().PrintWhat = 3; // Current Component
    QTest::mouseClick(button("Preview"), Qt::LeftButton);
    ui::CodePreviewWindow* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = dynamic_cast<ui::CodePreviewWindow*>(top); shown && shown->isVisible())
            preview = shown;
    ASSERT_NE(preview, nullptr);
    preview->resize(900, 700);
    QTest::qWait(50);
    keep(preview->grab().toImage(), "preview.png");
}

TEST_F(WindowPictures, accessFolderWithTheFloatingToolbar) {
    const std::string app = std::string(QUILLON_CORPUS_DIR) + "/access/big_rivers_app/source";
    if (!std::filesystem::is_directory(app))
        GTEST_SKIP() << "no corpus";
    start();
    window().resize(1000, 640);
    window().openPaths({QString::fromStdString(app)});
    window().projectTree()->setCurrentItem(window().itemOf({app, "Modules", "mod_App_Enum"}));
    ui::FloatingToolbar* toolbar = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* shown = dynamic_cast<ui::FloatingToolbar*>(top); shown && shown->isVisible())
            toolbar = shown;
    ASSERT_NE(toolbar, nullptr);
    toolbar->printWhat()->setCurrentIndex(1); // Current Component
    // The toolbar floats over the code, where a user would put it; the picture shows both.
    const QPoint at(window().width() - toolbar->width() - 40, 90);
    toolbar->move(window().geometry().topLeft() + at);
    QTest::qWait(50);
    QImage picture = window().grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(at * picture.devicePixelRatio(), toolbar->grab());
    painter.end();
    keep(picture, "access-folder.png");
}

TEST_F(WindowPictures, aboutWindow) {
    start();
    host::ShowForm(toolbars::aboutWindow());
    QDialog* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmAbout") && widget->isVisible())
            dialog = qobject_cast<QDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Quillon 1.0");
    keep(dialog->grab().toImage(), "about.png");
    toolbars::aboutWindow().cmdOk_Click();
    EXPECT_FALSE(toolbars::aboutWindow().isLoaded());
}

TEST_F(WindowPictures, wrongVersionWindow) {
    host::frmWrongVersion form;
    form.setMessage(host::VBEQuillon::WrongHostMessage);
    QImage picture;
    // The window is modal: look at it, then press its OK button.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        picture = dialog->grab().toImage();
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    host::ShowForm(form);
    keep(picture, "wrong-version.png");
    EXPECT_FALSE(form.isShown());
}

} // namespace
