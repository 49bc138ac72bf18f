#pragma once
// Conversions between half-width and full-width forms of Shift_JIS text.

#include <QString>

namespace corvane {

// Full-width: ASCII letters and digits, half-width katakana (with voicing marks
// joined), and the 37 symbols of the symbol table ("[" -> "「", "\" -> "￥", "~" -> "￣").
// ﾞ joins ｶ…ﾄ and ﾊ…ﾎ (ｶﾞ -> ガ), ﾟ joins ﾊ…ﾎ (ﾊﾟ -> パ). After any other kana the mark
// becomes the full-width ゛ or ゜ behind the kana: ｳﾞ -> ウ゛, and ﾟ after ｶ…ﾄ, which has
// no semi-voiced form, ｶﾟ -> カ゜. ﾞ and ﾟ on their own, ｢ and ｣ stay half-width.
QString toFullWidth(const QString& text);
// Half-width: the 37 full-width symbols, full-width letters and digits, and every
// hiragana and katakana to half-width katakana (voiced ones followed by ﾞ or ﾟ).
// The kana without a half-width form take the nearest one: ゎヮ -> ﾜ, ゐヰ -> ｲ, ゑヱ -> ｴ,
// ヵ -> ｶ, ヶ -> ｹ.
QString toHalfWidth(const QString& text);
// The desktop's half-width mapping: full-width ASCII (U+FF01-U+FF5E) to ASCII, the
// ideographic space to a blank, katakana to half-width katakana (voiced with ﾞ / ﾟ,
// ヴ -> ｳﾞ), 「」、。・ー゛゜ to their half-width forms; everything else unchanged
// (hiragana, kanji, ￥, and ヮヰヱヵヶ, which have no half-width form). The result is cut
// to at most 1024 Shift_JIS bytes, never inside a character.
QString systemHalfWidth(const QString& text);

}  // namespace corvane
