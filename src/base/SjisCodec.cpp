#include "base/SjisCodec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane::sjis {
namespace {

// Built once from iconv: decode[b] for single bytes, decode2[(lead<<8)|trail] for pairs,
// encode[u] for every BMP code point (0 = not encodable).
struct Tables {
    std::array<char16_t, 256> single{};       // 0 = not a single-byte character
    std::vector<char16_t> pair;                // 65536 entries, 0 = invalid pair
    std::vector<uint16_t> encode;              // 65536 entries: byte (<0x100) or pair; 0xFFFF = none
    // What decoding makes of a byte that is not part of a pair: the character, or
    // kLead for a lead byte (a pair, or U+FFFD when no valid pair follows).
    static constexpr uint32_t kLead = 0x10000;
    std::array<uint32_t, 256> byteDecode{};
    std::array<QString, 256> byteText;         // decode() of each single byte
    std::vector<uint8_t> width;                // 65536 entries: charWidth of each code unit
    // Every character below U+0080 is the byte of its own value (CP932 keeps ASCII,
    // 0x5C the backslash): encode copies runs of them without the table.
    bool asciiKept = false;
};

char16_t convertOne(iconv_t cd, const char* in, size_t inLen)
{
    char outBuf[8];
    char* inPtr = const_cast<char*>(in);
    char* outPtr = outBuf;
    size_t inLeft = inLen, outLeft = sizeof outBuf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    if (sizeof outBuf - outLeft != 2)
        return 0;  // outside the BMP: CP932 has none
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
    if (back != reinterpret_cast<iconv_t>(-1)) {
        for (uint32_t u = 0x80; u < 0x10000; ++u) {
            if (t.encode[u] == 0xFFFF || t.encode[u] < 0x100)
                continue;
            char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            char out[4];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 2, outLeft = sizeof out;
            iconv(back, nullptr, nullptr, nullptr, nullptr);
            if (iconv(back, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)
                && sizeof out - outLeft == 2) {
                t.encode[u] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8)
                                                    | static_cast<unsigned char>(out[1]));
            }
        }
        iconv_close(back);
    }

    for (int b = 0; b < 256; ++b) {
        const char16_t u = t.single[b];
        if (isLeadByte(static_cast<unsigned char>(b)))
            t.byteDecode[b] = Tables::kLead;
        else if (b < 0x80)
            t.byteDecode[b] = u ? u : char16_t(b);
        else
            t.byteDecode[b] = u ? u : char16_t(0xFFFD);
        const char16_t one = isLeadByte(static_cast<unsigned char>(b)) ? char16_t(0xFFFD)
                                                                        : static_cast<char16_t>(t.byteDecode[b]);
        t.byteText[b] = QString(reinterpret_cast<const QChar*>(&one), 1);
    }
    t.asciiKept = true;
    for (uint32_t u = 0; u < 0x80; ++u)
        t.asciiKept = t.asciiKept && t.encode[u] == u;
    t.width.assign(65536, 2);
    for (uint32_t u = 0; u < 0x10000; ++u) {
        if (QChar(char16_t(u)).isLowSurrogate())
            t.width[u] = 0;
        else if (t.encode[u] != 0xFFFF && t.encode[u] < 0x100)
            t.width[u] = 1;
    }
    return t;
}

Q_ALWAYS_INLINE const Tables& tables()
{
    static const Tables t = buildTables();
    return t;
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    if (bytes.size() == 1)  // a one-byte field: its text is made once
        return tables().byteText[static_cast<unsigned char>(bytes[0])];
    if (bytes.isEmpty()) {  // as it always was: an empty text, null or not as resize(0) leaves it
        QString out;
        out.resize(0);
        return out;
    }
    // One allocation of the longest result (every byte one character), cut back when
    // double-byte characters made it shorter.
    QString out(bytes.size(), Qt::Uninitialized);
    const qsizetype n = decodeInto(bytes, reinterpret_cast<char16_t*>(out.data()));
    if (n != bytes.size())
        out.truncate(n);
    return out;
}

