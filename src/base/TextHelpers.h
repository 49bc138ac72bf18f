#pragma once
// Forgiving number conversions, byte-width padding, delimited fields and the
// one-decimal formats used throughout the program. Widths count Shift_JIS bytes.

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

namespace corvane {

// A text written in the source as UTF-8 (the program's Japanese texts).
inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// --- numbers from text -------------------------------------------------------
// Integer syntax: optional leading blanks, optional sign, decimal digits. Anything
// else (trailing blanks included) is not an integer.
bool parseInt(const QString& text, int* value);
int toIntOrZero(const QString& text);
int toIntOrMinusOne(const QString& text);
// Real syntax: optional blanks around, optional sign, digits with an optional '.'
// fraction and an optional exponent.
double toRealOrZero(const QString& text);
double toRealOrMinusOne(const QString& text);
bool isNumber(const QString& text);
QString normalizedInt(const QString& text);

// Raised where a caller converts a text it made itself and it is not a number
// (the run-time's conversion message, e.g. "'ab' is not a valid integer value").
class ConversionError : public std::exception {
public:
    explicit ConversionError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
private:
    QString message_;
    QByteArray utf8_;
};
// Like toIntOrZero, but a text that is not an integer raises ConversionError.
int strToInt(const QString& text);

// --- widths (Shift_JIS bytes) ---------------------------------------------------
QString padLeft(const QString& text, int width);
QString padRight(const QString& text, int width);
QString zeroPad(const QString& text, int width);
// Drops n trailing bytes' worth of characters; a double-byte character that the n-th
// byte falls into goes as a whole (the text never keeps half of one).
QString dropLast(const QString& text, int n);
// "0" in front when the value is 9 or less ("5" -> "05", "12" stays); raises ConversionError
// on a non-integer.
QString twoDigits(const QString& text);
// The value (toIntOrZero) in decimal, one blank in front when it is 9 or less ("5" -> " 5").
QString rightAligned2(const QString& text);
// Exactly width bytes (empty for width <= 0). A longer text keeps its first width bytes,
// cut before a double-byte character that would not fit; the shortfall is made up with blanks.
// fitRight pads on the right (left-aligned text: "ab" -> "ab  "), fitLeft on the left
// (right-aligned text: "ab" -> "  ab"; a cut text gets its filling blank in front).
QString fitRight(const QString& text, int width);
QString fitLeft(const QString& text, int width);

// --- fields ------------------------------------------------------------------------
// Field n (from 0) of a delimited text. With ',' runs of commas count as one; the text is
// trimmed once at both ends; past the last field the last field is returned ("a,b", 5 -> "b").
QString nthField(QChar delimiter, const QString& text, int n);

// --- one-decimal formats --------------------------------------------------------
// "#0.0": at least one integer digit (0.5 -> "0.5"); "##.0": none (0 -> ".0").
// Rounded half away from zero on the decimal value (15 significant digits first), as
// Delphi's FormatFloat: 41.25 -> "41.3", -0.25 -> "-0.3". A value that rounds to zero has
// no sign (-0.04 -> "0.0" / ".0"). No thousands separators; NaN and infinities give
// "NAN", "INF", "-INF".
QString formatOneDecimal(double value);        // "#0.0"
QString formatOneDecimalNoLead(double value);  // "##.0"

// Blanks trimmed at both ends (blanks and control characters, as the data files pad them).
QString trimmed(const QString& text);

}  // namespace corvane
