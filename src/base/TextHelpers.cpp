/*
 * Reads numbers out of field text, writes them back, pads and cuts text by byte width, and picks
 * delimited fields. Two scanners, parseInt and parseReal, accept or refuse a whole text; the
 * wrappers around them differ in what they make of a refusal: 0, -1 or an exception. Padding to a
 * given width goes through padded(), which measures with the sjis width table, and the fit
 * functions cut with sjis::leftBytes() before they pad. Nothing here keeps state between calls, so
 * the order of calls does not matter.
 */
#include "base/TextHelpers.h"

#include "base/SjisCodec.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

namespace corvane {
namespace {

// ASCII digits only. QChar::isDigit() would also accept full-width digits, which the casts to char
// and the subtraction of '0' in the scanners could not handle.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Delphi's Trim: everything up to and including the blank counts as padding.
bool isPadding(QChar c) { return c.unicode() <= 0x20; }

// Real syntax: [blanks] [sign] digits [. digits] [e [sign] digits] [blanks], at least one
// mantissa digit on either side of the point.
bool parseReal(const QString& text, double* value)
{
    // Only U+0020 is skipped here, unlike in trimmed(): a tab at either end makes the text no
    // number.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;

    // The number is copied into plain chars for std::from_chars, which ignores the locale but
    // takes no leading '+'. That sign is therefore dropped here, while one in the exponent may
    // stay.
    std::string core;
    core.reserve(static_cast<size_t>(end - begin));
    qsizetype i = begin;
    if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            core.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    for (; i < end && isDigit(text.at(i)); ++i, ++mantissaDigits)
        core.push_back(static_cast<char>(text.at(i).unicode()));
    if (i < end && text.at(i) == u'.') {
        core.push_back('.');
        for (++i; i < end && isDigit(text.at(i)); ++i, ++mantissaDigits)
            core.push_back(static_cast<char>(text.at(i).unicode()));
    }
    // "5." and ".5" pass; ".", "-" and an empty text stop here.
    if (mantissaDigits == 0)
        return false;
    if (i < end && (text.at(i) == u'e' || text.at(i) == u'E')) {
        core.push_back('e');
        ++i;
        if (i < end && (text.at(i) == u'+' || text.at(i) == u'-')) {
            core.push_back(static_cast<char>(text.at(i).unicode()));
            ++i;
        }
        int exponentDigits = 0;
        for (; i < end && isDigit(text.at(i)); ++i, ++exponentDigits)
            core.push_back(static_cast<char>(text.at(i).unicode()));
        if (exponentDigits == 0)
            return false;
    }
    // Something follows the number, as in "1.2.3" or "1 2".
    if (i != end)
        return false;

    double v = 0;
    const auto [ptr, ec] = std::from_chars(core.data(), core.data() + core.size(), v,
                                           std::chars_format::general);
    // "1e999" fits the syntax but no double, so it is refused and toRealOrZero() gives 0, not
    // infinity.
    if (ec != std::errc() || ptr != core.data() + core.size())
        return false;  // out of range included
    // isNumber() passes null because it needs only the verdict. On a refusal the target is left
    // untouched.
    if (value)
        *value = v;
    return true;
}

QString padded(const QString& text, int width, QChar fill, bool inFront)
{
    // The shortfall is in bytes but is used as a count of fill characters, so fill must be one
    // byte wide. A text already wide enough comes back uncut.
    const int missing = width - sjis::width(text);
    if (missing <= 0)
        return text;
    const QString pad(missing, fill);
    return inFront ? pad + text : text + pad;
}

// Adds one to a string of decimal digits.
void incrementDigits(std::string& digits)
{
    // The carry runs from the last digit: "199" becomes "200". If every digit was 9, a new one is
    // put in front, so "99" becomes "100".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// One decimal, Delphi FormatFloat style: the value is first written with 15 significant
// digits, and that decimal string is rounded half away from zero to one decimal.
// A value that rounds to zero is written without a sign ("0.0", ".0"), as FormatFloat does.
QString formatRoundedOneDecimal(double value, bool leadingZero)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // tenths: |value| * 10 rounded, as a digit string
    std::string tenths = "0";
    // Zero, negative zero included, skips the digit work and keeps tenths at "0".
    if (value != 0) {
        char buf[64];
        // d.dddddddddddddde±xx: exactly 15 significant digits
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                       std::chars_format::scientific, 14);
        const std::string sci(buf, res.ptr);
        const size_t ePos = sci.find('e');
        std::string digits;
        for (size_t k = 0; k < ePos; ++k)
            if (sci[k] != '.')
                digits.push_back(sci[k]);
        // Worked for 41.25: digits are "412500000000000" and exponent is 1, so shift is -12 and
        // keep is 3. The digit after "412" is 5, tenths becomes "413" and the result is "41.3".
        const int exponent = std::stoi(sci.substr(ePos + 1));
        // |value| * 10 = digits * 10^(exponent - 13)
        const int shift = exponent - 13;
        if (shift >= 0) {
            // From 1e13 upwards all 15 digits lie at or before the first decimal, so nothing is
            // rounded.
            tenths = digits + std::string(static_cast<size_t>(shift), '0');
        } else {
            const int drop = -shift;
            const int keep = static_cast<int>(digits.size()) - drop;
            // keep is 0 for 0.05, whose first digit 5 then rounds "0" up to "1", giving 0.1. For
            // 0.004 keep is -1: the value is too small to round up and stays 0.
            const char roundDigit = keep >= 0 ? digits[static_cast<size_t>(keep)] : '0';
            tenths = keep > 0 ? digits.substr(0, static_cast<size_t>(keep)) : std::string("0");
            if (roundDigit >= '5')
                incrementDigits(tenths);
        }
        const size_t firstNonZero = tenths.find_first_not_of('0');
        tenths = firstNonZero == std::string::npos ? std::string("0") : tenths.substr(firstNonZero);
    }

