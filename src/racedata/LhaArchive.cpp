#include "racedata/LhaArchive.h"

#include "base/SjisCodec.h"

#include <lhasa.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace corvane::lha {
namespace {

// An input stream over a file that remembers where it is and whether a read came
// up short, so that a damaged or truncated archive is told apart from its end. The
// reader asks for two to four bytes at a time while it decodes; they come from a
// buffer of our own, filled a block at a time.
struct TrackedFile {
    static constexpr size_t kBlock = 1 << 16;

    int fd = -1;
    qint64 position = 0;
    qint64 size = 0;
    bool pastEnd = false;        // a skip or a data read wanted bytes the file does not have
    bool lastReadWasEnd = true;  // the last read met the end marker (a zero byte) or the end of the file
    std::unique_ptr<char[]> buffer;
    size_t begin = 0;  // the bytes of buffer not yet read: begin .. end
    size_t end = 0;

    // Fills the empty buffer; the bytes read, 0 at the end of the file, -1 on an error.
    ssize_t refill()
    {
        ssize_t n;
        do
            n = ::read(fd, buffer.get(), kBlock);
        while (n < 0 && errno == EINTR);
        begin = 0;
        end = n > 0 ? static_cast<size_t>(n) : 0;
        return n;
    }
};

int trackedRead(void* handle, void* buf, size_t len)
{
    auto* t = static_cast<TrackedFile*>(handle);
    auto* out = static_cast<char*>(buf);
    size_t got = 0;
    while (got < len) {
        if (t->begin == t->end) {
            const ssize_t n = t->refill();
            if (n < 0 && got == 0)
                return -1;
            if (n <= 0)
                break;
        }
        const size_t take = qMin(len - got, t->end - t->begin);
        std::memcpy(out + got, t->buffer.get() + t->begin, take);
        t->begin += take;
        got += take;
    }
    t->position += static_cast<qint64>(got);
    // The reader stops at a header whose first byte is 0 (the end marker) or at the end
    // of the file; any other short read means the archive was cut.
    const bool endMarker = got == 0 || static_cast<const unsigned char*>(buf)[0] == 0;
    t->lastReadWasEnd = endMarker;
    if (got < len && !endMarker)
        t->pastEnd = true;
    return static_cast<int>(got);
}

int trackedSkip(void* handle, size_t bytes)
{
    auto* t = static_cast<TrackedFile*>(handle);
    if (t->position + static_cast<qint64>(bytes) > t->size) {
        t->pastEnd = true;
        return 0;
    }
    const size_t buffered = t->end - t->begin;
    if (bytes <= buffered) {
        t->begin += bytes;
    } else {
        if (::lseek(t->fd, static_cast<off_t>(bytes - buffered), SEEK_CUR) < 0)
            return 0;
        t->begin = t->end = 0;
    }
    t->position += static_cast<qint64>(bytes);
    return 1;
}

void trackedClose(void*) {}

const LHAInputStreamType kTrackedType = {trackedRead, trackedSkip, trackedClose};

// Owns the file, the stream and the reader of one pass over an archive.
class Reader {
public:
    explicit Reader(const QString& path)
    {
        tracked_.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (tracked_.fd < 0 || ::fstat(tracked_.fd, &st) != 0)
            return;
        tracked_.size = static_cast<qint64>(st.st_size);
        tracked_.buffer = std::make_unique<char[]>(TrackedFile::kBlock);
        stream_ = lha_input_stream_new(&kTrackedType, &tracked_);
        if (stream_)
            reader_ = lha_reader_new(stream_);
        if (reader_)
            lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
    }
    ~Reader()
    {
        if (reader_)
            lha_reader_free(reader_);
        if (stream_)
            lha_input_stream_free(stream_);
        if (tracked_.fd >= 0)
            ::close(tracked_.fd);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const { return reader_ != nullptr; }
    LHAFileHeader* next() { return lha_reader_next_file(reader_); }
    LHAReader* reader() const { return reader_; }
    qint64 size() const { return tracked_.size; }
    // After next() gave no header: whether the archive really ended there (at its end
    // marker or the end of the file) rather than at a damaged or cut header or member.
    bool endedCleanly() const { return !tracked_.pastEnd && tracked_.lastReadWasEnd; }

private:
    TrackedFile tracked_;
    LHAInputStream* stream_ = nullptr;
    LHAReader* reader_ = nullptr;
};

quint32 littleEndian(const uint8_t* p, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The member name exactly as the header stores it (folder part and file name), before
// the reader tidies it: the reader drops ".." and leading separators, which would hide
// a name that tries to leave the destination. Empty when the header cannot be walked.
QByteArray storedName(const LHAFileHeader* h)
{
    const uint8_t* raw = h->raw_data;
    const size_t len = h->raw_data_len;
    if (!raw || len < 22)
        return {};
    QByteArray fileName, folder;
    size_t ext = 0;       // offset of the first extended header's size field
    int sizeBytes = 2;    // width of the extended headers' size fields
    const int level = raw[20];
    if (level == 0 || level == 1) {
        const size_t nameLen = raw[21];
        if (22 + nameLen > len)
            return {};
        fileName = QByteArray(reinterpret_cast<const char*>(raw + 22), static_cast<qsizetype>(nameLen));
        if (level == 0)
            return fileName;
        ext = 22 + nameLen + 3;  // CRC (2) and OS (1) follow the name
    } else if (level == 2) {
        ext = 24;
    } else if (level == 3) {
        ext = 28;
        sizeBytes = 4;
    } else {
        return {};
    }
    // Extended headers: size, then type and data; the size counts all of them.
    size_t pos = ext;
    if (pos + sizeBytes > len)
        return fileName;
    size_t next = littleEndian(raw + pos, sizeBytes);
    pos += sizeBytes;
    while (next != 0) {
        if (next < static_cast<size_t>(sizeBytes) + 1 || pos + next > len)
            return {};
        const uint8_t type = raw[pos];
        const char* data = reinterpret_cast<const char*>(raw + pos + 1);
        const qsizetype dataLen = static_cast<qsizetype>(next - 1 - sizeBytes);
        if (type == 0x01)
            fileName = QByteArray(data, dataLen);
        else if (type == 0x02)
            folder = QByteArray(data, dataLen);
        pos += next;
        next = littleEndian(raw + pos - sizeBytes, sizeBytes);
    }
    folder.replace('\xFF', '/');
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder + fileName;
}

Member memberOf(const LHAFileHeader* h)
{
    Member m;
    // Names are stored as bytes (Shift_JIS from the data service's tools).
    QByteArray raw = storedName(h);
    if (raw.isEmpty()) {
        if (h->path)
            raw += h->path;
        if (h->filename)
            raw += h->filename;
    }
    // A symbolic link is stored as "name|target".
    if (h->symlink_target) {
        const qsizetype bar = raw.indexOf('|');
        if (bar >= 0)
            raw.truncate(bar);
    }
    raw.replace('\\', '/');
    m.name = sjis::decode(raw);
    m.isDirectory = std::strcmp(h->compress_method, LHA_COMPRESS_TYPE_DIR) == 0 && !h->symlink_target;
    m.isLink = h->symlink_target != nullptr;
    m.length = static_cast<qint64>(h->length);
    return m;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

Error memberTooLarge(const QString& name, qint64 length, qint64 limit)
{
    return {kTooLarge, QString::fromUtf8("大きすぎるファイルは展開しません: ") + name + QStringLiteral(" (")
                           + megabytes(length) + QString::fromUtf8("、上限 ") + megabytes(limit) + u')'};
}

Error archiveTooLarge(qint64 total, qint64 limit)
{
    return {kTooLarge, QString::fromUtf8("書庫の中身が大きすぎるため展開しません (合計 ") + megabytes(total)
                           + QString::fromUtf8("、上限 ") + megabytes(limit) + u')'};
}

// Writes a staged file: created, written and closed, not flushed to the disk. The
// reason is the system's (a full disk says so).
bool writeStagedFile(const QString& path, const QByteArray& data, QString* reason)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    const auto failed = [&] {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
            ::unlink(local.constData());
        }
        return false;
    };
    if (fd < 0)
        return failed();
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return failed();
        }
        done += n;
    }
    if (::close(fd) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(local.constData());
        return false;
    }
    return true;
}

