#pragma once
// The encodings of the IPAT servers' pages. The member server and the information
// server answer in Shift_JIS, EUC-JP or ISO-2022-JP (JIS), unannounced; every page is
// searched and parsed only after it has been brought into one known encoding.
//
// The classification scans the bytes from the start until one class is certain; the
// conversions themselves are glibc's iconv ("ISO-2022-JP", "EUC-JP", "CP932").

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace corvane::ipat {

enum class PageEncoding {
    Ascii,          // no byte above 0x7F and no JIS escape: every encoding reads it alike
    Unconvertible,  // a byte below 8 or 0xFF before the class was certain
    Undecided,      // only bytes that read as Shift_JIS and as EUC-JP alike
    ShiftJis,
    EucJp,
    Jis,  // ISO-2022-JP, new (ESC $ B) or old (ESC $ @) JIS
};

PageEncoding detectPageEncoding(QByteArrayView bytes);

// The page in Shift_JIS (CP932) / EUC-JP. ASCII, unconvertible and undecided pages and
// pages already in the target encoding come back unchanged. A byte sequence that the
// source encoding does not define becomes '?', so a damaged page still converts.
QByteArray toShiftJis(QByteArrayView bytes);
QByteArray toEucJp(QByteArrayView bytes);

// The page as text: converted to Shift_JIS as above, then decoded (CP932). What the
// pages are searched and parsed in.
QString decodePage(QByteArrayView bytes);

// The page read as EUC-JP whatever its bytes say (for the vote answer, which the
// member server writes in EUC-JP).
QString decodeAsEucJp(QByteArrayView bytes);

}  // namespace corvane::ipat
