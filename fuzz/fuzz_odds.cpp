// fuzz_odds: a saved odds page of the IPAT information server, as the odds retrieval
// reads it back from the Ipat folder, through every page parser, and the axis look-ups
// over what they read.
//
// The input is the page file itself (Shift_JIS, EUC-JP, ISO-2022-JP or anything else).

#include "ScratchFolder.h"

#include "ipat/OddsParsers.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

using namespace corvane;
using namespace corvane::ipat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;

    const QString path = folder.write(QStringLiteral("0420261220110.htm"),
                                      QByteArrayView(data, static_cast<qsizetype>(size)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray page = file.readAll();

    const WinPlaceTable winPlace = parseWinPlacePage(page);
    const OddsTable quinella = parsePairPage(page, PairPage::Quinella);
    const OddsTable trio = parsePairPage(page, PairPage::TrioAxis);
    const WideTables wide = parseWidePage(page);
    const OddsTable ordered = parseOrderedPage(page);
    // Every value is read, so that nothing of the tables is optimised away.
    static volatile long sink = 0;
    long sum = 0;
    for (int a = 0; a <= kMaxHorses + 1; ++a) {
        sum += winPlace.at(a).win + winPlace.at(a).placeLower + winPlace.at(a).placeUpper;
        for (int b = 0; b <= kMaxHorses + 1; ++b)
            sum += quinella.at(a, b) + wide.lower.at(a, b) + wide.upper.at(a, b) + ordered.at(a, b);
    }
    sum += trioAxisOdds({1, 2, 3}, 2, trio).value_or(0);
    sum += trifectaAxisOdds({3, 1, 2}, 1, 2, ordered).value_or(0);
    sink = sink + sum;
    return 0;
}
