#pragma once
// Fast reading of record fields for the past-performance rows, which are built for
// every runner of every race: numbers parsed from the raw bytes, texts assembled in a
// stack buffer, short codes handed to the decoders without allocating.
//
// Every shortcut gives the same result as the general helpers (sjis::decode,
// ToIntOrZero, Trimmed): digits, signs, blanks and control characters are ASCII, which
// Shift_JIS decodes to itself, and a trail byte of a double-byte character is never
// one of them.

#include "racedata/SjisCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace corvane::bachu {

// ParseInt on the bytes of a field: optional leading blanks, an optional sign, then
// one or more digits and nothing else.
inline bool ParseFieldInt(QByteArrayView b, int* value)
{
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n && b[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (b[i] == '+' || b[i] == '-')) {
        negative = b[i] == '-';
        ++i;
    }
    if (i == n)
        return false;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char c = b[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > qint64(INT_MAX) + 1)
            return false;
    }
    if (!negative && magnitude > INT_MAX)
        return false;
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// ToIntOrZero of the field.
inline int FieldIntOrZero(QByteArrayView b)
{
    int v = 0;
    return ParseFieldInt(b, &v) ? v : 0;
}

inline bool IsAscii(QByteArrayView b)
{
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

inline bool IsBlankField(QByteArrayView b)
{
    for (char c : b) {
        if (c != ' ')
            return false;
    }
    return true;
}

// The field without the blanks and control characters at its ends (Trimmed of the
// decoded field).
inline QByteArrayView TrimmedField(QByteArrayView b)
{
    qsizetype begin = 0, end = b.size();
    // Long fields (comments) are mostly blank padding: skip it eight blanks at a time.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, b.data() + end - 8, sizeof word);
        if (word != kEightBlanks)
            break;
        end -= 8;
    }
    while (end > begin && static_cast<unsigned char>(b[end - 1]) <= 0x20)
        --end;
    while (begin < end && static_cast<unsigned char>(b[begin]) <= 0x20)
        ++begin;
    return b.sliced(begin, end - begin);
}

// A text assembled piece by piece; on the stack up to kInline characters, on the
// heap beyond.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void put(char16_t c)
    {
        reserve(1);
        data_[size_++] = c;
    }
    void put(QChar c) { put(c.unicode()); }
    void putAscii(char c) { put(static_cast<char16_t>(static_cast<unsigned char>(c))); }
    void put(QStringView s)
    {
        reserve(s.size());
        std::memcpy(data_ + size_, s.utf16(), static_cast<std::size_t>(s.size()) * sizeof(char16_t));
        size_ += s.size();
    }
    // The decoded field.
    void putField(QByteArrayView b)
    {
        reserve(b.size());
        if (!IsAscii(b)) {
            size_ += sjis::decodeInto(b, data_ + size_);
            return;
        }
        for (char c : b)
            data_[size_++] = static_cast<char16_t>(c);
    }
    void putTrimmedField(QByteArrayView b) { putField(TrimmedField(b)); }
    void putNumber(int value)
    {
        char digits[12];
        int n = 0;
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            putAscii('-');
        reserve(n);
        while (n > 0)
            data_[size_++] = static_cast<char16_t>(digits[--n]);
    }
    // Tenths of a unit with one decimal: 3 -> "0.3", -12 -> "-1.2", 0 -> "0.0".
    void putTenths(int tenths)
    {
        if (tenths < 0)
            putAscii('-');
        const unsigned magnitude = tenths < 0 ? 0u - static_cast<unsigned>(tenths) : static_cast<unsigned>(tenths);
        putNumber(static_cast<int>(magnitude / 10));
        putAscii('.');
        putAscii(static_cast<char>('0' + magnitude % 10));
    }
    qsizetype size() const { return size_; }
    // Drops the blanks and control characters at the end, back to position from.
    void trimEnd(qsizetype from)
    {
        while (size_ > from && data_[size_ - 1] <= 0x20)
            --size_;
    }
    QString toString() const { return QString(reinterpret_cast<const QChar*>(data_), size_); }
    QStringView view() const { return QStringView(data_, size_); }