qsizetype decodeInto(QByteArrayView bytes, char16_t* dst)
{
    const Tables& t = tables();
    const uint32_t* const byteDecode = t.byteDecode.data();
    const char16_t* const pair = t.pair.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    char16_t* out = dst;
    while (p != end) {
        const unsigned char b = *p++;
        const uint32_t single = byteDecode[b];
        if (single != Tables::kLead) {
            *out++ = static_cast<char16_t>(single);
            continue;
        }
        // A lead byte: the pair's character, or U+FFFD for the lead byte alone (the
        // byte after it is then read on its own).
        const char16_t u = p != end ? pair[(b << 8) | *p] : char16_t(0);
        if (u != 0) {
            *out++ = u;
            ++p;
        } else {
            *out++ = 0xFFFD;
        }
    }
    return out - dst;
}

EncodeResult encode(const QString& text)
{
    const Tables& t = tables();
    EncodeResult r;
    // Written through a pointer into room for the worst case (two bytes a character),
    // then cut to what was written: pages of several hundred kilobytes go through here.
    r.bytes.resize(text.size() * 2);
    char* const begin = r.bytes.data();
    char* p = begin;
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Markup and numbers are mostly ASCII: eight, then four characters at a time
        // while they are.
        if (t.asciiKept) {
#ifdef __SSE2__
            while (i + 8 <= size) {
                const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16(-0x80)), _mm_setzero_si128()))
                    != 0xFFFF)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(eight, eight));
                p += 8;
                i += 8;
            }
#endif
            while (i + 4 <= size) {
                std::uint64_t four;
                std::memcpy(&four, src + i, sizeof four);
                if (four & 0xFF80FF80FF80FF80ull)
                    break;
                p[0] = static_cast<char>(four);
                p[1] = static_cast<char>(four >> 16);
                p[2] = static_cast<char>(four >> 32);
                p[3] = static_cast<char>(four >> 48);
                p += 4;
                i += 4;
            }
            if (i >= size)
                break;
        }
        const uint16_t code = t.encode[src[i]];
        if (code == 0xFFFF) {
            r.badIndex = static_cast<int>(i);
            break;
        }
        if (code < 0x100) {
            *p++ = static_cast<char>(code);
        } else {
            *p++ = static_cast<char>(code >> 8);
            *p++ = static_cast<char>(code & 0xFF);
        }
    }
    r.bytes.truncate(p - begin);
    return r;
}

bool canEncode(QStringView text)
{
    const Tables& t = tables();
    for (QChar c : text) {
        if (t.encode[c.unicode()] == 0xFFFF)
            return false;
    }
    return true;
}

QByteArray encodeKnown(const QString& text)
{
    const Tables& t = tables();
    QByteArray out;
    if (text.isEmpty()) {  // as it always was: an empty array, null or not as reserve leaves it
        out.reserve(0);
        return out;
    }
    // Written straight into room for the longest result (two bytes a character), then
    // cut to what was written.
    out.resize(text.size() * 2);
    char* const begin = out.data();
    char* w = begin;
    const QChar* const chars = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = chars[i];
        const uint16_t code = t.encode[c.unicode()];
        if (code == 0xFFFF) {
            if (c.isHighSurrogate() && i + 1 < n && chars[i + 1].isLowSurrogate())
                ++i;
            *w++ = '?';
        } else if (code < 0x100) {
            *w++ = static_cast<char>(code);
        } else {
            *w++ = static_cast<char>(code >> 8);
            *w++ = static_cast<char>(code & 0xFF);
        }
    }
    out.truncate(w - begin);
    return out;
}

int charWidth(QChar c)
{
    return tables().width[c.unicode()];
}

const uint8_t* charWidthTable()
{
    return tables().width.data();
}

int width(QStringView text)
{
    const uint8_t* widths = tables().width.data();
    int w = 0;
    for (QChar c : text)
        w += widths[c.unicode()];
    return w;
}

int width(const QString& text)
{
    return width(QStringView(text));
}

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
