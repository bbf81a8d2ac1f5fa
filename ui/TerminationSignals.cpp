/*
 * Turns a termination signal into an ordinary quit by way of a pipe. The handler writes the
 * signal's number to it, and a notifier on the read end wakes the event loop, which requests
 * cancellation of a running operation and then quits.
 */
#include "ui/TerminationSignals.h"

#include "host/RunState.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quillon::ui {
namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop: a handler may do little more than write(2).
int wakeFds[2] = {-1, -1};
volatile std::sig_atomic_t quitting = 0;

extern "C" void onTerminationSignal(int number) {
    if (quitting) {
        // Signal stays blocked while its handler runs, so the raised one takes the default action
        // on return.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    quitting = 1;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(wakeFds[1], &byte, 1);
}

void quitFromTheEventLoop() {
    unsigned char byte = 0;
    // Empties the pipe; being non-blocking, the read fails once nothing is left instead of hanging
    // the loop.
    while (::read(wakeFds[0], &byte, 1) > 0) {
    }
    if (host::runState().CurrentOperation != host::Operation::Idle)
        host::runState().CancelRequested = true;
    QCoreApplication::quit();
}

} // namespace

void quitOnTerminationSignals() {
    if (wakeFds[0] >= 0 || ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &quitFromTheEventLoop);
    // Handlers go in last, when the pipe they write to exists.
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals)
        ::sigaction(number, &action, nullptr);
}

} // namespace quillon::ui
