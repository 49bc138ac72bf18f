#pragma once
// A small LHA archive writer for test archives that a normal archiver will not make:
// member names that leave the folder, symbolic links, cut archives. Members are
// stored uncompressed (-lh0-); symbolic links use the directory method (-lhd-) with
// the Unix file mode. Header levels 0 and 2 are written, with their checksum / CRC-16.

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>

namespace wuxgen {

struct LhaMember {
    QByteArray name;           // as stored; '/' separates folders ("sub/../../x", "/tmp/evil")
    QByteArray data;           // contents of a file member
    QByteArray symlinkTarget;  // not empty: the member is a symbolic link to this path
    QDateTime modified = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
};

// CRC-16 as LHA computes it (polynomial 0xA001 reflected, initial value 0).
std::uint16_t lhaCrc16(const QByteArray& bytes, std::uint16_t crc = 0);

// One member's header and data. Level 0 keeps the whole name in one field; level 2
// splits folder and file name into their extended headers and adds the Unix mode. A
// symbolic link is stored as the path "name|target" (level 2 only: level 0 has no
// Unix mode, so readers do not see a link there).
QByteArray lhaMemberBytes(const LhaMember& member, int headerLevel);

// A whole archive: the members in order and the end mark.
QByteArray lhaArchive(const QList<LhaMember>& members, int headerLevel);

}  // namespace wuxgen
