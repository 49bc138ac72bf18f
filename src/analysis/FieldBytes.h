#pragma once
// Reading small ASCII fields of a record line straight from its bytes: the evaluation
// reads a handful of codes and numbers per runner and per past run, for every race
// of the day, and decoding each one into a string of its own would cost more than
// the evaluation itself.

#include <QByteArrayView>
#include <QString>

namespace corvane::fieldbytes {

// The forgiving integer of a field, as ToIntOrZero reads its decoded text: leading
// blanks, an optional sign, then digits only; anything else (an empty field, trailing
// blanks, any other byte) is 0.
inline int ForgivingNumber(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n && bytes[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    if (i == n)
        return 0;
    long long value = 0;
    for (; i < n; ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > 2147483648LL)
            return 0;  // out of range: not an integer
    }
    if (negative)
        return static_cast<int>(-value);
    return value > 2147483647LL ? 0 : static_cast<int>(value);
}

// Value of a field of exactly len ASCII digits, or -1.
inline int Digits(QByteArrayView bytes, qsizetype len)
{
    if (bytes.size() != len)
        return -1;
    int value = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A short code field handed to the decoders without building a string on the heap:
// the bytes widened into a local buffer that the QString views (valid while this
// object lives). The decoders match ASCII codes only, so widening byte by byte
// decides exactly as decoding would.
class CodeText {
public:
    explicit CodeText(QByteArrayView bytes)
    {
        size_ = bytes.size() < kMax ? bytes.size() : kMax;
        for (qsizetype i = 0; i < size_; ++i)
            buf_[i] = static_cast<unsigned char>(bytes[i]);
    }
    QString view() const { return QString::fromRawData(reinterpret_cast<const QChar*>(buf_), size_); }
private:
    static constexpr qsizetype kMax = 8;
    char16_t buf_[kMax] = {};
    qsizetype size_ = 0;
};

}  // namespace corvane::fieldbytes
