#pragma once
// SIGINT and SIGTERM as a request to stop. A program that calls
// installInterruptionHandling() at the top of main() is never ended in the middle of
// its work by these signals: the first one sets the interruption flag (and makes the
// wake descriptor readable for an event loop); the long loops see the flag as a cancel,
// the program finishes its stop sequence (transaction, database, settings) and then ends
// by the signal with endByInterruption(). A second signal ends the process at once.
//
// The signals are blocked in the calling thread, and so in every thread started after
// it, and taken by a thread of this module with sigwait(). They never interrupt the
// thread that runs the database engine: a signal handled on that thread leaves the
// embedded Firebird engine unable to detach (its detach then spins for ever). Children
// made with fork() get the signals unblocked again before they run another program.

namespace corvane {

// Installs the handling (once; later calls do nothing). Call it before any other thread
// starts. A signal that is ignored when the program starts stays ignored.
void installInterruptionHandling();

// Puts this module's handlers back for the two signals (and the ignored state of a
// signal ignored at the start), in place of handlers a library installed meanwhile: the
// Firebird client installs its own at its first call and at attachments, which shut
// the engine down under the running work. Does nothing when the handling is not
// installed.
void reassertInterruptionHandlers();

// The signal that asked the program to stop; 0 while none arrived.
int interruptionSignal();
inline bool interruptionRequested()
{
    return interruptionSignal() != 0;
}

// A descriptor that becomes readable once a signal arrived (for a socket notifier);
// -1 when the handling is not installed.
int interruptionWakeDescriptor();

// Ends the process by the signal that arrived, with its default action (so the parent
// sees "killed by SIGINT / SIGTERM"; a shell reports 128 + the signal number). Without
// a signal it exits with status 1.
[[noreturn]] void endByInterruption();

}  // namespace corvane
