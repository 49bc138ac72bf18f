#include "base/WidthConversion.h"

#include "base/SjisCodec.h"

#include <QHash>

#include <array>
#include <cstdint>

// toFullWidth and toHalfWidth work on the Shift_JIS bytes of the text, as the data files
// hold it: JIS rows decide what a double-byte character is. Characters that Shift_JIS
// cannot hold are passed through unchanged.

namespace corvane {
namespace {

constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ
constexpr int kSystemHalfWidthLimit = 1024;

// Full-width partners of the half-width katakana 0xA6 … 0xDD (0xB0, ｰ, belongs to the
// symbol table but keeps its place here).
constexpr char16_t kFullKana[] =
    u"ヲァィゥェォャュョッ"  // A6-AF
    u"ー"                    // B0
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
static_assert(sizeof kFullKana / sizeof kFullKana[0] - 1 == 0xDD - 0xA6 + 1);

QChar halfKanaChar(unsigned char b) { return QChar(char16_t(0xFF61 - 0xA1 + b)); }

bool isHalfKana(unsigned char b) { return (b >= 0xA6 && b <= 0xAF) || (b >= 0xB1 && b <= 0xDD); }
bool isKaToToRow(unsigned char b) { return b >= 0xB6 && b <= 0xC4; }  // ｶ … ﾄ
bool isHaRow(unsigned char b) { return b >= 0xCA && b <= 0xCE; }      // ﾊ … ﾎ

struct SymbolPair {
    unsigned char half;
    char16_t full;
};
// Half-width and full-width partners, in the order the conversion tries them.
constexpr SymbolPair kSymbols[] = {
    {' ', u'　'}, {'!', u'！'}, {'"', u'”'},  {'#', u'＃'}, {'$', u'＄'}, {'%', u'％'},
    {'&', u'＆'}, {'\'', u'’'}, {'(', u'（'}, {')', u'）'}, {'=', u'＝'}, {'`', u'‘'},
    {'|', u'｜'}, {'-', u'－'}, {'^', u'＾'}, {'\\', u'￥'}, {'~', u'￣'}, {'{', u'｛'},
    {'@', u'＠'}, {'[', u'「'}, {'+', u'＋'}, {'*', u'＊'}, {'}', u'｝'}, {';', u'；'},
    {':', u'：'}, {']', u'」'}, {'<', u'＜'}, {'>', u'＞'}, {'?', u'？'}, {'_', u'＿'},
    {0xA4, u'、'}, {0xA1, u'。'}, {0xA5, u'・'}, {',', u'，'}, {'.', u'．'}, {'/', u'／'},
    {0xB0, u'ー'},
};
static_assert(sizeof kSymbols / sizeof kSymbols[0] == 37);

uint16_t sjisCode(QChar c)
{
    const QByteArray b = sjis::encodeKnown(QString(c));
    return b.size() == 2 ? uint16_t((uint8_t(b[0]) << 8) | uint8_t(b[1])) : uint8_t(b[0]);
}

// JIS X 0208 <-> Shift_JIS, the standard arithmetic of the two encodings.
uint16_t jisToSjis(int row, int cell)
{
    int lead = ((row + 1) >> 1) + 0x70;
    if (lead >= 0xA0)
        lead += 0x40;
    int trail;
    if (row & 1) {
        trail = cell + 0x1F;
        if (trail >= 0x7F)
            ++trail;
    } else {
        trail = cell + 0x7E;
    }
    return uint16_t((lead << 8) | trail);
}

void sjisToJis(unsigned char lead, unsigned char trail, int* row, int* cell)
{
    int s1 = lead >= 0xE0 ? lead - 0x40 : lead;
    int r = (s1 - 0x81) * 2 + 0x21;
    int c;
    if (trail >= 0x9F) {
        ++r;
        c = trail - 0x7E;
    } else {
        c = trail - (trail >= 0x80 ? 0x20 : 0x1F);
    }
    *row = r;
    *cell = c;
}

// Katakana (and hiragana) to half-width katakana, the voiced ones as base + ﾞ / ﾟ.
// `approximate` also maps the kana without a half-width form (ヮ ヰ ヱ ヵ ヶ) to the
// nearest one (ﾜ ｲ ｴ ｶ ｹ).
struct KanaTables {
    QHash<char16_t, QString> exact;  // katakana -> half-width
    QHash<char16_t, QString> approximate;
    std::array<uint16_t, 256> fullOfHalf{};  // half-width byte -> Shift_JIS code of its full form
    std::array<uint16_t, 256> fullSymbol{};  // half-width symbol byte -> Shift_JIS code
    QHash<uint16_t, unsigned char> halfSymbol;  // Shift_JIS code of a full-width symbol -> byte
    uint16_t voicedMark = 0, semiVoicedMark = 0;  // ゛ ゜
    std::array<QByteArray, 0x7F> halfOfCell;  // JIS cell of rows 0x24/0x25 -> half-width bytes
};

const KanaTables& kanaTables()
{
    static const KanaTables t = [] {
        KanaTables k;
        for (int b = 0xA6; b <= 0xDD; ++b) {
            if (!isHalfKana(static_cast<unsigned char>(b)))
                continue;
            const char16_t full = kFullKana[b - 0xA6];
            const QString half(halfKanaChar(static_cast<unsigned char>(b)));
            k.fullOfHalf[b] = sjisCode(QChar(full));
            k.exact.insert(full, half);
            if (isKaToToRow(b) || isHaRow(b))
                k.exact.insert(char16_t(full + 1), half + halfKanaChar(kVoicedMark));
            if (isHaRow(b))
                k.exact.insert(char16_t(full + 2), half + halfKanaChar(kSemiVoicedMark));
        }
        k.exact.insert(u'ヴ', QStringLiteral("ｳﾞ"));
        k.approximate = k.exact;
        k.approximate.insert(u'ヮ', QStringLiteral("ﾜ"));
        k.approximate.insert(u'ヰ', QStringLiteral("ｲ"));
        k.approximate.insert(u'ヱ', QStringLiteral("ｴ"));
        k.approximate.insert(u'ヵ', QStringLiteral("ｶ"));
        k.approximate.insert(u'ヶ', QStringLiteral("ｹ"));

        for (const SymbolPair& p : kSymbols) {
            const uint16_t code = sjisCode(QChar(p.full));
            k.fullSymbol[p.half] = code;
            k.halfSymbol.insert(code, p.half);
        }
        k.voicedMark = sjisCode(QChar(u'゛'));
        k.semiVoicedMark = sjisCode(QChar(u'゜'));

        // ァ (0x2521) … ヶ (0x2576) follow the JIS order in Unicode too; hiragana share
        // the cells of the katakana of the same sound.
        for (int cell = 0x21; cell <= 0x76; ++cell) {
            const auto it = k.approximate.constFind(char16_t(0x30A1 + cell - 0x21));
            if (it != k.approximate.cend())
                k.halfOfCell[cell] = sjis::encodeKnown(*it);
        }
        return k;
    }();
    return t;
}

void appendCode(QByteArray& out, uint16_t code)
{
    if (code >= 0x100)
        out.append(static_cast<char>(code >> 8));
    out.append(static_cast<char>(code & 0xFF));
}

QByteArray fullWidthBytes(const QByteArray& in)
{
    const KanaTables& k = kanaTables();
    QByteArray out;
    out.reserve(in.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            appendCode(out, jisToSjis(0x23, b));
        } else if (sjis::isLeadByte(b)) {
            out.append(static_cast<char>(b));
            if (i + 1 < n)
                out.append(static_cast<char>(p[++i]));
        } else if (isHalfKana(b)) {
            const unsigned char next = i + 1 < n ? p[i + 1] : 0;
            const uint16_t base = k.fullOfHalf[b];
            if (next == kVoicedMark && (isKaToToRow(b) || isHaRow(b))) {
                appendCode(out, base + 1);  // ガ follows カ, バ follows ハ
                ++i;
            } else if (next == kSemiVoicedMark && isHaRow(b)) {
                appendCode(out, base + 2);  // パ two after ハ
                ++i;
            } else if (next == kVoicedMark || next == kSemiVoicedMark) {
                // No combined form (ｳﾞ, ｶﾟ, ...): the kana and the full-width mark.
                appendCode(out, base);
                appendCode(out, next == kVoicedMark ? k.voicedMark : k.semiVoicedMark);
                ++i;
            } else {
                appendCode(out, base);
            }
        } else if (k.fullSymbol[b] != 0) {
            appendCode(out, k.fullSymbol[b]);
        } else {
            out.append(static_cast<char>(b));  // ﾞ ﾟ on their own, ｢ ｣, controls, ...
        }
    }
    return out;
}

QByteArray halfWidthBytes(const QByteArray& in)
{
    const KanaTables& k = kanaTables();
    QByteArray out;
    out.reserve(in.size() * 2);
    const auto* p = reinterpret_cast<const unsigned char*>(in.constData());
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (!sjis::isLeadByte(b) || i + 1 >= n) {
            out.append(static_cast<char>(b));
            continue;
        }
        const unsigned char trail = p[++i];
        int row = 0, cell = 0;
        sjisToJis(b, trail, &row, &cell);
        if (row == 0x24 || row == 0x25) {
            const int lastCell = row == 0x24 ? 0x73 : 0x76;  // ん, ヶ
            if (cell >= 0x21 && cell <= lastCell && !k.halfOfCell[cell].isEmpty()) {
                out.append(k.halfOfCell[cell]);
                continue;
            }
        } else {
            const auto it = k.halfSymbol.constFind(uint16_t((b << 8) | trail));
            if (it != k.halfSymbol.cend()) {
                out.append(static_cast<char>(*it));
                continue;
            }
            if (row == 0x23) {
                out.append(static_cast<char>(cell));
                continue;
            }
        }
        out.append(static_cast<char>(b));
        out.append(static_cast<char>(trail));
    }
    return out;
}

