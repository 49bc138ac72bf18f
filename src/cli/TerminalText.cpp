/*
 * Replaces control characters by '?', either in a whole string or in UTF-8 bytes on their way to a
 * C stream. The stream path carries one flag from write to write, because a two-byte control can
 * be split over two calls.
 */
#include "cli/TerminalText.h"

namespace corvane::cli {

namespace {

bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

QString withoutControls(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (isControl(c.unicode()))
            c = u'?';
    }
    return out;
}

ControlFilterDevice::ControlFilterDevice(FILE* stream) : stream_(stream)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ControlFilterDevice::~ControlFilterDevice()
{
    if (pendingC2_)
        std::fputc(0xC2, stream_);
    std::fflush(stream_);
}

qint64 ControlFilterDevice::writeData(const char* data, qint64 size)
{
    QByteArray out;
    // One byte more than the input, for a 0xC2 held back by the previous call.
    out.reserve(size + 1);
    for (qint64 i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (pendingC2_) {
            pendingC2_ = false;
            if (b >= 0x80 && b <= 0x9F) {  // U+0080..U+009F
                out += '?';
                continue;
            }
            out += '\xC2';
        }
        // 0xC2 also leads printable characters, so the next byte decides: C2 9B becomes one '?',
        // C2 A5 passes unchanged.
        if (b == 0xC2) {
            pendingC2_ = true;
            continue;
        }
        out += (b < 0x20 && b != '\t' && b != '\n') || b == 0x7F ? '?' : static_cast<char>(b);
    }
    if (!out.isEmpty() && std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stream_) != size_t(out.size()))
        return -1;
    std::fflush(stream_);
    return size;
}

}  // namespace corvane::cli
