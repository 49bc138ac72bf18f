/*
 * Converts between CP932 bytes and UTF-16 through lookup tables that iconv fills on first use;
 * later calls only read them. Decoding walks the bytes and puts U+FFFD where there is no mapping.
 * Encoding walks the UTF-16 units, and 0xFFFF in the encode table marks a unit without a code:
 * encode stops there, while encodeKnown writes a question mark. The width functions read the same
 * encode table and count a character without a code as two bytes.
 */
#include "racedata/SjisCodec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace corvane::sjis {
namespace {

// Built once from iconv: decode[b] for single bytes, decode2[(lead<<8)|trail] for pairs,
// encode[u] for every BMP code point (0 = not encodable).
struct Tables {
    std::array<char16_t, 256> single{};       // 0 = not a single-byte character
    std::vector<char16_t> pair;                // 65536 entries, 0 = invalid pair
    std::vector<uint16_t> encode;              // 65536 entries: byte (<0x100) or pair; 0xFFFF = none
};

// Returns 0 for failure: iconv rejects the input, leaves some unread, or gives other than two
// bytes. A real NUL would look the same, so buildTables handles byte 0 itself.
char16_t convertOne(iconv_t cd, const char* in, size_t inLen)
{
    char outBuf[8];
    char* inPtr = const_cast<char*>(in);
    char* outPtr = outBuf;
    size_t inLeft = inLen, outLeft = sizeof outBuf;
    // The descriptor is shared by thousands of calls, so it goes back to its initial state before
    // each one, whatever a failed conversion left behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof outBuf - outLeft != 2)
        return 0;  // outside the BMP: CP932 has none
    // UTF-16LE puts the low byte first: 0x42 0x30 becomes 0x3042.
    const auto lo = static_cast<unsigned char>(outBuf[0]);
    const auto hi = static_cast<unsigned char>(outBuf[1]);
    return static_cast<char16_t>(lo | (hi << 8));
}

Tables buildTables()
{
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no CP932 converter");
    Tables t;
    t.pair.assign(65536, 0);
    t.encode.assign(65536, 0xFFFF);
    for (int b = 0; b < 256; ++b) {
        if (isLeadByte(static_cast<unsigned char>(b)))
            continue;
        const char c = static_cast<char>(b);
        const char16_t u = (b == 0) ? u'\0' : convertOne(cd, &c, 1);
        if (b == 0 || u != 0) {
            t.single[b] = u;
            // Single bytes are entered before pairs and the first entry stays, so a character that
            // has a one-byte code keeps it.
            if (t.encode[u] == 0xFFFF)
                t.encode[u] = static_cast<uint16_t>(b);
        }
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t u = convertOne(cd, in, 2);
            if (u == 0)
                continue;
            // Lead 0x82 and trail 0xA0 give index 0x82A0.
            const uint16_t code = static_cast<uint16_t>((lead << 8) | trail);
            t.pair[code] = u;
            // Several CP932 codes share a character (NEC and IBM duplicates): encode
            // to the one iconv itself chooses.
            if (t.encode[u] == 0xFFFF)
                t.encode[u] = code;
        }
    }
    iconv_close(cd);

    // Let iconv pick the preferred code for characters with duplicates.
    iconv_t back = iconv_open("CP932", "UTF-16LE");
    // Without a reverse converter the tables still work: each duplicate then keeps its lowest
    // pair, the first one the ascending loops met.
    if (back != reinterpret_cast<iconv_t>(-1)) {
        for (uint32_t u = 0x80; u < 0x10000; ++u) {
            // Characters that no CP932 code decoded to stay unencodable, and one-byte codes are
            // not replaced by pairs.
            if (t.encode[u] == 0xFFFF || t.encode[u] < 0x100)
                continue;
            char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            char out[4];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 2, outLeft = sizeof out;
            iconv(back, nullptr, nullptr, nullptr, nullptr);
            // An answer of another length, or a failure, leaves the code found while decoding.
            if (iconv(back, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)
                && sizeof out - outLeft == 2) {
                t.encode[u] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8)
                                                    | static_cast<unsigned char>(out[1]));
            }
        }
        iconv_close(back);
    }
    return t;
}

