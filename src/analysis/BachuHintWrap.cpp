#include "analysis/BachuHintWrap.h"

#include "racedata/SjisCodec.h"

#include <QStringView>

namespace corvane {
namespace {

// Lays out one paragraph (a text without line breaks) into out.
class ParagraphWrapper {
public:
    ParagraphWrapper(QString& out, bool& firstLine) : out_(out), firstLine_(firstLine) {}

    void wrap(QStringView p)
    {
        qsizetype i = 0;
        const qsizetype n = p.size();
        while (i < n) {
            const QChar c = p.at(i);
            if (c == u' ') {
                ++i;
                if (afterBreak_)
                    continue;  // no blank at the start of a wrapped line
                if (width_ + 1 > kHintLineBytes) {
                    breakLine();
                    continue;
                }
                line_ += c;
                width_ += 1;
                continue;
            }
            if (sjis::charWidth(c) == 1) {
                qsizetype j = i;
                while (j < n && p.at(j) != u' ' && sjis::charWidth(p.at(j)) == 1)
                    ++j;
                appendWord(p.sliced(i, j - i));
                i = j;
                continue;
            }
            // A double-byte character (with the second half of a surrogate pair).
            qsizetype len = 1;
            if (c.isHighSurrogate() && i + 1 < n && p.at(i + 1).isLowSurrogate())
                len = 2;
            if (width_ + 2 > kHintLineBytes && width_ > 0)
                breakLine();
            append(p.sliced(i, len), 2);
            i += len;
        }
        endLine();
    }

private:
    void appendWord(QStringView word)
    {
        const int w = static_cast<int>(word.size());  // half-width: one byte each
        if (width_ + w <= kHintLineBytes) {
            append(word, w);
            return;
        }
        if (w <= kHintLineBytes) {
            breakLine();
            append(word, w);
            return;
        }
        // Longer than a line: fill the lines character by character.
        for (QChar c : word) {
            if (width_ + 1 > kHintLineBytes)
                breakLine();
            append(QStringView(&c, 1), 1);
        }
    }

    void append(QStringView s, int w)
    {
        line_ += s;
        width_ += w;
        afterBreak_ = false;
    }

    // Ends the line at a wrap point: the blanks it ends with are not shown.
    void breakLine()
    {
        qsizetype end = line_.size();
        while (end > 0 && line_.at(end - 1) == u' ')
            --end;
        line_.truncate(end);
        endLine();
        afterBreak_ = true;
    }

    void endLine()
    {
        if (!firstLine_)
            out_ += QStringLiteral("\r\n");
        out_ += line_;
        firstLine_ = false;
        line_.clear();
        width_ = 0;
    }

    QString& out_;
    bool& firstLine_;
    QString line_;
    int width_ = 0;
    bool afterBreak_ = false;
};

}  // namespace

QString WrapForHint(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8 + 2);
    bool firstLine = true;
    const QStringView all(text);
    qsizetype start = 0;
    const qsizetype n = all.size();
    while (true) {
        qsizetype end = start;
        while (end < n && all.at(end) != u'\r' && all.at(end) != u'\n')
            ++end;
        ParagraphWrapper(out, firstLine).wrap(all.sliced(start, end - start));
        if (end == n)
            break;
        // CR LF, LF or CR: one existing line break.
        start = end + ((all.at(end) == u'\r' && end + 1 < n && all.at(end + 1) == u'\n') ? 2 : 1);
    }
    return out;
}

}  // namespace corvane
