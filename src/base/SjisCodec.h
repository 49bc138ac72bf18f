#pragma once
// Shift_JIS (code page 932) text: the one codec of the program.
//
// Data files, profiles, logs and exported files are CP932 byte strings; inside the
// program text is QString. Conversion goes through tables built once from glibc's
// iconv "CP932", so 0x5C is the backslash, 0x8160 is U+FF5E and the NEC/IBM
// extensions (circled digits ① … ⑳) round-trip.
//
// Widths are counted in Shift_JIS bytes: a character that takes two bytes in CP932
// is two wide, whatever QString::size() says.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace corvane::sjis {

// Decodes CP932 bytes. Bytes that are not valid CP932 become U+FFFD (one per byte),
// so a damaged line never stops a reader.
QString decode(QByteArrayView bytes);

// Decodes into out, which has room for bytes.size() characters; returns how many were
// written. The same result as decode(), without allocating.
qsizetype decodeInto(QByteArrayView bytes, char16_t* out);

struct EncodeResult {
    QByteArray bytes;
    int badIndex = -1;  // index in the source QString of the first character CP932 cannot hold
    bool ok() const { return badIndex < 0; }
};

// Encodes text to CP932. A character that cannot be encoded is reported in badIndex
// (the bytes then hold the text up to that character), never dropped silently.
EncodeResult encode(const QString& text);

// True when encode(text) would succeed: CP932 holds every character of text.
bool canEncode(QStringView text);

// Encodes text that the caller knows to be representable (texts of the program
// itself, or texts decoded from CP932). Characters CP932 cannot hold become '?'.
QByteArray encodeKnown(const QString& text);

// Width in bytes of one UTF-16 code unit; 2 for characters CP932 cannot hold
// (they would be shown full-width), 0 for the second half of a surrogate pair.
int charWidth(QChar c);

// The widths of all UTF-16 code units (charWidth of each, indexed by the code unit),
// for loops over many characters.
const std::uint8_t* charWidthTable();

// Width of a text in Shift_JIS bytes.
int width(const QString& text);
int width(QStringView text);

// The longest prefix of text that is at most maxBytes wide; never splits a character.
QString leftBytes(const QString& text, int maxBytes);

// Bytes [pos, pos+len) of a raw line, 1-based; shorter or empty past the end of the line.
inline QByteArrayView field(QByteArrayView line, int pos, int len)
{
    const qsizetype start = pos - 1;
    if (start < 0 || len <= 0 || start >= line.size())
        return {};
    return line.sliced(start, qMin<qsizetype>(len, line.size() - start));
}

// Decoded text of a field; a double-byte character cut by the field's end decodes as U+FFFD.
inline QString fieldText(QByteArrayView line, int pos, int len)
{
    return decode(field(line, pos, len));
}

// True for CP932 lead bytes (0x81-0x9F, 0xE0-0xFC).
inline bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace corvane::sjis
