#include "LhaWriter.h"

namespace wuxgen {
namespace {

void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, int(value & 0xFFFF));
    put16(out, int(value >> 16));
}

void set16(QByteArray& out, int at, int value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

std::uint32_t dosTime(const QDateTime& when)
{
    const QDateTime t = when.toUTC();
    const QDate d = t.date();
    const QTime tm = t.time();
    const std::uint32_t date = std::uint32_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const std::uint32_t time = std::uint32_t((tm.hour() << 11) | (tm.minute() << 5) | (tm.second() / 2));
    return (date << 16) | time;
}

QByteArray level0(const LhaMember& m)
{
    const bool link = !m.symlinkTarget.isEmpty();
    const QByteArray name = link ? m.name + '|' + m.symlinkTarget : m.name;
    const QByteArray& data = link ? QByteArray() : m.data;
    QByteArray h;
    h.append(char(0));  // header size, set below
    h.append(char(0));  // checksum, set below
    h.append(link ? "-lhd-" : "-lh0-");
    put32(h, std::uint32_t(data.size()));
    put32(h, std::uint32_t(data.size()));
    put32(h, dosTime(m.modified));
    h.append(char(0x20));  // attribute: archive
    h.append(char(0));     // level 0
    h.append(char(name.size()));
    h.append(name);
    put16(h, lhaCrc16(data));
    h[0] = char(h.size() - 2);
    unsigned sum = 0;
    for (int i = 2; i < h.size(); ++i)
        sum += static_cast<unsigned char>(h[i]);
    h[1] = char(sum & 0xFF);
    return h + data;
}

void extension(QByteArray& h, char type, const QByteArray& payload)
{
    // The size field before each extended header was written by the previous one.
    h.append(type);
    h.append(payload);
    put16(h, 0);  // size of the next header, patched when one follows
}

QByteArray level2(const LhaMember& m)
{
    const bool link = !m.symlinkTarget.isEmpty();
    const QByteArray& data = link ? QByteArray() : m.data;
    // A link is stored as the path "name|target", split like any path into its
    // folder part (up to the last '/') and its file part.
    const QByteArray path = link ? m.name + '|' + m.symlinkTarget : m.name;
    QByteArray folder, file = path;
    const int slash = int(path.lastIndexOf('/'));
    if (slash >= 0) {
        folder = path.left(slash + 1);
        file = path.mid(slash + 1);
        folder.replace('/', '\xFF');
    }

    QByteArray h;
    put16(h, 0);  // total header size, set below
    h.append(link ? "-lhd-" : "-lh0-");
    put32(h, std::uint32_t(data.size()));
    put32(h, std::uint32_t(data.size()));
    put32(h, std::uint32_t(m.modified.toSecsSinceEpoch()));
    h.append(char(0x20));
    h.append(char(2));  // level 2
    put16(h, lhaCrc16(data));
    h.append('U');      // made on Unix
    QList<QPair<char, QByteArray>> ext;
    ext.append({char(0x00), QByteArray(2, '\0')});  // header CRC, computed below
    ext.append({char(0x01), file});
    if (!folder.isEmpty())
        ext.append({char(0x02), folder});
    QByteArray mode;
    put16(mode, link ? 0120777 : 0100644);
    ext.append({char(0x50), mode});
    int crcAt = -1;
    int sizeAt = int(h.size());
    put16(h, 0);
    for (const auto& [type, payload] : ext) {
        set16(h, sizeAt, 1 + int(payload.size()) + 2);
        if (type == 0x00)
            crcAt = int(h.size()) + 1;
        extension(h, type, payload);
        sizeAt = int(h.size()) - 2;
    }
    // A header whose size has a low byte of 0 would read as the end mark: pad it.
    if ((h.size() & 0xFF) == 0)
        h.append(char(0));
    set16(h, 0, int(h.size()));
    set16(h, crcAt, lhaCrc16(h));
    return h + data;
}

}  // namespace

std::uint16_t lhaCrc16(const QByteArray& bytes, std::uint16_t crc)
{
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

QByteArray lhaMemberBytes(const LhaMember& member, int headerLevel)
{
    return headerLevel == 2 ? level2(member) : level0(member);
}

QByteArray lhaArchive(const QList<LhaMember>& members, int headerLevel)
{
    QByteArray out;
    for (const LhaMember& m : members)
        out += lhaMemberBytes(m, headerLevel);
    out.append(char(0));  // end of archive
    return out;
}

}  // namespace wuxgen
