#include "platform/UserInterface.h"
#include "platform/EventPump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillon::platform;

TEST(HeadlessUserInterface, answersFromPresetsThenWithTheDefaultButton) {
    HeadlessUserInterface ui(false);
    MessageBoxRequest question{"Replace the file?",         "Quillon", MessageIcon::Question,
                               MessageButtons::YesNoCancel, false,     2};
    ui.presetAnswer(MessageResult::Cancel);
    EXPECT_EQ(ui.messageBox(question), MessageResult::Cancel);
    EXPECT_EQ(ui.messageBox(question), MessageResult::No);
    question.DefaultButton = 1;
    EXPECT_EQ(ui.messageBox(question), MessageResult::Yes);
    ASSERT_EQ(ui.shownMessages().size(), 3u);
    EXPECT_EQ(ui.shownMessages()[0].Text, "Replace the file?");
}

TEST(HeadlessUserInterface, turnsCarriageReturnsIntoLineFeeds) {
    EXPECT_EQ(toTerminalText("a\rb\r\nc\n"), "a\nb\nc\n");
}

TEST(EventPump, runsThePumpAtMostOncePerInterval) {
    int runs = 0;
    setEventPump([&] { ++runs; }, std::chrono::milliseconds(50));
    for (int i = 0; i < 1000; ++i)
        pumpEvents();
    EXPECT_EQ(runs, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pumpEvents();
    EXPECT_EQ(runs, 2);
    pumpEventsNow();
    EXPECT_EQ(runs, 3);
    setEventPump(nullptr);
    pumpEventsNow();
    EXPECT_EQ(runs, 3);
}
