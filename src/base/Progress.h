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

    // Bulk work that starts on its own inside another step (the store of a new day
    // into the index database while an archive loads) opens a bulk scope around it, so
    // the desktop can show it in the progress window; text is the work's progress text.
    // Scopes do not nest: the work opens one for itself and closes it when it ends.
    virtual void beginBulk(const QString& text) {}
    virtual void endBulk() {}
};

// beginBulk at construction, endBulk at destruction.
class BulkScope {
public:
    BulkScope(Progress& progress, const QString& text) : progress_(progress) { progress_.beginBulk(text); }
    ~BulkScope() { progress_.endBulk(); }
    BulkScope(const BulkScope&) = delete;
    BulkScope& operator=(const BulkScope&) = delete;

private:
    Progress& progress_;
};

class NullProgress : public Progress {
public:
    void setProgress(int, const QString&) override {}
};

}  // namespace corvane
