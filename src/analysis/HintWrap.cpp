#include "analysis/HintWrap.h"

#include "base/SjisCodec.h"

namespace corvane {
namespace {

// Lays out the paragraphs of one text; every output line is a slice of the text.
class Wrapper {
public:
    Wrapper(QStringView text, QString& out)
        : p_(reinterpret_cast<const QChar*>(text.utf16())), out_(out), widths_(sjis::charWidthTable()) {}

    // One paragraph: the characters [begin, end), without line breaks.
    void paragraph(qsizetype begin, qsizetype end)
    {
        lineStart_ = begin;
        width_ = 0;
        bool afterBreak = false;  // at the start of a wrapped line: blanks are dropped
        qsizetype i = begin;
        while (i < end) {
            const QChar c = p_[i];
            if (c == u' ') {
                if (afterBreak) {
                    lineStart_ = ++i;
                    continue;
                }
                if (width_ + 1 > kHintLineBytes) {
                    endLine(i, true);
                    lineStart_ = ++i;
                    width_ = 0;
                    afterBreak = true;
                    continue;
                }
                ++width_;
                ++i;
                continue;
            }
            afterBreak = false;
            if (widths_[c.unicode()] == 1) {
                // A word: half-width characters up to the next blank.
                qsizetype j = i;
                while (j < end && p_[j] != u' ' && widths_[p_[j].unicode()] == 1)
                    ++j;
                const int w = static_cast<int>(j - i);
                if (width_ + w <= kHintLineBytes) {
                    width_ += w;
                } else if (w <= kHintLineBytes) {
                    newLineAt(i);
                    width_ = w;
                } else {
                    // Longer than a line: cut between characters.
                    for (qsizetype k = i; k < j; ++k) {
                        if (width_ + 1 > kHintLineBytes)
                            newLineAt(k);
                        ++width_;
                    }
                }
                i = j;
                continue;
            }
            // A double-byte character (with the second half of a surrogate pair).
            const qsizetype len = (c.isHighSurrogate() && i + 1 < end && p_[i + 1].isLowSurrogate()) ? 2 : 1;
            if (width_ + 2 > kHintLineBytes && width_ > 0)
                newLineAt(i);
            width_ += 2;
            i += len;
        }
        endLine(end, false);
    }

private:
    // Ends the current line before position i (blanks at its end are not shown).
    void newLineAt(qsizetype i)
    {
        endLine(i, true);
        lineStart_ = i;
        width_ = 0;
    }

    void endLine(qsizetype end, bool dropTrailingBlanks)
    {
        if (dropTrailingBlanks) {
            while (end > lineStart_ && p_[end - 1] == u' ')
                --end;
        }
        if (!first_)
            out_ += QLatin1String("\r\n");
        out_.append(p_ + lineStart_, end - lineStart_);
        first_ = false;
    }

    const QChar* p_;
    QString& out_;
    const std::uint8_t* widths_;  // sjis::charWidth of every code unit
    bool first_ = true;
    qsizetype lineStart_ = 0;
    int width_ = 0;
};

}  // namespace

QString wrapForHint(const QString& text)
{
    QString out;
    appendWrappedForHint(out, text);
    return out;
}

void appendWrappedForHint(QString& out, QStringView text)
{
    const qsizetype needed = out.size() + text.size() + text.size() / 8 + 2;  // a line break every 16 characters
    if (out.capacity() < needed)
        out.reserve(needed);
    Wrapper wrapper(text, out);
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        wrapper.paragraph(start, end);
        if (end == n)
            break;
        // CR LF, LF or CR: one existing line break.
        start = end + ((text.at(end) == u'\r' && end + 1 < n && text.at(end + 1) == u'\n') ? 2 : 1);
    }
}

}  // namespace corvane