// The decoded bytes of the current member, decoded straight into their buffer. The
// header's length is not trusted: the buffer starts at most 64 MB large and grows while
// the decoder gives more, and one byte more than the header says is enough to refuse
// the member.
QByteArray decodeMember(LHAReader* reader, qint64 length)
{
    if (length < 0)
        return {};
    QByteArray data(static_cast<qsizetype>(qMin<qint64>(length, 64 << 20)) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > length)
                break;  // more than the header says: the caller refuses it
            data.resize(static_cast<qsizetype>(qMin<qint64>(2 * qint64(got), length + 1)));
        }
        const size_t n = lha_reader_read(reader, data.data() + got, static_cast<size_t>(data.size() - got));
        if (n == 0)
            break;
        got += static_cast<qsizetype>(n);
    }
    data.truncate(got);
    return data;
}

Error brokenArchive()
{
    return {kBroken, QString::fromUtf8("書庫ファイルが壊れているか、途中で切れています。")};
}

}  // namespace

quint16 crc16(QByteArrayView data, quint16 crc)
{
    // Eight bytes a step ("slicing by eight"): table k holds the CRC of a byte followed
    // by k zero bytes, so the eight lookups of a step are independent of each other. Every
    // member is checked as it is extracted, and a byte at a time would cost as much as
    // a good part of the decoding itself.
    static const auto tables = [] {
        std::array<std::array<quint16, 256>, 8> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = static_cast<quint16>(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? static_cast<quint16>((c >> 1) ^ 0xA001) : static_cast<quint16>(c >> 1);
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k) {
            for (int i = 0; i < 256; ++i)
                t[k][i] = static_cast<quint16>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
        }
        return t;
    }();
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    qsizetype n = data.size();
    for (; n >= 8; n -= 8, p += 8) {
        crc = static_cast<quint16>(tables[7][p[0] ^ (crc & 0xFF)] ^ tables[6][p[1] ^ (crc >> 8)] ^ tables[5][p[2]]
                                   ^ tables[4][p[3]] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]]
                                   ^ tables[0][p[7]]);
    }
    for (; n > 0; --n, ++p)
        crc = static_cast<quint16>(tables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8));
    return crc;
}

