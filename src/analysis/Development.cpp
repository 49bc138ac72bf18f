/*
 * Turns the sixteen forecast slots of a race header into a position per runner, and a position
 * into a coloured bar. The slots are walked in order with one running counter, whose final value
 * is the scale for that race's bars, so ranks and total must come from the same forecast. The
 * order of the group names ties slot numbers to names and names to colours.
 */
#include "analysis/Development.h"

#include "analysis/FieldText.h"
#include "base/TextHelpers.h"

namespace corvane {
namespace {

// The index is the group number, used for reading the slots and for choosing the colour;
// reordering the names means reordering the colours too.
const std::array<QString, 4>& groupNames()
{
    static const std::array<QString, 4> names = {
        QStringLiteral("逃げ"), QStringLiteral("先行"), QStringLiteral("差し"), QStringLiteral("追込"),
    };
    return names;
}

// The text of a slot's field as it stands (its own copy, never the decoder's view of
// the code).
QString slotText(const QString& code)
{
    // Building from pointer and length copies the characters, whereas returning code would share
    // its storage.
    return QString(code.constData(), code.size());
}

}  // namespace

DevelopmentSlots readDevelopmentSlots(const HeaderRecord& header)
{
    // The slots hold two-digit horse numbers or blanks: their texts are made once.
    static const fieldtext::CodeCache slotTexts(slotText);
    DevelopmentSlots developmentSlots;
    for (int g = 0; g < HeaderRecord::kStyleGroupCount; ++g) {
        for (int s = 0; s < 4; ++s) {
            DevelopmentSlot& slot = developmentSlots[static_cast<std::size_t>(4 * g + s)];
            slot.groupName = groupNames()[static_cast<std::size_t>(g)];
            slot.horseNumberText = slotTexts(
                header.raw(layout::header::styleGroups.field(g, layout::header::styleGroupNumber.nth(s))));
        }
    }
    return developmentSlots;
}

bool hasDevelopmentGroups(const DevelopmentSlots& developmentSlots)
{
    for (int first : {0, 4, 8, 12}) {
        // a short header line gives an empty text, which names no horse either
        if (!trimmed(developmentSlots[static_cast<std::size_t>(first)].horseNumberText).isEmpty())
            return true;
    }
    return false;
}

// Floors the quotient first, so the remainder is never negative and one test serves both signs.
// 7/2 gives 3 remainder 1, a tie on an odd quotient, so 4; -5/2 floors to -3 remainder 1 and goes
// up to -2. The denominator must not be zero.
int nearestHalfEven(long long numerator, long long denominator)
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

DevelopmentForecast forecastDevelopment(const DevelopmentSlots& developmentSlots, int runnerCount)
{
    const int n = qMax(0, runnerCount);
    DevelopmentForecast forecast;
    forecast.ranks.resize(n);

    std::array<int, kDevelopmentSlotCount> values{};
    // One element more than there are runners, so a horse number is its own index; element 0 stays
    // unused.
    QList<bool> named(n + 1, false);
    for (int i = 0; i < kDevelopmentSlotCount; ++i) {
        const int v = toIntOrZero(developmentSlots[static_cast<std::size_t>(i)].horseNumberText);
        values[static_cast<std::size_t>(i)] = v;
        // This pass must finish before positions are given out, because an all-others slot also
        // leaves out horses named in later slots.
        if (v != kDevelopmentAllOthers && v != kDevelopmentGap && v >= 1 && v <= n)
            named[v] = true;
    }
    QList<int> others;  // U: runners named in no slot, ascending
    for (int h = 1; h <= n; ++h) {
        if (!named[h])
            others.append(h);
    }

    int p = 1;
    for (int i = 0; i < kDevelopmentSlotCount; ++i) {
        const int v = values[static_cast<std::size_t>(i)];
        const QString& group = developmentSlots[static_cast<std::size_t>(i)].groupName;
        if (v == kDevelopmentAllOthers) {
            const int u = static_cast<int>(others.size());
            if (u > 0) {
                // With p = 2 and three others, (4 + 3) / 2 = 3.5 becomes 4; all three share
                // position 4 and the counter moves on to 5.
                const int position = nearestHalfEven(2LL * p + u, 2);  // average of p … p + u
                for (int h : others)
                    forecast.ranks[h - 1] = DevelopmentRank{group, position};
                p += u;
            }
        } else if (v == kDevelopmentGap) {
            p += 3;
        } else if (v >= 1 && v <= n) {
            // A horse named in two slots keeps the group and position of the later one, though
            // both slots advance the counter.
            forecast.ranks[v - 1] = DevelopmentRank{group, p};
            ++p;
        } else {
            // A blank slot, or a number above the runner count, still takes up one position.
            ++p;
        }
    }
    // Sixteen blank slots give 17. Runners that no slot reached keep position 0, for which
    // developmentBar shows nothing.
    forecast.developmentTotal = p;
    return forecast;
}

RgbColour developmentGroupColour(const QString& groupName)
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

DevelopmentBarCell developmentBar(const DevelopmentRank& rank, int total)
{
    DevelopmentBarCell cell;
    if (rank.position <= 0 || total <= 0)
        return cell;
    cell.shown = true;
    // V = 100 − Nearest((Q − r + 1) / Q × 100), computed on integers so that halves are exact
    cell.value = 100 - nearestHalfEven(100LL * (total - rank.position + 1), total);
    cell.colour = developmentGroupColour(rank.groupName);
    cell.text = QStringLiteral(" ");
    return cell;
}

}  // namespace corvane
