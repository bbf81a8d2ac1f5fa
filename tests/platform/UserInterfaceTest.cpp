/*
 * Checks the user interface that works without a screen, and the event pump with its time limit.
 * HeadlessUserInterface takes its answers from presets in the order given, then falls back on what
 * the request offers, and records the requests it was shown. The pump is shared by the whole
 * process and its lambda refers to a local counter, so the pump tests remove it before they
 * return.
 */
#include "platform/UserInterface.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

using namespace quillon::platform;

TEST(HeadlessUserInterface, answersFromPresetsThenWithTheDefaultButton) {
    HeadlessUserInterface ui(false);
    MessageBoxRequest question{"Replace the file?",         "Quillon", MessageIcon::Question,
                               MessageButtons::YesNoCancel, false,     2};
    ui.presetAnswer(MessageResult::Cancel);
    EXPECT_EQ(ui.messageBox(question), MessageResult::Cancel);
    // The single preset is used up, so the default button decides. Buttons count from 1: number 2
    // of Yes, No, Cancel is No.
    EXPECT_EQ(ui.messageBox(question), MessageResult::No);
    question.DefaultButton = 1;
    EXPECT_EQ(ui.messageBox(question), MessageResult::Yes);
    ASSERT_EQ(ui.shownMessages().size(), 3u);
    EXPECT_EQ(ui.shownMessages()[0].Text, "Replace the file?");
}

TEST(HeadlessUserInterface, turnsCarriageReturnsIntoLineFeeds) {
    // A carriage return with its line feed gives one line break, not two.
    EXPECT_EQ(toTerminalText("a\rb\r\nc\n"), "a\nb\nc\n");
}

TEST(EventPump, runsThePumpAtMostOncePerInterval) {
    int runs = 0;
    setEventPump([&] { ++runs; }, std::chrono::milliseconds(50));
    for (int i = 0; i < 1000; ++i)
        pumpEvents();
    // The first call runs the pump at once, and the other 999 fall within the 50 milliseconds.
    EXPECT_EQ(runs, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pumpEvents();
    EXPECT_EQ(runs, 2);
    // This call does not wait for the interval, which has only just begun again.
    pumpEventsNow();
    EXPECT_EQ(runs, 3);
    setEventPump(nullptr);
    pumpEventsNow();
    EXPECT_EQ(runs, 3);
}

TEST(EventPump, pausesNestAndTheLastOneResumesPumping) {
    int runs = 0;
    // With an interval of 0 no call is held back by time, so the pause alone explains a count of
    // 0.
    setEventPump([&] { ++runs; }, std::chrono::milliseconds(0));
    {
        EventPumpPause outer;
        {
            EventPumpPause inner;
            pumpEventsNow();
        }
        // The inner pause has ended but the outer one still holds. A plain on/off flag would have
        // resumed pumping here.
        pumpEvents();
        pumpEventsNow();
        EXPECT_EQ(runs, 0);
    }
    pumpEventsNow();
    EXPECT_EQ(runs, 1);
    setEventPump(nullptr);
}

TEST(HeadlessUserInterface, printDialogAnswersFromPresetsThenWithWhatItOffers) {
    HeadlessUserInterface ui(false);
    PrintDialogRequest request;
    request.Printers = {"Office", "Basement"};
    request.Printer = "Office";
    request.PageCount = 9;
    request.LastPage = 9;
    request.Copies = 2;
    // Only the printer and first page are set; what the preset leaves out comes from the request.
    PrintSetup setup;
    setup.Printer = "Basement";
    setup.FirstPage = 3;
    ui.presetPrintSetup(setup);
    ui.presetPrintSetup({true, {}, {}, {}, {}});

    const auto chosen = ui.printDialog(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Printer, "Basement");
    EXPECT_EQ(chosen->FirstPage, 3);
    EXPECT_EQ(chosen->LastPage, 9) << "kept from the request";
    EXPECT_EQ(chosen->Copies, 2);
    EXPECT_FALSE(ui.printDialog(request)) << "the second preset cancels";
    const auto offered = ui.printDialog(request);
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->Printer, "Office");
    EXPECT_EQ(offered->FirstPage, 1);
    EXPECT_EQ(ui.shownPrintDialogs().size(), 3u);
}

TEST(HeadlessUserInterface, progressOnATerminalRewritesOneLine) {
    HeadlessUserInterface ui(false);
    std::ostringstream out;
    ui.setProgressOutput(&out, true);
    ui.showProgress("Now Printing Page 9", 9);
    ui.showProgress("Now Printing Page 10", 10);
    // The line feed becomes a blank, giving "Page 11" with 7 characters. The line before had 20,
    // so 13 blanks cover its rest.
    ui.showProgress("Page\n11", 11);
    ui.hideProgress();
    // The second call must add nothing, or the output would end in two line feeds.
    ui.hideProgress();
    EXPECT_EQ(out.str(), "\rNow Printing Page 9"
                         "\rNow Printing Page 10"
                         "\rPage 11" +
                             std::string(13, ' ') + "\n")
        << "blanks cover the longer line before; a line feed in the text would break the line";
}

TEST(HeadlessUserInterface, progressIntoALogWritesEveryTenthPageAndTheLast) {
    HeadlessUserInterface ui(false);
    std::ostringstream out;
    ui.setProgressOutput(&out, false);
    // Page 3 is written as the first one shown, then 10 and 20. Page 23 is held back until
    // hideProgress() reveals it as the last.
    for (int page = 3; page <= 23; ++page)
        ui.showProgress("Page " + std::to_string(page), page);
    ui.hideProgress();
    EXPECT_EQ(out.str(), "Page 3\nPage 10\nPage 20\nPage 23\n");
    out.str("");
    ui.showProgress("Page 1", 1);
    ui.hideProgress();
    EXPECT_EQ(out.str(), "Page 1\n") << "the last page is not written twice";
}
