#pragma once
// Conversions between half-width and full-width forms of Shift_JIS text.

#include <QString>

namespace corvane {

// Full-width: ASCII letters and digits, half-width katakana (with voicing marks
// joined), and the 37 symbols of the symbol table.
QString ToFullWidth(const QString& text);
// Half-width: the 37 full-width symbols, full-width letters and digits, and every
// hiragana and katakana to half-width katakana (voiced ones followed by ﾞ or ﾟ).
QString ToHalfWidth(const QString& text);
// The desktop's half-width mapping: full-width ASCII to ASCII, the ideographic space
// to a blank, katakana to half-width katakana (voiced with ﾞ / ﾟ), 「」、。・ー゛゜ to
// their half-width forms; everything else unchanged. At most 1024 bytes.
QString SystemHalfWidth(const QString& text);

}  // namespace corvane
