#include "analysis/Development.h"

#include "base/TextHelpers.h"

namespace corvane {
namespace {

const std::array<QString, 4>& groupNames()
{
    static const std::array<QString, 4> names = {
        QStringLiteral("逃げ"), QStringLiteral("先行"), QStringLiteral("差し"), QStringLiteral("追込"),
    };
    return names;
}

}  // namespace

TenkaiSlots ReadTenkaiSlots(const HeaderRecord& header)
{
    TenkaiSlots tenkaiSlots;
    for (int g = 0; g < HeaderRecord::kStyleGroupCount; ++g) {
        for (int s = 0; s < 4; ++s) {
            TTenkai& slot = tenkaiSlots[static_cast<std::size_t>(4 * g + s)];
            slot.GroupName = groupNames()[static_cast<std::size_t>(g)];
            slot.HorseNumberText = header.styleGroupEntry(g, s);
        }
    }
    return tenkaiSlots;
}

bool HasTenkaiGroups(const TenkaiSlots& tenkaiSlots)
{
    for (int first : {0, 4, 8, 12}) {
        // a short header line gives an empty text, which names no horse either
        if (!Trimmed(tenkaiSlots[static_cast<std::size_t>(first)].HorseNumberText).isEmpty())
            return true;
    }
    return false;
}

int NearestHalfEven(long long numerator, long long denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    long long q = numerator / denominator;
    long long r = numerator % denominator;
    if (r < 0) {  // floor division
        --q;
        r += denominator;
    }
    if (2 * r > denominator || (2 * r == denominator && q % 2 != 0))
        ++q;
    return static_cast<int>(q);
}

DevelopmentForecast ForecastDevelopment(const TenkaiSlots& tenkaiSlots, int runnerCount)
{
    const int n = qMax(0, runnerCount);
    DevelopmentForecast forecast;
    forecast.Ranks.resize(n);

    std::array<int, kTenkaiSlotCount> values{};
    QList<bool> named(n + 1, false);
    for (int i = 0; i < kTenkaiSlotCount; ++i) {
        const int v = ToIntOrZero(tenkaiSlots[static_cast<std::size_t>(i)].HorseNumberText);
        values[static_cast<std::size_t>(i)] = v;
        if (v != kTenkaiAllOthers && v != kTenkaiGap && v >= 1 && v <= n)
            named[v] = true;
    }
    QList<int> others;  // U: runners named in no slot, ascending
    for (int h = 1; h <= n; ++h) {
        if (!named[h])
            others.append(h);
    }

    int p = 1;
    for (int i = 0; i < kTenkaiSlotCount; ++i) {
        const int v = values[static_cast<std::size_t>(i)];
        const QString& group = tenkaiSlots[static_cast<std::size_t>(i)].GroupName;
        if (v == kTenkaiAllOthers) {
            const int u = static_cast<int>(others.size());
            if (u > 0) {
                const int position = NearestHalfEven(2LL * p + u, 2);  // average of p … p + u
                for (int h : others)
                    forecast.Ranks[h - 1] = TTenkaiRank{group, position};
                p += u;
            }
        } else if (v == kTenkaiGap) {
            p += 3;
        } else if (v >= 1 && v <= n) {
            forecast.Ranks[v - 1] = TTenkaiRank{group, p};
            ++p;
        } else {
            ++p;
        }
    }
    forecast.DevelopmentTotal = p;
    return forecast;
}

RgbColour DevelopmentGroupColour(const QString& groupName)
{
    static const std::array<RgbColour, 4> colours = {
        RgbColour{221, 147, 147}, RgbColour{115, 174, 210}, RgbColour{139, 209, 120}, RgbColour{241, 197, 78},
    };
    for (std::size_t g = 0; g < colours.size(); ++g) {
        if (groupName == groupNames()[g])
            return colours[g];
    }
    return RgbColour{};
}

DevelopmentBarCell DevelopmentBar(const TTenkaiRank& rank, int total)
{
    DevelopmentBarCell cell;
    if (rank.Position <= 0 || total <= 0)
        return cell;
    cell.shown = true;
    // V = 100 − Nearest((Q − r + 1) / Q × 100), computed on integers so that halves are exact
    cell.value = 100 - NearestHalfEven(100LL * (total - rank.Position + 1), total);
    cell.colour = DevelopmentGroupColour(rank.GroupName);
    cell.text = QStringLiteral(" ");
    return cell;
}

}  // namespace corvane
