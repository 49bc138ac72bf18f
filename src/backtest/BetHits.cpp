/*
 * Decides a hit from the finishing positions of up to three horses cut out of the line at fixed
 * offsets.
 */
#include "backtest/BetHits.h"

#include "export/BetLines.h"

namespace corvane {

namespace {

// Anything but two digits gives 0, the same as "00", so a malformed number counts as no horse.
int horseAt(QByteArrayView line, int pos)
{
    const char a = line.at(pos), b = line.at(pos + 1);
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return 0;
    return (a - '0') * 10 + (b - '0');
}

}  // namespace

bool betLineHits(QByteArrayView line, int runners, const std::function<int(int horseNumber)>& finishOf)
{
    if (line.size() < 7)
        return false;
    const int type = line.at(0) - '0';
    const int a = horseAt(line, 1), b = horseAt(line, 3), c = horseAt(line, 5);
    // Horse 0 never reaches finishOf; position 99 fails every test below.
    const auto finish = [&](int horse) { return horse > 0 ? finishOf(horse) : kUnplacedFinish; };
    const int fa = finish(a), fb = finish(b), fc = finish(c);
    const bool twoHorses = a > 0 && b > 0 && a != b;
    const bool threeHorses = twoHorses && c > 0 && c != a && c != b;
    switch (type) {
    case WinCode: return fa == 1;
    case PlaceCode: return fa <= (runners >= 8 ? 3 : 2);
    case QuinellaCode: return twoHorses && fa <= 2 && fb <= 2;
    case WideCode: return twoHorses && fa <= 3 && fb <= 3;
    case ExactaCode: return twoHorses && fa == 1 && fb <= 2;
    case TrioCode: return threeHorses && fa <= 3 && fb <= 3 && fc <= 3;
    // Ties still count in order: positions 1, 1, 3 hit, while 1, 3, 3 fail because the second
    // horse must be within 2.
    case TrifectaCode: return threeHorses && fa == 1 && fb <= 2 && fc <= 3 && fa <= fb && fb <= fc;
    default: return false;
    }
}

}  // namespace corvane