// Runs a byte conversion over the Shift_JIS form of text; a character that Shift_JIS
// cannot hold ends the run and is copied as it is.
template <typename ByteConversion>
QString convertEncodable(const QString& text, ByteConversion convert)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const sjis::EncodeResult r = sjis::encode(text.mid(pos));
        out += sjis::decode(convert(r.bytes));
        if (r.ok())
            break;
        pos += r.badIndex;
        const qsizetype len = text.at(pos).isHighSurrogate() && pos + 1 < text.size()
                                      && text.at(pos + 1).isLowSurrogate()
                                  ? 2
                                  : 1;
        out += text.mid(pos, len);
        pos += len;
    }
    return out;
}

}  // namespace

QString toFullWidth(const QString& text)
{
    return convertEncodable(text, fullWidthBytes);
}

QString toHalfWidth(const QString& text)
{
    return convertEncodable(text, halfWidthBytes);
}

QString systemHalfWidth(const QString& text)
{
    const KanaTables& k = kanaTables();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            out.append(QChar(char16_t(u - 0xFEE0)));
            continue;
        }
        switch (u) {
        case u'　': out.append(u' '); continue;
        case u'「': out.append(u'｢'); continue;
        case u'」': out.append(u'｣'); continue;
        case u'、': out.append(u'､'); continue;
        case u'。': out.append(u'｡'); continue;
        case u'・': out.append(u'･'); continue;
        case u'ー': out.append(u'ｰ'); continue;
        case u'゛': out.append(u'ﾞ'); continue;
        case u'゜': out.append(u'ﾟ'); continue;
        default: break;
        }
        const auto it = k.exact.constFind(u);
        if (it != k.exact.cend())
            out.append(*it);
        else
            out.append(c);
    }
    return sjis::leftBytes(out, kSystemHalfWidthLimit);
}

}  // namespace corvane
