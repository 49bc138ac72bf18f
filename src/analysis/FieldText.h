#pragma once
// Fast reading of record fields for the evaluation and the past-performance rows,
// which read a few dozen fields of every runner of every race: numbers parsed from
// the raw bytes, texts assembled in a stack buffer, short codes handed to the
// decoders without allocating, and the decoders' texts for the usual codes made once.
//
// Every shortcut gives the same result as the general helpers (sjis::decode,
// toIntOrZero, Trimmed): digits, signs, blanks and control characters are ASCII, which
// Shift_JIS decodes to itself, and a trail byte of a double-byte character is never
// one of them.

#include "base/SjisCodec.h"
#include "racedata/Records.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace corvane::fieldtext {

// --- fields -------------------------------------------------------------------------

// The fields of a record line, or of a block of one, by 1-based position (from 1 on)
// and length (a layout::Field), exactly as sjis::field cuts them from the line
// (shorter or empty past its end); a field the line holds whole is taken without
// further checks.
class FieldReader {
public:
    // offset: the bytes of the line before position 1 (0 for a whole record).
    explicit FieldReader(QByteArrayView line, qsizetype offset = 0)
    {
        if (offset >= 0 && offset < line.size()) {
            data_ = line.data() + offset;
            available_ = line.size() - offset;
        }
    }
    Q_ALWAYS_INLINE QByteArrayView raw(int pos, int len) const
    {
        if (pos > 0 && len > 0 && pos - 1 + len <= available_)
            return QByteArrayView(data_ + pos - 1, len);
        return cut(pos, len);
    }
    Q_ALWAYS_INLINE QByteArrayView raw(layout::Field f) const { return raw(f.pos, f.len); }

private:
    QByteArrayView cut(int pos, int len) const
    {
        const qsizetype start = pos - 1;
        if (start < 0 || len <= 0 || start >= available_)
            return {};
        return QByteArrayView(data_ + start, qMin<qsizetype>(len, available_ - start));
    }

    const char* data_ = nullptr;
    qsizetype available_ = 0;
};

// --- numbers ------------------------------------------------------------------------

// parseInt on the bytes of a field: optional leading blanks, an optional sign, then
// one or more digits and nothing else.
inline bool parseFieldInt(QByteArrayView b, int* value)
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

// fieldIntOrZero of any field.
Q_NEVER_INLINE inline int parsedFieldIntOrZero(QByteArrayView b)
{
    int v = 0;
    return parseFieldInt(b, &v) ? v : 0;
}

// toIntOrZero of the field (the forgiving integer: leading blanks, an optional sign,
// then digits only; anything else, an empty field and trailing blanks included, is 0).
Q_ALWAYS_INLINE int fieldIntOrZero(QByteArrayView b)
{
    const qsizetype n = b.size();
    if (n > 0 && n <= 9) {  // the usual field: digits only, which cannot overflow
        int v = 0;
        qsizetype i = 0;
        for (; i < n; ++i) {
            const unsigned digit = static_cast<unsigned char>(b[i]) - unsigned('0');
            if (digit > 9)
                break;
            v = v * 10 + static_cast<int>(digit);
        }
        if (i == n)
            return v;
    }
    return parsedFieldIntOrZero(b);
}