    // Tested after rounding, so that -0.04 loses its sign as well.
    const bool isZero = tenths == "0";
    // The last digit of tenths is the decimal. A single digit leaves no integer part: 0.5 has
    // tenths "5" and is written "0.5" or ".5".
    std::string intPart = tenths.size() > 1 ? tenths.substr(0, tenths.size() - 1) : std::string();
    if (intPart.empty() && leadingZero)
        intPart = "0";
    std::string out;
    if (value < 0 && !isZero)
        out.push_back('-');
    out += intPart;
    out.push_back('.');
    out.push_back(tenths.back());
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

}  // namespace

// --- numbers from text -------------------------------------------------------------

bool parseInt(const QString& text, int* value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty, only blanks, or a sign without digits.
    if (i == n)
        return false;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (!isDigit(c))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the 64-bit sum cannot overflow however long the text is.
        // The limit is one above INT_MAX to let -2147483648 through; the test after the loop
        // refuses the same magnitude without a minus.
        if (magnitude > qint64(INT_MAX) + 1)
            return false;
    }
    if (!negative && magnitude > INT_MAX)
        return false;
    if (value)
        *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int toIntOrZero(const QString& text)
{
    int v = 0;
    return parseInt(text, &v) ? v : 0;
}

// A refused text and a real "-1" give the same result; a caller that must tell them apart needs
// parseInt().
int toIntOrMinusOne(const QString& text)
{
    int v = 0;
    return parseInt(text, &v) ? v : -1;
}

double toRealOrZero(const QString& text)
{
    double v = 0;
    return parseReal(text, &v) ? v : 0.0;
}

double toRealOrMinusOne(const QString& text)
{
    double v = 0;
    return parseReal(text, &v) ? v : -1.0;
}

bool isNumber(const QString& text)
{
    return parseReal(text, nullptr);
}

QString normalizedInt(const QString& text)
{
    // Sign, blanks and leading zeros go: " +007" gives "7", and a text that is no integer gives
    // "0".
    return QString::number(toIntOrZero(text));
}

int strToInt(const QString& text)
{
    int v = 0;
    if (!parseInt(text, &v))
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// --- widths --------------------------------------------------------------------------

QString padLeft(const QString& text, int width)
{
    return padded(text, width, u' ', true);
}

QString padRight(const QString& text, int width)
{
    return padded(text, width, u' ', false);
}

QString zeroPad(const QString& text, int width)
{
    // The zeros go before the whole text, a sign included: "-5" at width 4 gives "00-5".
    return padded(text, width, u'0', true);
}

QString dropLast(const QString& text, int n)
{
    qsizetype end = text.size();
    int removed = 0;
    // A double-byte character goes as a whole: the text never keeps half of one.
    while (end > 0 && removed < n) {
        --end;
        // Steps to the high half of a surrogate pair, which carries the width of 2; the low half
        // counts 0.
        if (text.at(end).isLowSurrogate() && end > 0 && text.at(end - 1).isHighSurrogate())
            --end;
        removed += sjis::charWidth(text.at(end));
    }
    return text.left(end);
}

QString twoDigits(const QString& text)
{
    // The value only decides; the text itself is kept, so "05" becomes "005".
    return strToInt(text) <= 9 ? QStringLiteral("0") + text : text;
}

QString rightAligned2(const QString& text)
{
    // Here the parsed value is written, not the text: "05" gives " 5", and a non-number gives "
    // 0".
    const int v = toIntOrZero(text);
    return v <= 9 ? QStringLiteral(" ") + QString::number(v) : QString::number(v);
}

QString fitRight(const QString& text, int width)
{
    if (width <= 0)
        return {};
    // The cut can end one byte short before a double-byte character; padding then fills that byte,
    // so the width is exact.
    return padded(sjis::leftBytes(text, width), width, u' ', false);
}

QString fitLeft(const QString& text, int width)
{
    if (width <= 0)
        return {};
    return padded(sjis::leftBytes(text, width), width, u' ', true);
}

// --- fields ----------------------------------------------------------------------------

QString nthField(QChar delimiter, const QString& text, int n)
{
    QString rest = text;
    // Only commas are merged: "a,,b" has "b" as field 1, while with another delimiter field 1
    // would be empty. A leading comma still makes field 0 empty.
    if (delimiter == u',') {
        QString reduced;
        reduced.reserve(rest.size());
        for (QChar c : rest) {
            if (c == u',' && !reduced.isEmpty() && reduced.back() == u',')
                continue;
            reduced.append(c);
        }
        rest = reduced;
    }
    // With a blank or tab as delimiter this also removes the delimiters at both ends, so no empty
    // outer fields remain.
    rest = trimmed(rest);

    QString field;
    // Once no delimiter is left, rest no longer changes and further rounds return the same last
    // field. A negative n runs no round and gives an empty text.
    for (int k = 0; k <= n; ++k) {
        const qsizetype at = rest.indexOf(delimiter);
        if (at < 0) {
            field = rest;
        } else {
            field = rest.left(at);
            rest = rest.mid(at + 1);
        }
    }
    return field;
}

QString trimmed(const QString& text)
{
    // Everything up to U+0020 is cut; the full-width blank U+3000 stays. A text of padding alone
    // becomes empty.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isPadding(text.at(begin)))
        ++begin;
    while (end > begin && isPadding(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// --- one-decimal formats -------------------------------------------------------------

QString formatOneDecimal(double value)
{
    return formatRoundedOneDecimal(value, true);
}

QString formatOneDecimalNoLead(double value)
{
    return formatRoundedOneDecimal(value, false);
}

}  // namespace corvane
