#pragma once
// Forgiving number conversions, byte-width padding, delimited fields and the
// one-decimal formats used throughout the program. Widths count Shift_JIS bytes.

#include <QByteArray>
#include <QString>

#include <exception>

namespace corvane {

// --- numbers from text -------------------------------------------------------
// Integer syntax: optional leading blanks, optional sign, decimal digits. Anything
// else (trailing blanks included) is not an integer.
bool ParseInt(const QString& text, int* value);
int ToIntOrZero(const QString& text);
int ToIntOrMinusOne(const QString& text);
// Real syntax: optional blanks around, optional sign, digits with an optional '.'
// fraction and an optional exponent.
double ToRealOrZero(const QString& text);
double ToRealOrMinusOne(const QString& text);
bool IsNumber(const QString& text);
QString NormalizedInt(const QString& text);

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
// Like ToIntOrZero, but a text that is not an integer raises ConversionError.
int StrToInt(const QString& text);

// --- widths (Shift_JIS bytes) ---------------------------------------------------
QString PadLeft(const QString& text, int width);
QString PadRight(const QString& text, int width);
QString ZeroPad(const QString& text, int width);
QString DropLast(const QString& text, int n);   // drops n trailing bytes' worth of characters
QString TwoDigits(const QString& text);         // raises ConversionError on a non-integer
QString RightAligned2(const QString& text);
// Exactly width bytes: cut without splitting a character (a blank fills the gap) or padded.
QString FitRight(const QString& text, int width);
QString FitLeft(const QString& text, int width);

// --- fields ------------------------------------------------------------------------
QString NthField(QChar delimiter, const QString& text, int n);

// --- one-decimal formats --------------------------------------------------------
// "#0.0": at least one integer digit (0.5 -> "0.5"); "##.0": none (0 -> ".0").
// Rounded half away from zero on the decimal value (15 significant digits first).
QString FormatOneDecimal(double value);        // "#0.0"
QString FormatOneDecimalNoLead(double value);  // "##.0"

// Blanks trimmed at both ends (blanks and control characters, as the data files pad them).
QString Trimmed(const QString& text);

}  // namespace corvane
