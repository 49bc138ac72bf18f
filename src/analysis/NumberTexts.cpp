/*
 * Number texts are built digit by digit, backwards from the end of a stack buffer, so no length
 * has to be known beforehand. Both public functions look the value up in function-local static
 * tables first and compose a fresh string only when it lies outside the table's range. The tables
 * are filled by the same composing functions, so a looked-up text and a composed one cannot
 * differ.
 */
#include "analysis/NumberTexts.h"

#include "analysis/FieldText.h"

#include <vector>

namespace corvane {
namespace {

// The characters of a number text, written into buf from its end; returns the start.
char16_t* writeDigits(unsigned long long magnitude, char16_t* end)
{
    // The body runs before the test, so a magnitude of 0 still yields "0".
    do {
        *--end = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

QString composeIntegerText(long long value)
{
    char16_t buf[24];
    char16_t* const end = buf + 24;
    // Negating as unsigned keeps the most negative long long from overflowing.
    const unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    char16_t* p = writeDigits(magnitude, end);
    if (value < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

QString composeTenthsText(long long tenths, bool leadingZero)
{
    char16_t buf[24];
    char16_t* const end = buf + 24;
    const unsigned long long magnitude = tenths < 0 ? 0ull - static_cast<unsigned long long>(tenths)
                                                    : static_cast<unsigned long long>(tenths);
    char16_t* p = end;
    *--p = static_cast<char16_t>(u'0' + magnitude % 10);
    *--p = u'.';
    // With tenths 5 the whole part is skipped for ".5", or written as 0 for "0.5"; 685 leaves 68
    // for "68.5".
    if (magnitude >= 10 || leadingZero)
        p = writeDigits(magnitude / 10, p);
    if (tenths < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

// Fixes the flag, since the table's make pointer takes one argument.
QString tenthsWithZero(long long tenths) { return composeTenthsText(tenths, true); }
QString tenthsWithoutZero(long long tenths) { return composeTenthsText(tenths, false); }

// The texts of the values first … last.
class TextTable {
public:
    TextTable(long long first, long long last, QString (*make)(long long)) : first_(first)
    {
        texts_.reserve(static_cast<std::size_t>(last - first + 1));
        for (long long v = first; v <= last; ++v)
            texts_.push_back(kept_.keep(make(v)));
    }
    const QString* find(long long value) const
    {
        const long long i = value - first_;
        // For the table -200 to 400, 400 gives index 600, the last; 401 gives null.
        return i >= 0 && i < static_cast<long long>(texts_.size()) ? &texts_[static_cast<std::size_t>(i)] : nullptr;
    }

private:
    long long first_;
    // Owns the characters that the strings in texts_ merely point at.
    fieldtext::PermanentTexts kept_;
    std::vector<QString> texts_;
};

}  // namespace

QString integerText(int value)
{
    // Run indices, horse numbers and ranks.
    static const TextTable table(-200, 400, composeIntegerText);
    if (const QString* text = table.find(value))
        return *text;
    return composeIntegerText(value);
}

QString tenthsText(long long tenths, bool leadingZero)
{
    // Overall indices and ratings ("#0.0", "%.1f"); weights carried ("##.0").
    static const TextTable withZero(-500, 2000, tenthsWithZero);
    static const TextTable withoutZero(0, 999, tenthsWithoutZero);
    if (const QString* text = (leadingZero ? withZero : withoutZero).find(tenths))
        return *text;
    return composeTenthsText(tenths, leadingZero);
}

}  // namespace corvane
