#include "analysis/RunIndex.h"

#include "analysis/FieldText.h"
#include "analysis/NumberTexts.h"
#include "base/SjisCodec.h"
#include "base/TextHelpers.h"
#include "racedata/CodeTables.h"

namespace corvane {
namespace {

using fieldtext::CodeText;
using layout::Field;
namespace pastRun = layout::pastRun;

// Fields of one PastRunBlock (layout::pastRun).
class RunBytes {
public:
    RunBytes(const QByteArray& line, int run) : fields_(line, layout::horse::pastRuns.offset(run - 1)) {}
    Q_ALWAYS_INLINE QByteArrayView field(Field f) const { return fields_.raw(f); }
    Q_ALWAYS_INLINE int number(Field f) const { return fieldtext::fieldIntOrZero(field(f)); }
    int passingPosition(int corner) const  // corner 1 … 4
    {
        const int v = number(pastRun::corner.nth(corner - 1));
        return v >= 40 ? v - 40 : v;  // 40 and above: a marked position, value minus 40
    }
    // True when the field is exactly the given ASCII text (as long as the field).
    template <std::size_t N>
    bool is(Field f, const char (&text)[N]) const
    {
        Q_ASSERT(f.len == static_cast<int>(N - 1));
        const QByteArrayView b = field(f);
        if (b.size() != static_cast<qsizetype>(N - 1))
            return false;
        for (std::size_t i = 0; i + 1 < N; ++i) {
            if (b[static_cast<qsizetype>(i)] != text[i])
                return false;
        }
        return true;
    }
    int digits(Field f) const { return fieldtext::digits(field(f), f.len); }
private:
    fieldtext::FieldReader fields_;  // the run's block of layout::horse::pastRuns
};

// Base value of the run's class (its class label; the grade code for open races).
// A class code of five digits decodes as raceClassName does without building the
// label: "00001" … "00004" are the listed classes (新馬, 未出走, 未勝利, オープン), any
// other is a prize class of its first four digits (×10,000 yen). Other codes go
// through the decoder.
int classBase(const RunBytes& b)
{
    constexpr int kOpenClass = 4;
    int prize = -1;  // 万
    bool open = false;
    const int code = b.digits(pastRun::classCode);
    if (code >= 1 && code <= 4) {
        open = code == kOpenClass;
    } else if (code >= 0) {
        prize = code / 10;
    } else {
        static const QString openLabel = QStringLiteral("オープン");
        const CodeText text(b.field(pastRun::classCode));
        const QString label = raceClassName(text.text());
        open = label == openLabel;
        if (!open && label.endsWith(QChar(u'万')))
            prize = toIntOrZero(label.chopped(1));
    }
    if (open) {
        if (b.is(pastRun::gradeCode, "0"))
            return 460;  // G1
        if (b.is(pastRun::gradeCode, "1") || b.is(pastRun::gradeCode, "2"))
            return 455;  // G2, G3
        return 450;
    }
    switch (prize) {
    case 500: return 435;
    case 900: case 1000: return 440;
    case 1500: case 1600: return 445;
    default: return 430;
    }
}

// The venue code of a JRA racecourse is "00" … "09" (venueName gives exactly these
// codes the ten JRA names); "07" is 新潟.
constexpr int kNiigataCode = 7;

int runIndexOf(const RunBytes& b)
{
    // 1. a valid finishing position
    if (b.is(pastRun::finishForEvaluation, "  ") || b.is(pastRun::finishForEvaluation, "00"))
        return noIndex;
    const int P = b.number(pastRun::finishForEvaluation);
    if (P >= 31)
        return noIndex;
    // 2. a JRA venue
    const int venue = b.digits(pastRun::venueCode);
    if (venue < 0 || venue > 9)
        return noIndex;
    // 3. the numbers
    const int N = b.number(pastRun::runners);
    const int L = b.number(pastRun::last600);
    const int C3 = b.passingPosition(3);
    const int C4 = b.passingPosition(4);
    int D = b.number(pastRun::timeDifference);
    if (D == 998)
        D = 0;
    if (P == 1)
        D = -D;  // the winner's margin over the second horse raises its index
    // 4.-6.
    int I = classBase(b) + N - P - L - C3 - C4 - D;
    const bool jump = b.is(pastRun::jumpFlag, "1");
    const bool turf = b.is(pastRun::turfFlag, "1");
    if (!jump && !turf)
        I += 15;
    // 7. runs without an index
    if (b.is(pastRun::last600, "000") || b.is(pastRun::last600, "999") || b.is(pastRun::bodyWeight, "000") || jump
        || L < 300)
        return noIndex;
    // 8. Niigata's straight 1000 m: a fixed 40 in place of the corner-4 term
    if (venue == kNiigataCode && b.is(pastRun::distance, "1000"))
        I = I - 40 + C4;
    return I;
}

QString venueNameOf(const RunBytes& b)
{
    const CodeText code(b.field(pastRun::venueCode));
    return venueName(code.text());
}

QDate dateOf(const RunBytes& b)
{
    const QByteArrayView d = b.field(pastRun::date);
    if (d.size() != 8)
        return {};
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (d[i] < '0' || d[i] > '9')
            return {};
        digits[i] = d[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    return QDate(year, month, day);  // invalid for an impossible date
}

}  // namespace

int computeRunIndex(const QByteArray& horseLine, int run)
{
    if (run < 1 || run > HorseRecord::kRunCount)
        return noIndex;
    return runIndexOf(RunBytes(horseLine, run));
}

PastRunFacts readPastRunFacts(const QByteArray& horseLine, int run)
{
    PastRunFacts facts;
    if (run < 1 || run > HorseRecord::kRunCount)
        return facts;
    const RunBytes b(horseLine, run);
    facts.venueName = venueNameOf(b);
    facts.runIndex = runIndexOf(b);
    const CodeText jump(b.field(pastRun::jumpFlag));
    const CodeText turf(b.field(pastRun::turfFlag));
    facts.surface = surfaceName(jump.text(), turf.text());
    facts.distance = b.number(pastRun::distance);
    facts.date = dateOf(b);
    return facts;
}

QString runIndexText(int index)
{
    return index == noIndex ? QStringLiteral("*") : integerText(index);
}

}  // namespace corvane
