#pragma once
// What the command line prints of data texts reaches a terminal: control characters
// in a data file (a CR, a NUL, an escape sequence) must not move the cursor, clear the
// screen or hide what follows. Tabs and line ends stay: they are the output's own.

#include <QIODevice>
#include <QString>

#include <cstdio>

namespace corvane::cli {

// The text with every control character other than TAB and LF (C0, DEL, C1) replaced
// by '?'.
QString withoutControls(const QString& text);

// A write-only device over a C stream that replaces the control characters of the
// UTF-8 it is given the same way.
class ControlFilterDevice : public QIODevice {
public:
    explicit ControlFilterDevice(FILE* stream);
    ~ControlFilterDevice() override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    FILE* stream_;
    bool pendingC2_ = false;  // the last byte written was 0xC2 (perhaps a C1 control's lead byte)
};

}  // namespace corvane::cli