QString safeRelativePath(const QString& memberName)
{
    QString name = memberName;
    name.replace(u'\\', u'/');
    // A NUL would cut the name short where the file system sees it.
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':') || name.contains(QChar(0)))
        return {};
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(u'/');
}

QList<Error> checkLimits(const QList<Member>& members, const Limits& limits)
{
    QList<Error> errors;
    qint64 total = 0;
    for (const Member& m : members) {
        if (m.isDirectory || m.isLink)
            continue;
        if (limits.memberBytes > 0 && m.length > limits.memberBytes)
            errors.append(memberTooLarge(m.name, m.length, limits.memberBytes));
        total += m.length;
    }
    if (limits.totalBytes > 0 && total > limits.totalBytes)
        errors.append(archiveTooLarge(total, limits.totalBytes));
    return errors;
}

Listing listMembers(const QString& archivePath)
{
    Listing listing;
    Reader r(archivePath);
    if (!r.isOpen()) {
        listing.errors.append({kCannotOpen, QString::fromUtf8("書庫ファイルを開けません: ") + archivePath});
        return listing;
    }
    while (LHAFileHeader* h = r.next()) {
        if (lha_reader_current_is_fake(r.reader()))
            continue;
        listing.members.append(memberOf(h));
    }
    if (!r.endedCleanly())
        listing.errors.append(brokenArchive());
    return listing;
}

QList<Error> extractAll(const QString& archivePath, const QString& destFolder,
                        const std::function<void(int)>& progress, const Limits& limits)
{
    QList<Error> errors;
    Reader r(archivePath);
    if (!r.isOpen()) {
        errors.append({kCannotOpen, QString::fromUtf8("書庫ファイルを開けません: ") + archivePath});
        return errors;
    }
    const QDir dest(destFolder);
    const qint64 total = qMax<qint64>(1, r.size());
    qint64 done = 0;
    qint64 unpacked = 0;  // the stored lengths of the members so far
    if (progress)
        progress(0);
    while (LHAFileHeader* h = r.next()) {
        if (lha_reader_current_is_fake(r.reader()))
            continue;
        const Member m = memberOf(h);
        done += static_cast<qint64>(h->compressed_length);
        if (m.isLink) {
            errors.append({kLink, QString::fromUtf8("リンクは展開しません: ") + m.name});
            continue;
        }
        const QString relative = safeRelativePath(m.name);
        if (relative.isEmpty()) {
            errors.append({kUnsafeName, QString::fromUtf8("展開先の外を指すファイル名は展開しません: ") + m.name});
            continue;
        }
        const QString target = dest.filePath(relative);
        if (m.isDirectory) {
            if (!dest.mkpath(relative))
                errors.append({kWrite, QString::fromUtf8("フォルダを作成できません: ") + relative});
            continue;
        }
        const QString parent = QFileInfo(relative).path();
        if (parent != QLatin1String(".") && !dest.mkpath(parent)) {
            errors.append({kWrite, QString::fromUtf8("フォルダを作成できません: ") + parent});
            continue;
        }

        const qint64 length = static_cast<qint64>(h->length);
        if (limits.memberBytes > 0 && length > limits.memberBytes) {
            errors.append(memberTooLarge(m.name, length, limits.memberBytes));
            break;
        }
        unpacked += length;
        if (limits.totalBytes > 0 && unpacked > limits.totalBytes) {
            errors.append(archiveTooLarge(unpacked, limits.totalBytes));
            break;
        }

        const QByteArray data = decodeMember(r.reader(), length);
        if (data.size() != length || crc16(data) != h->crc) {
            errors.append({kCrc, QString::fromUtf8("CRCエラーです: ") + m.name});
            continue;
        }
        QString reason;
        if (!writeStagedFile(target, data, &reason)) {
            errors.append({kWrite, QString::fromUtf8("ファイルを書き込めません: ") + relative + QStringLiteral(" (")
                                       + reason + u')'});
            continue;
        }
        if (progress)
            progress(static_cast<int>(qMin<qint64>(100, done * 100 / total)));
    }
    if (!r.endedCleanly())
        errors.append(brokenArchive());
    if (progress)
        progress(100);
    return errors;
}

}  // namespace corvane::lha
