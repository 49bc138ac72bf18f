#include "base/Interruption.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace corvane {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Read by the handler and the waiting thread: lock-free atomics only.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> caught{0};
std::atomic<bool> installed{false};
int wakePipe[2] = {-1, -1};
sigset_t handled;  // the signals taken (those not ignored at start); written once before use

// The default action of sig, now, from whichever thread.
[[noreturn]] void endBySignalNow(int sig)
{
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(sig);
    _exit(128 + sig);
}

// Async-signal-safe: the first signal is noted and wakes the event loop, a second one
// ends the process.
void note(int sig)
{
    int none = 0;
    if (!caught.compare_exchange_strong(none, sig))
        endBySignalNow(sig);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
}

void onSignal(int sig)
{
    const int saved = errno;
    note(sig);
    errno = saved;
}

// Ours for the signals taken; a signal ignored at the start is ignored again (a
// library's handler must not bring it back).
void setHandlers()
{
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        action.sa_handler = sigismember(&handled, sig) == 1 ? onSignal : SIG_IGN;
        sigaction(sig, &action, nullptr);
    }
}

void waitForSignals()
{
    for (;;) {
        int sig = 0;
        if (sigwait(&handled, &sig) == 0)
            note(sig);
    }
}

// In a child made with fork(): the program it runs gets the signals as usual.
void unblockInChild()
{
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
}

}  // namespace

void installInterruptionHandling()
{
    if (installed.exchange(true))
        return;
    sigemptyset(&handled);
    for (int sig : kSignals) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&handled, sig);
    }
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    setHandlers();
    pthread_atfork(nullptr, nullptr, unblockInChild);
    std::thread(waitForSignals).detach();
}

void reassertInterruptionHandlers()
{
    if (installed.load())
        setHandlers();
}

int interruptionSignal()
{
    return caught.load();
}

int interruptionWakeDescriptor()
{
    return installed.load() ? wakePipe[0] : -1;
}

void endByInterruption()
{
    const int sig = caught.load();
    if (sig == 0)
        std::exit(1);
    endBySignalNow(sig);
}

}  // namespace corvane
