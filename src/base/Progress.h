#pragma once
// The progress and cancel interface of long work. The desktop implements it with
// the progress window and the status-bar gauge, the command line with a line on
// stderr; NullProgress does nothing.

#include <QString>

namespace corvane {

class Progress {
public:
    virtual ~Progress() = default;
    // percent 0..100 with a text; percent < 0 resets the gauge (no text).
    virtual void setProgress(int percent, const QString& text) = 0;
    // Polled between items; true once the user asked to stop.
    virtual bool cancelRequested() { return false; }
    // Lets pending window events run.
    virtual void processEvents() {}
};

class NullProgress : public Progress {
public:
    void setProgress(int, const QString&) override {}
};

}  // namespace corvane
