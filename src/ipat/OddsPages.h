#pragma once
// The odds pages of a race on the IPAT information server: which pages one bet list
// needs, the file each is saved as in the Ipat folder, and the form lines that ask for
// it. One page per bet type (win and place share one), plus one page per trio axis
// horse and one per trifecta axis slot.

#include "export/BetLines.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane::ipat {

enum class OddsPageKind {
    WinPlace,      // "0.htm",  "Ota01": 単勝 and 複勝
    Quinella,      // "3.htm",  "Oum01": 馬連
    Wide,          // "4.htm",  "Owi01": ワイド
    Exacta,        // "5.htm",  "Out01": 馬単
    TrioAxis,      // "6_" + horse + ".htm", "Osa01": 3連複 around one axis horse
    TrifectaAxis,  // "7_" + horse + "_" + position + ".htm", "Ost01": 3連単, one axis slot
};

struct OddsPage {
    OddsPageKind kind = OddsPageKind::WinPlace;
    int axisHorse = 0;     // TrioAxis and TrifectaAxis
    int axisPosition = 0;  // TrifectaAxis: the finishing position 1-3 the axis is fixed to
    bool operator==(const OddsPage&) const = default;
};

// The pages in the order they are fetched: the four fixed pages, then the trio axis
// horses, then the trifecta axis slots (as the bet-line expansion left them).
QList<OddsPage> oddsPages(const BetLineAxes& axes);

// "Ota01" ... "Ost01".
QString oddsPageCode(OddsPageKind kind);

// The file name in the Ipat folder: race key + suffix; horse numbers in decimal
// without padding ("042026122011" "6_7.htm", "7_12_1.htm").
QString oddsPageFileName(const QString& raceKey, const OddsPage& page);

// The form lines of the request for a page, in order: w (as extractFormValue gave it,
// "w=..."), "j=" meeting code + page code, "s=" meeting code + race code + ("0", or the
// axis horse coded like a race number), "g=" page code, "c=1" (the trifecta axis page:
// "c=" + the axis position). Empty when the race number or the axis horse is outside
// 1-18 or the meeting code is empty.
QStringList oddsPageFormLines(const OddsPage& page, const QString& w, const QString& meetingCode, int raceNumber);

}  // namespace corvane::ipat
