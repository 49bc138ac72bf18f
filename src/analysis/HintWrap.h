#pragma once
// Re-breaking texts for the hint windows of the race card: lines of about sixteen
// full-width characters, as a word-wrapping text box 200 pixels wide shows them.

#include <QString>
#include <QStringView>

namespace corvane {

// Widest hint line in Shift_JIS bytes (sixteen full-width characters).
inline constexpr int kHintLineBytes = 32;

// Breaks text into lines of at most kHintLineBytes bytes and joins them with CR LF
// (none after the last line). Existing line breaks (CR LF, LF or CR) stay. A run of
// half-width characters without blanks (a word) moves to the next line whole when it
// fits there; a longer one is cut between characters. Blanks at a break are dropped.
// Full-width text breaks between any two characters; a double-byte character is never
// split.
QString wrapForHint(const QString& text);
// Appends wrapForHint(text) to out.
void appendWrappedForHint(QString& out, QStringView text);

}  // namespace corvane