const Tables& tables()
{
    // Initialisation of a local static is thread-safe. If buildTables throws, nothing is stored
    // and the next call tries again.
    static const Tables t = buildTables();
    return t;
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    QString out;
    // Each step of decodeInto consumes at least one byte and writes one unit, so the byte count is
    // enough room; truncate then cuts the surplus.
    out.resize(bytes.size());
    out.truncate(decodeInto(bytes, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

// The caller provides room for bytes.size() units. The return value is the number written, and no
// terminator is added.
qsizetype decodeInto(QByteArrayView bytes, char16_t* dst)
{
    const Tables& t = tables();
    qsizetype n = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            dst[n++] = t.single[b] ? t.single[b] : char16_t(b);
            continue;
        }
        if (isLeadByte(b)) {
            if (i + 1 < size) {
                const char16_t u = t.pair[(b << 8) | p[i + 1]];
                if (u != 0) {
                    dst[n++] = u;
                    ++i;
                    continue;
                }
            }
            // Only the lead byte is consumed here, so the next byte is read again by itself: 0x81
            // 0x0D gives U+FFFD and then a carriage return, and a line break survives a damaged
            // character.
            dst[n++] = 0xFFFD;
            continue;
        }
        dst[n++] = t.single[b] ? t.single[b] : char16_t(0xFFFD);
    }
    return n;
}

EncodeResult encode(const QString& text)
{
    const Tables& t = tables();
    EncodeResult r;
    r.bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const uint16_t code = t.encode[u];
        if (code == 0xFFFF) {
            // The result keeps the bytes encoded before this unit, and badIndex counts UTF-16
            // units, not bytes.
            r.badIndex = static_cast<int>(i);
            return r;
        }
        if (code < 0x100) {
            r.bytes.append(static_cast<char>(code));
        } else {
            r.bytes.append(static_cast<char>(code >> 8));
            r.bytes.append(static_cast<char>(code & 0xFF));
        }
    }
    return r;
}

QByteArray encodeKnown(const QString& text)
{
    const Tables& t = tables();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const uint16_t code = t.encode[c.unicode()];
        if (code == 0xFFFF) {
            // A surrogate pair is one character to the reader, so it becomes one question mark,
            // not two.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            out.append('?');
        } else if (code < 0x100) {
            out.append(static_cast<char>(code));
        } else {
            out.append(static_cast<char>(code >> 8));
            out.append(static_cast<char>(code & 0xFF));
        }
    }
    return out;
}

int charWidth(QChar c)
{
    // The high surrogate has no code and already counts as two, so a pair adds up to two.
    if (c.isLowSurrogate())
        return 0;
    const uint16_t code = tables().encode[c.unicode()];
    if (code == 0xFFFF)
        return 2;
    return code < 0x100 ? 1 : 2;
}

int width(const QString& text)
{
    const Tables& t = tables();
    int w = 0;
    for (QChar c : text) {
        const uint16_t code = t.encode[c.unicode()];
        if (c.isLowSurrogate())
            continue;
        w += (code != 0xFFFF && code < 0x100) ? 1 : 2;
    }
    return w;
}

// The result can be narrower than maxBytes: with room for 2, "aあ" gives "a", because あ would bring
// the width to 3.
QString leftBytes(const QString& text, int maxBytes)
{
    int w = 0;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const int cw = charWidth(text.at(i));
        if (w + cw > maxBytes)
            break;
        w += cw;
    }
    // Never leave half of a surrogate pair.
    if (i > 0 && i < text.size() && text.at(i - 1).isHighSurrogate())
        --i;
    return text.left(i);
}

}  // namespace corvane::sjis