private:
    static constexpr qsizetype kInline = 384;

    void reserve(qsizetype more)
    {
        if (size_ + more <= capacity_)
            return;
        const qsizetype capacity = qMax(capacity_ * 2, size_ + more);
        auto bigger = std::make_unique<char16_t[]>(static_cast<std::size_t>(capacity));
        std::memcpy(bigger.get(), data_, static_cast<std::size_t>(size_) * sizeof(char16_t));
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    char16_t inline_[kInline];
    std::unique_ptr<char16_t[]> heap_;
    char16_t* data_ = inline_;
    qsizetype size_ = 0;
    qsizetype capacity_ = kInline;
};

// A short code field as the decoders take it: kept on the stack when it is ASCII.
// Only for decoders that return table texts or new strings, never the code itself.
class CodeText {
public:
    explicit CodeText(QByteArrayView b)
    {
        if (b.size() <= kCapacity && IsAscii(b)) {
            for (qsizetype i = 0; i < b.size(); ++i)
                buffer_[i] = QLatin1Char(b[i]);
            text_ = QString::fromRawData(buffer_, b.size());
        } else {
            text_ = sjis::decode(b);
        }
    }
    CodeText(const CodeText&) = delete;
    CodeText& operator=(const CodeText&) = delete;
    const QString& text() const { return text_; }

private:
    static constexpr qsizetype kCapacity = 8;
    QChar buffer_[kCapacity];
    QString text_;
};

// A code decoder with its texts for the usual codes made once: the empty code, and
// codes of one or two characters that are blanks or digits ("0", "05", " 1", "  ").
// Those come from the decoder itself, so the results are the decoder's; any other
// code goes to the decoder.
class CodeCache {
public:
    using Decoder = QString (*)(const QString&);

    explicit CodeCache(Decoder decoder) : decoder_(decoder)
    {
        for (int k = 0; k < kKeys; ++k) {
            const QByteArray code = codeOfKey(k);
            texts_[static_cast<std::size_t>(k)] = decoder_(CodeText(code).text());
        }
    }
    CodeCache(const CodeCache&) = delete;
    CodeCache& operator=(const CodeCache&) = delete;

    QString operator()(QByteArrayView code) const
    {
        const int k = keyOf(code);
        return k >= 0 ? texts_[static_cast<std::size_t>(k)] : decoder_(CodeText(code).text());
    }
    void putInto(TextBuffer& t, QByteArrayView code) const
    {
        const int k = keyOf(code);
        if (k >= 0)
            t.put(QStringView(texts_[static_cast<std::size_t>(k)]));
        else
            t.put(QStringView(decoder_(CodeText(code).text())));
    }

private:
    static constexpr int kSymbols = 11;  // blank, 0 … 9
    static constexpr int kKeys = 1 + kSymbols + kSymbols * kSymbols;

    static int symbolOf(char c) { return c == ' ' ? 0 : (c >= '0' && c <= '9') ? c - '0' + 1 : -1; }
    static char charOfSymbol(int s) { return s == 0 ? ' ' : static_cast<char>('0' + s - 1); }
    static int keyOf(QByteArrayView code)
    {
        switch (code.size()) {
        case 0:
            return 0;
        case 1: {
            const int a = symbolOf(code[0]);
            return a < 0 ? -1 : 1 + a;
        }
        case 2: {
            const int a = symbolOf(code[0]);
            const int b = symbolOf(code[1]);
            return (a < 0 || b < 0) ? -1 : 1 + kSymbols + kSymbols * a + b;
        }
        default:
            return -1;
        }
    }
    static QByteArray codeOfKey(int k)
    {
        if (k == 0)
            return QByteArray();
        if (k <= kSymbols)
            return QByteArray(1, charOfSymbol(k - 1));
        const int pair = k - 1 - kSymbols;
        const char pairChars[2] = {charOfSymbol(pair / kSymbols), charOfSymbol(pair % kSymbols)};
        return QByteArray(pairChars, 2);
    }

    Decoder decoder_;
    std::array<QString, kKeys> texts_;
};

}  // namespace corvane::bachu
