#include "ipat/PageEncoding.h"

#include "base/SjisCodec.h"

#include <iconv.h>
#include <cerrno>

namespace corvane::ipat {
namespace {

bool inRange(unsigned char b, unsigned char low, unsigned char high)
{
    return b >= low && b <= high;
}

// What the byte after a lead byte 0x8E, 0xA1-0xDF or 0xE0-0xEF says. Shift_JIS second
// bytes 0x40-0x7E and 0x80-0xA0 (and anything below 0x40: a half-width kana followed
// by ASCII) exclude EUC-JP, whose second bytes are 0xA1-0xFE; 0xFD-0xFE are EUC-JP
// only; 0xA1-0xFC fit both.
PageEncoding classifyPair(unsigned char lead, unsigned char next)
{
    if (inRange(next, 0xFD, 0xFE))
        return PageEncoding::EucJp;
    if (lead == 0x8E) {
        // EUC-JP's single-shift 2 is followed by a half-width kana 0xA1-0xDF.
        if (inRange(next, 0xA1, 0xDF))
            return PageEncoding::Undecided;
        return PageEncoding::ShiftJis;
    }
    if (inRange(next, 0xA1, 0xFC))
        return PageEncoding::Undecided;
    return PageEncoding::ShiftJis;
}

const char* iconvName(PageEncoding encoding)
{
    switch (encoding) {
    case PageEncoding::ShiftJis: return "CP932";
    case PageEncoding::EucJp: return "EUC-JP";
    case PageEncoding::Jis: return "ISO-2022-JP";
    default: return nullptr;
    }
}

// The bytes converted by iconv; a sequence the source does not define (or the target
// cannot hold) becomes '?' and the conversion goes on after it.
QByteArray convert(QByteArrayView bytes, const char* from, const char* to, bool* clean = nullptr)
{
    if (clean)
        *clean = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (clean)
            *clean = false;
        return bytes.toByteArray();
    }
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    bool flushed = false;
    while (!flushed) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const bool flushing = inLeft == 0;
        const size_t rc = flushing ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                   : iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (rc != static_cast<size_t>(-1)) {
            flushed = flushing;
            continue;
        }
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut by the end): one byte becomes '?'.
        if (clean)
            *clean = false;
        if (inLeft == 0)
            break;
        out.append('?');
        ++in;
        --inLeft;
        if (flushing)
            break;
    }
    iconv_close(cd);
    return out;
}

QByteArray convertTo(QByteArrayView bytes, PageEncoding target)
{
    const PageEncoding source = detectPageEncoding(bytes);
    if (source == target || !iconvName(source))
        return bytes.toByteArray();
    return convert(bytes, iconvName(source), iconvName(target));
}

}  // namespace

PageEncoding detectPageEncoding(QByteArrayView bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    bool undecided = false;
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = data[i];
        if (b < 8 || b == 0xFF)
            return PageEncoding::Unconvertible;
        if (b == 0x1B) {
            if (i + 2 < size && data[i + 1] == '$' && (data[i + 2] == 'B' || data[i + 2] == '@'))
                return PageEncoding::Jis;
            ++i;
            continue;
        }
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (inRange(b, 0x81, 0x8D) || inRange(b, 0x8F, 0x9F))
            return PageEncoding::ShiftJis;
        if (inRange(b, 0xF0, 0xFE))
            return PageEncoding::EucJp;
        if (b == 0x8E || inRange(b, 0xA1, 0xEF)) {
            if (i + 1 >= size) {
                undecided = true;
                break;
            }
            const PageEncoding pair = classifyPair(b, data[i + 1]);
            if (pair != PageEncoding::Undecided)
                return pair;
            undecided = true;
            i += 2;
            continue;
        }
        // 0x80 and 0xA0: neither a lead byte of Shift_JIS nor one of EUC-JP.
        undecided = true;
        ++i;
    }
    return undecided ? PageEncoding::Undecided : PageEncoding::Ascii;
}

QByteArray toShiftJis(QByteArrayView bytes)
{
    return convertTo(bytes, PageEncoding::ShiftJis);
}

QByteArray toEucJp(QByteArrayView bytes)
{
    return convertTo(bytes, PageEncoding::EucJp);
}

QString decodePage(QByteArrayView bytes)
{
    if (detectPageEncoding(bytes) == PageEncoding::Undecided) {
        // Only bytes that read both ways: a page of common EUC-JP kanji and kana stays
        // undecided to the end (a Shift_JIS page meets a lead byte 0x81-0x9F almost at
        // once). Read as EUC-JP when it is valid EUC-JP throughout.
        bool clean = false;
        const QByteArray sjisBytes = convert(bytes, "EUC-JP", "CP932", &clean);
        if (clean)
            return sjis::decode(sjisBytes);
    }
    return sjis::decode(toShiftJis(bytes));
}

QString decodeAsEucJp(QByteArrayView bytes)
{
    return sjis::decode(convert(bytes, "EUC-JP", "CP932"));
}

}  // namespace corvane::ipat
