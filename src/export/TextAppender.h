#pragma once
// Text composed piece by piece for an export file. The pieces (tags, cell texts,
// blanks, numbers) are gathered in a buffer of the appender and reach the target text
// in blocks: a page of thousands of table cells pays for a few appends to its QString
// rather than one per piece.
//
// While an appender is alive, everything goes through it: the target gets the
// gathered pieces only at flush() and when the appender ends.

#include "base/SjisCodec.h"

#include <QString>
#include <QStringView>

#include <cstring>

namespace corvane {

class TextAppender {
public:
    explicit TextAppender(QString& target) : target_(target) {}
    ~TextAppender() { flush(); }
    TextAppender(const TextAppender&) = delete;
    TextAppender& operator=(const TextAppender&) = delete;

    TextAppender& operator+=(QStringView text)
    {
        const qsizetype n = text.size();
        if (n == 0)
            return *this;  // a null text has no data to copy from
        if (n > kCapacity - size_) {
            flush();
            if (n > kCapacity) {
                target_.append(text);
                return *this;
            }
        }
        std::memcpy(buffer_ + size_, text.utf16(), static_cast<std::size_t>(n) * sizeof(char16_t));
        size_ += n;
        return *this;
    }
    TextAppender& operator+=(const QString& text) { return *this += QStringView(text); }
    TextAppender& operator+=(char16_t c)
    {
        if (size_ == kCapacity)
            flush();
        buffer_[size_++] = c;
        return *this;
    }
    TextAppender& operator+=(QChar c) { return *this += c.unicode(); }

    // count times the character c (nothing for a count of 0 or less).
    void appendRepeated(char16_t c, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i)
            *this += c;
    }
    // A non-negative number in decimal digits, as QString::number writes it.
    void appendNumber(int value)
    {
        if (value < 0) {
            *this += QString::number(value);
            return;
        }
        char16_t digits[12];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0)
            *this += digits[--n];
    }

    // text with blanks before it (inFront) or after it up to width Shift_JIS bytes, as
    // padLeft and padRight make it; a wider text as it is.
    void appendPadded(const QString& text, int width, bool inFront)
    {
        const int missing = width - sjis::width(text);
        if (inFront)
            appendRepeated(u' ', missing);
        *this += text;
        if (!inFront)
            appendRepeated(u' ', missing);
    }

    // Hands the gathered pieces to the target.
    void flush()
    {
        if (size_ > 0) {
            target_.append(QStringView(buffer_, size_));
            size_ = 0;
        }
    }

private:
    static constexpr qsizetype kCapacity = 4096;
    QString& target_;
    qsizetype size_ = 0;
    char16_t buffer_[kCapacity];
};

}  // namespace corvane
