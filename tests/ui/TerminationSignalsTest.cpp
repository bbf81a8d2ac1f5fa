// SIGTERM ends the desktop program's event loop as closing it would, cancelling a running job.
#include "ui/TerminationSignals.h"

#include "host/RunState.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, sigtermEndsTheEventLoopAndCancelsTheJob) {
    quillon::host::resetRunState();
    quillon::host::runState().CurrentOperation = quillon::host::Operation::Printing;
    quillon::ui::quitOnTerminationSignals();

    bool timedOut = false;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    const int result = QCoreApplication::exec();

    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(quillon::host::runState().CancelRequested);
    quillon::host::resetRunState();
}

} // namespace