// Value of a field of exactly len ASCII digits, or -1.
inline int digits(QByteArrayView b, qsizetype len)
{
    if (b.size() != len)
        return -1;
    int value = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// True when the field is the one byte c.
inline bool isByte(QByteArrayView b, char c)
{
    return b.size() == 1 && b[0] == c;
}

// --- bytes ----------------------------------------------------------------------------

inline bool isAscii(QByteArrayView b)
{
    for (char c : b) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

Q_ALWAYS_INLINE bool isBlankField(QByteArrayView b)
{
    for (char c : b) {
        if (c != ' ')
            return false;
    }
    return true;
}

// The field without the blanks and control characters at its ends (Trimmed of the
// decoded field).
inline QByteArrayView trimmedField(QByteArrayView b)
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

// --- texts ----------------------------------------------------------------------------

// A text assembled piece by piece; on the stack up to kInline characters, on the
// heap beyond. The small pieces are written inline: a row is some hundred of them.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    Q_ALWAYS_INLINE void put(char16_t c)
    {
        reserve(1);
        data_[size_++] = c;
    }
    Q_ALWAYS_INLINE void put(QChar c) { put(c.unicode()); }
    Q_ALWAYS_INLINE void putAscii(char c) { put(static_cast<char16_t>(static_cast<unsigned char>(c))); }
    Q_ALWAYS_INLINE void put(const char16_t* chars, qsizetype n)
    {
        reserve(n);
        for (qsizetype i = 0; i < n; ++i)  // short pieces: a code's text, a unit, a passing order
            data_[size_ + i] = chars[i];
        size_ += n;
    }
    Q_ALWAYS_INLINE void put(QStringView s) { put(s.utf16(), s.size()); }
    // The decoded field.
    Q_ALWAYS_INLINE void putField(QByteArrayView b)
    {
        const qsizetype n = b.size();
        reserve(n);
        const char* p = b.data();
        qsizetype i = 0;
        for (; i < n && static_cast<unsigned char>(p[i]) < 0x80; ++i)
            data_[size_ + i] = static_cast<char16_t>(p[i]);
        size_ += i;
        if (i < n)  // from the first double-byte character on, the codec decodes
            putDecoded(b.sliced(i));
    }
    Q_ALWAYS_INLINE void putTrimmedField(QByteArrayView b) { putField(trimmedField(b)); }
    Q_ALWAYS_INLINE void putNumber(int value)
    {
        if (static_cast<unsigned>(value) < 100u) {  // most numbers of a record: one or two digits
            reserve(2);
            if (value >= 10)
                data_[size_++] = static_cast<char16_t>('0' + value / 10);
            data_[size_++] = static_cast<char16_t>('0' + value % 10);
            return;
        }
        putLargeNumber(value);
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
    // Blanks up to count.
    void putBlanks(int count)
    {
        if (count <= 0)
            return;
        reserve(count);
        for (int i = 0; i < count; ++i)
            data_[size_++] = u' ';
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

    Q_ALWAYS_INLINE void reserve(qsizetype more)
    {
        if (size_ + more > capacity_)
            grow(more);
    }
    Q_NEVER_INLINE void grow(qsizetype more)
    {
        const qsizetype capacity = qMax(capacity_ * 2, size_ + more);
        auto bigger = std::make_unique<char16_t[]>(static_cast<std::size_t>(capacity));
        std::memcpy(bigger.get(), data_, static_cast<std::size_t>(size_) * sizeof(char16_t));
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = capacity;
    }
    // The rest of a field from a byte that is not ASCII (room reserved).
    Q_NEVER_INLINE void putDecoded(QByteArrayView b) { size_ += sjis::decodeInto(b, data_ + size_); }
    Q_NEVER_INLINE void putLargeNumber(int value)
    {
        if (value >= 100 && value < 10000) {  // a distance, a weight, a time in tenths
            reserve(4);
            if (value >= 1000)
                data_[size_++] = static_cast<char16_t>('0' + value / 1000);
            data_[size_++] = static_cast<char16_t>('0' + value / 100 % 10);
            data_[size_++] = static_cast<char16_t>('0' + value / 10 % 10);
            data_[size_++] = static_cast<char16_t>('0' + value % 10);
            return;
        }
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

    char16_t inline_[kInline];
    std::unique_ptr<char16_t[]> heap_;
    char16_t* data_ = inline_;
    qsizetype size_ = 0;
    qsizetype capacity_ = kInline;
};

// Texts made once and kept while their owner lives (a table of texts made once), whose
// copies need no reference count: the characters stay in the owner, followed by a '\0'
// as in any QString, and each QString only points at them (QString::fromRawData).
// Evaluating a race copies such texts dozens of times a runner; each copy is then a
// plain copy, without an atomic count up and down.
class PermanentTexts {
public:
    QString keep(const QString& text)
    {
        if (text.isEmpty())
            return text;
        const std::u16string& kept = store_.emplace_back(reinterpret_cast<const char16_t*>(text.constData()),
                                                         static_cast<std::size_t>(text.size()));
        return QString::fromRawData(reinterpret_cast<const QChar*>(kept.data()), text.size());
    }

private:
    std::deque<std::u16string> store_;  // a deque: what it holds never moves
};

// A short code field as the decoders take it: kept on the stack when it is ASCII,
// decoded otherwise. The decoders compare their codes as whole strings, so the text
// decides as sjis::decode of the field would. Only for decoders that return table
// texts or new strings, never the code itself.
class CodeText {
public:
    explicit CodeText(QByteArrayView b)
    {
        if (b.size() <= kCapacity && isAscii(b)) {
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

    static constexpr int kSymbols = 11;  // blank, 0 … 9
    static constexpr int kKeys = 1 + kSymbols + kSymbols * kSymbols;

    explicit CodeCache(Decoder decoder) : decoder_(decoder)
    {
        for (int k = 0; k < kKeys; ++k) {
            Entry& e = entries_[static_cast<std::size_t>(k)];
            e.text = decoder_(CodeText(codeOfKey(k)).text());
            e.width = sjis::width(e.text);
            e.shortLength = e.text.size() <= kShortText ? static_cast<int>(e.text.size()) : -1;
            for (int i = 0; i < e.shortLength; ++i)
                e.chars[i] = e.text.at(i).unicode();
        }
    }
    CodeCache(const CodeCache&) = delete;
    CodeCache& operator=(const CodeCache&) = delete;

    QString operator()(QByteArrayView code) const
    {
        const int k = keyOf(code);
        return k >= 0 ? entries_[static_cast<std::size_t>(k)].text : decoder_(CodeText(code).text());
    }
    Q_ALWAYS_INLINE void putInto(TextBuffer& t, QByteArrayView code) const
    {
        const int k = keyOf(code);
        if (k < 0) {
            putDecoded(t, code);
            return;
        }
        const Entry& e = entries_[static_cast<std::size_t>(k)];
        if (e.shortLength >= 0)
            t.put(e.chars, e.shortLength);
        else
            t.put(QStringView(e.text));
    }
    // As putInto; returns the text's width in Shift_JIS bytes.
    int putIntoWithWidth(TextBuffer& t, QByteArrayView code) const
    {
        const int k = keyOf(code);
        if (k < 0) {
            const QString text = decoder_(CodeText(code).text());
            t.put(QStringView(text));
            return sjis::width(text);
        }
        const Entry& e = entries_[static_cast<std::size_t>(k)];
        if (e.shortLength >= 0)
            t.put(e.chars, e.shortLength);
        else
            t.put(QStringView(e.text));
        return e.width;
    }

    // The key of a usual code, -1 for any other.
    Q_ALWAYS_INLINE static int keyOf(QByteArrayView code)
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

private:
    Q_NEVER_INLINE void putDecoded(TextBuffer& t, QByteArrayView code) const
    {
        t.put(QStringView(decoder_(CodeText(code).text())));
    }

    static constexpr int kShortText = 8;
    struct Entry {
        QString text;
        int width = 0;         // Shift_JIS bytes
        int shortLength = -1;  // the length when the text is in chars, -1 otherwise
        char16_t chars[kShortText] = {};
    };

    static int symbolOf(char c) { return kSymbolOf[static_cast<unsigned char>(c)]; }
    static constexpr std::array<signed char, 256> kSymbolOf = [] {
        std::array<signed char, 256> symbols{};
        for (int c = 0; c < 256; ++c)
            symbols[static_cast<std::size_t>(c)] = c == ' ' ? 0 : (c >= '0' && c <= '9') ? static_cast<signed char>(c - '0' + 1) : -1;
        return symbols;
    }();
    static char charOfSymbol(int s) { return s == 0 ? ' ' : static_cast<char>('0' + s - 1); }

    Decoder decoder_;
    std::array<Entry, kKeys> entries_;
};

}  // namespace corvane::fieldtext
