/*
 * Builds a made-up race day, or a nomination list, as a DayModel from a seed and a few options.
 * build() walks the venues and race numbers: planRace sets the conditions, makeRace fills the
 * field, makeRunner gives each horse a career from which its records are added up, and marks and
 * forecast follow once the field is complete. Horse names, horse codes and careers are shared by
 * all races of the day. Draws happen in a fixed sequence, so adding, dropping or moving one
 * changes what that generator yields afterwards for the same seed.
 */
#include "DayGenerator.h"

#include "NamePools.h"
#include "Rng.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace wuxgen {
namespace {

// --- courses -----------------------------------------------------------------

struct VenueCourses {
    // Metres, in ascending order. Both lists need at least one entry, because nearestDistance
    // starts from the first one.
    QList<int> turf;
    QList<int> dirt;
};

// A code missing from the table gets the abroad list from 60 up and the local list below that, so
// "61" is abroad and "34" local. Text that is not a number converts to 0 and ends up local. The
// tables are static, so a caller may keep the returned reference.
const VenueCourses& coursesOf(const QByteArray& venue)
{
    static const QHash<QByteArray, VenueCourses> table = {
        {"00", {{1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000}, {1200, 1400, 1800, 1900}}},
        {"01", {{1200, 1400, 1600, 1800, 2000, 2200, 2400, 3000}, {1200, 1400, 1800, 2000}}},
        {"02", {{1200, 1400, 1600, 2000, 2200}, {1200, 1400, 1800, 1900}}},
        {"03", {{1200, 1800, 2000, 2600}, {1000, 1700}}},
        {"04", {{1400, 1600, 1800, 2000, 2300, 2400, 2500, 3400}, {1300, 1400, 1600, 2100}}},
        {"05", {{1200, 1600, 1800, 2000, 2200, 2500, 3600}, {1200, 1800, 2400}}},
        {"06", {{1200, 1800, 2000, 2600}, {1150, 1700}}},
        {"07", {{1000, 1200, 1400, 1600, 1800, 2000, 2200, 2400}, {1200, 1800}}},
        {"08", {{1200, 1500, 1800, 2000, 2600}, {1000, 1700}}},
        {"09", {{1200, 1800, 2000, 2600}, {1000, 1700}}},
    };
    static const VenueCourses local = {{1600, 2000}, {1200, 1400, 1500, 1600, 1800, 2000}};
    static const VenueCourses abroad = {{1200, 1600, 2000, 2400}, {1600, 1800, 2000}};
    auto it = table.constFind(venue);
    if (it != table.constEnd())
        return *it;
    return venue.toInt() >= 60 ? abroad : local;
}

// Shared by today's ordinary jump races and by past jump runs. The grand prix jump race uses 4100
// or 4250 instead.
const QList<int>& jumpDistances()
{
    static const QList<int> d = {2750, 2860, 2880, 2970, 3000, 3110, 3140, 3170, 3200, 3300, 3330, 3350, 3570};
    return d;
}

// Two bytes with a leading 0, thus 00 to 09. Run dates, surfaces, prizes and course groups all
// branch on this.
bool isJraVenue(const QByteArray& venue) { return venue.size() == 2 && venue[0] == '0'; }
bool isAbroad(const QByteArray& venue) { return venue.toInt() >= 60; }
bool isLeftHanded(const QByteArray& venue) { return venue == "02" || venue == "04" || venue == "07"; }
bool isKanto(const QByteArray& venue) { return venue == "04" || venue == "05" || venue == "06" || venue == "07"; }

// Snaps a wanted distance to one the course offers: 1800 against 1300, 1400, 1600, 2100 gives
// 1600, being 200 away rather than 300. The comparison is strict, so on a tie the earlier entry
// wins: 1500 between 1400 and 1600 gives 1400. The list must not be empty.
int nearestDistance(const QList<int>& options, int wanted)
{
    int best = options.first();
    for (int d : options)
        if (std::abs(d - wanted) < std::abs(best - wanted))
            best = d;
    return best;
}

// The order within a month matters, because planRace gives the first venue the flat G1, the second
// the jump grand prix and the third the G3. November starts with "04", which is what lets makeRace
// choose its fixed G1 there.
QList<QByteArray> venuesOfMonth(int month)
{
    static const QList<QList<QByteArray>> byMonth = {
        {"05", "00", "02"}, {"04", "00", "03"}, {"05", "01", "02"}, {"05", "01", "06"},
        {"04", "00", "07"}, {"04", "01", "09"}, {"06", "02", "09"}, {"07", "03", "08"},
        {"05", "01", "08"}, {"04", "00", "07"}, {"04", "00", "02"}, {"05", "01", "02"},
    };
    return byMonth.at(qBound(1, month, 12) - 1);
}

// --- classes -------------------------------------------------------------------

// Levels: 0 maiden/newcomer, 1 500万, 2 1000万, 3 1600万, 4 open, 5 G3, 6 G2, 7 G1.
QByteArray classCodeOf(int level, Rng& rng)
{
    // Levels 1 to 3 get this as their fifth byte, so level 3 reads 16000, 16001, 15000 or 15001.
    // fillRecords matches on the first four bytes and accepts either prefix. The draw is spent for
    // the other levels too.
    const char last = rng.percent(10) ? '1' : '0';
    switch (level) {
    case 0: return "00003";
    case 1: return QByteArray("0500") + last;
    case 2: return QByteArray(rng.percent(15) ? "0900" : "1000") + last;
    case 3: return QByteArray(rng.percent(15) ? "1500" : "1600") + last;
    default: return "00004";
    }
}

// Levels 5, 6 and 7 index the tables as 0, 1 and 2, so level 7 gives '0' on the flat and '3' over
// jumps. The level must not exceed 7, which planRace and makeCareer keep to.
char gradeOf(int level, bool jump)
{
    if (level < 5)
        return ' ';
    const char flat[3] = {'2', '1', '0'};
    const char hurdle[3] = {'5', '4', '3'};
    return jump ? hurdle[level - 5] : flat[level - 5];
}

// --- dates -----------------------------------------------------------------------

QDate previousWeekendDay(const QDate& d)
{
    // Monday to Friday step back by their own number and land on Sunday: a Wednesday (3) goes back
    // three days. Saturday and Sunday stay as they are.
    const int dow = d.dayOfWeek();  // 1 Monday .. 7 Sunday
    return dow <= 5 ? d.addDays(-dow) : d;
}

QByteArray yyyymmdd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")).toLatin1(); }

// Digits keep their distance from '0' in the full-width block, and the point is mapped separately;
// other characters pass through, so "0.3" becomes "０．３".
QString fullWidthDigits(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += (c >= u'0' && c <= u'9') ? QChar(0xFF10 + (c.unicode() - u'0'))
               : c == u'.'              ? QChar(0xFF0E)
                                        : c;
    return out;
}

// 125 becomes "12.5". Minutes are not split off, so 1116 would read "111.6". Expects a value of
// zero or more.
QString tenthsTextOf(int tenths) { return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10); }

// --- plan of one race ----------------------------------------------------------------

struct RacePlan {
    bool jump = false;
    bool young = false;        // the youngest age group of the season
    bool newcomer = false;
    // On the 0 to 7 scale described above classCodeOf.
    int level = 0;
    // A named race gets its name in makeRace. A nomination list consists of named races alone.
    bool named = false;
    QString fixedName;
    // weightCarried reads this: "02" sets the weight by ability, "00" adds a random extra, and
    // other values leave the base weight for the age.
    QByteArray rule = "03";
    int surface = 0;           // 0 random, 1 turf, 2 dirt
    int fixedDistance = 0;
    // Both ends are included. Equal values fix the field size; a nomination list ignores them.
    int minRunners = 8, maxRunners = 18;
    char jpn = ' ';
    bool grandPrix = false;    // the day's G1 / JG1
};

// The distance is a wish: makeRace snaps it to the nearest one the venue has on that surface.
struct G1Race {
    QString name;
    bool turf;
    int distance;
};

// Holds what must stay consistent across one day: the date, the pools of jockeys and trainers, and
// the names and codes already given out. makeRunner adds to careerByCode_ and makeComments reads
// it, so comments can be made only after the races.
class dayBuilder {
public:
    explicit dayBuilder(const GeneratorOptions& options);
    DayModel build(bool nomination);

private:
    // Stable "50" counts as the western side (Ritto) and any other code as the eastern side; this
    // steers the choice of trainer, past venues and training courses.
    struct Trainer {
        QString name;
        QByteArray stable;
    };

    RacePlan planRace(int venueIndex, int venueCount, int raceNumber, const QByteArray& venue);
    Race makeRace(const RacePlan& plan, const QByteArray& venue, int venueIndex, int meeting, int day, int raceNumber,
                  int runnerCount);
    Runner makeRunner(const Race& race, const RacePlan& plan, int ability, Rng& rng, int* style);
    QList<PastRun> makeCareer(const Race& race, const RacePlan& plan, const Runner& runner, int ability, int style,
                              int bodyWeight, Rng& rng);
    PastRun makeRun(const Race& race, const RacePlan& plan, const Runner& runner, int level, bool jump, const QDate& date,
                    int ability, int style, int bodyWeight, Rng& rng);
    void fillTraining(Runner& runner, const Race& race, const Trainer& trainer, Rng& rng);
    void fillRecords(Runner& runner, const Race& race, const QList<PastRun>& career, int style, Rng& rng);
    void assignMarks(Race& race, const QList<int>& ability, Rng& rng);
    void assignForecast(Race& race, const QList<int>& styles, Rng& rng);
    void makeComments(DayModel& day, Rng& rng);
    QByteArray newHorseCode(int birthYear, Rng& rng);
    QString jockeyFor(QSet<QString>& usedInRace, Rng& rng);
    QString carryText(int tenths) const;
    int weightCarried(const RacePlan& plan, const QByteArray& rule, int age, char sex, int ability, Rng& rng) const;

    GeneratorOptions options_;
    Rng rng_;
    QDate date_;
    QSet<QString> horseNames_;
    // Grows across all races of the day, so each runner has its own key in careerByCode_.
    QSet<QByteArray> horseCodes_;
    QStringList jockeys_;
    QList<Trainer> trainers_;
    // Each runner's career (all runs, most recent first), for the comments.
    QHash<QByteArray, QList<PastRun>> careerByCode_;
};

// Settles the date first and then fills the pools of people, from which every race draws.
dayBuilder::dayBuilder(const GeneratorOptions& options) : options_(options), rng_(options.seed)
{
    date_ = options.date;
    if (!date_.isValid()) {
        // A weekend day of 2025 or 2026.
        const QDate start(2025, 1, 4);  // a Saturday
        // Adds 0 to 103 whole weeks and then perhaps one day, so the result is a Saturday or
        // Sunday from 4 January 2025 to 27 December 2026. These draws are spent only when no valid
        // date was given.
        date_ = start.addDays(7 * rng_.range(0, 103) + rng_.range(0, 1));
    }
    Rng people = rng_.fork(1);
    QSet<QString> seen;
    // Ends only after 70 different names have come up, so the name pool must be able to supply
    // that many. The number must also stay above the largest field, or jockeyFor would search
    // without end.
    while (jockeys_.size() < 70) {
        const QString j = pools::jockeyName(people);
        if (!seen.contains(j)) {
            seen.insert(j);
            jockeys_.append(j);
        }
    }
    seen.clear();
    while (trainers_.size() < 90) {
        const QString t = pools::trainerName(people);
        if (seen.contains(t))
            continue;
        seen.insert(t);
        // Half of the trainers get "50", and a quarter each get "51" and "52".
        const QByteArray stable = people.percent(50) ? "50" : (people.percent(50) ? "51" : "52");
        trainers_.append({t, stable});
    }
}

// Fixes the kind of race by its number on the card and the venue's place in the day's list. Some
// cases draw from rng_, so the plans must be made in card order to repeat for a seed.
RacePlan dayBuilder::planRace(int venueIndex, int venueCount, int raceNumber, const QByteArray& venue)
{
    RacePlan p;
    // January to May against June to December. The youngest age group is three in the first part
    // and two in the second, so ages and kind codes switch with this flag.
    const bool spring = date_.month() < 6;
    const bool lastVenue = venueIndex == venueCount - 1;
    auto youngMaiden = [&](int surface) {
        p.young = true;
        p.level = 0;
        p.rule = "01";
        p.surface = surface;
        p.minRunners = 9;
    };
    // Overwrites the level, rule and surface, so a case that wants another rule has to set it
    // after this call. It leaves young alone.
    auto older = [&](int level, int surface) {
        p.level = level;
        p.rule = "03";
        p.surface = surface;
    };
    switch (raceNumber) {
    case 1: youngMaiden(2); break;
    case 2: youngMaiden(0); break;
    case 3: youngMaiden(1); break;
    case 4:
        // The second venue opens with another young maiden race here, while the others, including
        // a venue on its own, run a maiden over jumps.
        if (venueIndex != 1 || venueCount == 1) {
            p.jump = true;
            p.level = 0;
            p.rule = "03";
            p.minRunners = 7;
            p.maxRunners = 14;
        } else {
            youngMaiden(2);
        }
        break;
    case 5:
        youngMaiden(1);
        // True from January to March and from June on; in April and May race 5 is an ordinary
        // maiden.
        p.newcomer = !spring || date_.month() <= 3;
        break;
    case 6:
        if (spring) {
            p.young = true;
            older(1, 0);
            // Has to follow older(), which has just set the rule to "03".
            p.rule = "01";
        } else {
            youngMaiden(0);
            p.newcomer = true;
        }
        break;
    case 7:
        older(1, 2);
        if (venue == "07") {  // Niigata's straight course
            p.surface = 1;
            p.fixedDistance = 1000;
        }
        break;
    case 8:
        // The jump grand prix goes to the second venue, or to the first when there is just one, so
        // a day has one at most.
        if (venueIndex == (venueCount >= 2 ? 1 : 0)) {
            p.jump = true;
            p.level = 7;
            p.grandPrix = true;
            p.named = true;
            p.rule = "03";
            p.minRunners = 8;
            p.maxRunners = 14;
        } else {
            older(1, 1);
        }
        break;
    case 9:
        p.young = true;
        p.level = 1;
        p.rule = "01";
        p.named = true;
        p.surface = 1;
        break;
    case 10:
        p.named = true;
        // The first venue gets level 3, the second level 2, and any further one an open race with
        // a small field of 5 to 8.
        if (venueIndex == 0) {
            older(3, 1);
            p.rule = rng_.percent(50) ? "02" : "03";
        } else if (venueIndex == 1) {
            older(2, 0);
        } else {
            older(4, 0);
            p.rule = "00";
            p.minRunners = 5;
            p.maxRunners = 8;
        }
        break;
    case 11:
        p.named = true;
        // The main races by venue order: G1 first, G2 second, G3 on dirt for any further venue.
        if (venueIndex == 0) {
            older(7, 1);
            p.grandPrix = true;
            p.minRunners = 16;
        } else if (venueIndex == 1) {
            older(6, 1);
            p.rule = "00";
            p.minRunners = 10;
        } else {
            older(5, 2);
            p.rule = rng_.percent(50) ? "02" : "00";
            p.jpn = '1';
            p.minRunners = 10;
        }
        break;
    default:
        older(2, 0);
        // Reached for race 12, as build() keeps numbers within 1 to 12. Equal bounds make the
        // field exactly 19.
        if (lastVenue && options_.racesPerVenue >= 12)
            p.minRunners = p.maxRunners = 19;  // one oversized field a day
        break;
    }
    // Comes after the switch so that it replaces the minimum of 9 set by youngMaiden.
    if (p.newcomer) {
        p.minRunners = 10;
        p.maxRunners = 18;
    }
    return p;
}

// Qt numbers Monday 1 to Sunday 7, so slot 0 is filler; Monday gives "03", Saturday "01" and
// Sunday "02". An invalid date gives two blanks and never reaches the table.
QByteArray weekdayCodeOf(const QDate& date)
{
    static const char* codes[8] = {"", "03", "04", "05", "06", "07", "01", "02"};
    return date.isValid() ? QByteArray(codes[date.dayOfWeek()]) : QByteArray("  ");
}

// Sets the race's own fields first, because makeRunner and the past runs read its venue, surface,
// distance and weight rule. Marks and forecast come last, since they need the whole field.
Race dayBuilder::makeRace(const RacePlan& plan, const QByteArray& venue, int venueIndex, int meeting, int day,
                          int raceNumber, int runnerCount)
{
    Race race;
    race.venueCode = venue;
    race.meeting = meeting;
    race.day = day;
    race.raceNumber = raceNumber;
    race.date = date_;
    race.weekdayCode = weekdayCode(date_);
    race.jump = plan.jump;
    race.jpnFlag = plan.jpn;
    race.weightRule = plan.rule;
    // Each kind of race has a pair of kind codes, one for each part of the year; jump is tested
    // first, then the age group.
    const bool spring = date_.month() < 6;
    if (plan.jump)
        race.kindCode = spring ? '9' : '8';
    else if (plan.young)
        race.kindCode = spring ? '2' : '1';
    else
        race.kindCode = spring ? '4' : '3';
    // A newcomer race takes "00001", or at times "00002" in spring. assignForecast looks for
    // "00001" to drop the forecast more often.
    race.classCode = plan.newcomer ? QByteArray(spring && rng_.percent(40) ? "00002" : "00001")
                                   : classCodeOf(plan.level, rng_);
    race.gradeCode = gradeOf(plan.level, plan.jump);

    const VenueCourses& courses = coursesOf(venue);
    if (plan.jump) {
        race.turf = rng_.percent(60);
        race.distance = plan.grandPrix ? (rng_.percent(50) ? 4100 : 4250) : rng_.pick(jumpDistances());
    } else if (plan.grandPrix) {
        static const QList<G1Race> g1 = {
            {QStringLiteral("ジャパンカップ"), true, 2400},        {QStringLiteral("ウインターダートカップ"), false, 1800},
            {QStringLiteral("マイルグランプリ"), true, 1600},      {QStringLiteral("スプリントグランプリ"), true, 1200},
            {QStringLiteral("グランドチャンピオンＳ"), true, 2000},
        };
        // Venue 04 in November always gets the first entry of the list, so that entry must stay in
        // front; otherwise any of them may come up.
        const G1Race& chosen = (venue == "04" && date_.month() == 11) ? g1.first() : rng_.pick(g1);
        race.name = chosen.name;
        race.turf = chosen.turf;
        race.distance = nearestDistance(race.turf ? courses.turf : courses.dirt, chosen.distance);
    } else {
        // Surface 1 is always turf, 2 never, and 0 is turf in 55 of 100 cases.
        race.turf = plan.surface == 1 || (plan.surface == 0 && rng_.percent(55));
        const QList<int>& list = race.turf ? courses.turf : courses.dirt;
        // A fixed distance wins over everything. Young maidens are next and stay near 1200 to
        // 1800, and all others take any distance of the course.
        if (plan.fixedDistance)
            race.distance = nearestDistance(list, plan.fixedDistance);
        else if (plan.young && plan.level == 0)
            race.distance = nearestDistance(list, rng_.pick(QList<int>{1200, 1400, 1600, 1800}));
        else
            race.distance = rng_.pick(list);
    }
    // A flat grand prix already has its name from the G1 list and keeps it.
    if (race.name.isEmpty() && plan.named)
        race.name = plan.jump ? pools::jumpRaceName(rng_, plan.grandPrix, date_.month())
                              : pools::specialRaceName(rng_, date_.month(), plan.level >= 4);

    // Minutes after midnight, for races 1 to 12. Race 11 has 940, thus 15:40 at the first venue,
    // 15:30 at the second and 15:15 at the third.
    static const int startMinutes[12] = {605, 635, 665, 695, 745, 775, 805, 835, 865, 900, 940, 975};
    static const int venueOffset[3] = {0, -10, -25};
    const int minutes = startMinutes[qBound(1, raceNumber, 12) - 1] + venueOffset[qBound(0, venueIndex, 2)];
    race.startTime = QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
    race.shortComment = rng_.percent(45) ? pools::shortComment(rng_) : QString();
    race.markLabel = rng_.percent(90) ? pools::markLabel(rng_) : QString();
    // Two blanks mark a free slot. assignForecast searches for exactly this value and may return
    // without writing, so the groups have to be filled beforehand.
    for (auto& group : race.forecast)
        group.fill(QByteArray("  "));

    // The race number stays below 100, so no two races of a day share a key: race 11 at the second
    // venue has 111. From here on the runners draw from this generator and not from rng_.
    Rng raceRng = rng_.fork(quint64(venueIndex) * 100 + raceNumber);
    QList<int> abilities, styles;
    QSet<QString> jockeysInRace;
    for (int i = 0; i < runnerCount; ++i) {
        const int ability = raceRng.bell(5, 100);
        int style = 0;
        Runner r = makeRunner(race, plan, ability, raceRng, &style);
        r.horseNumber = i + 1;
        r.jockey = jockeyFor(jockeysInRace, raceRng);
        // Lets today's jockey have ridden the horse before, in about 45 of 100 shown runs. This
        // needs r.jockey, so it follows jockeyFor.
        for (PastRun& run : r.runs)
            if (run.present && raceRng.percent(45))
                run.jockey = r.jockey;
        abilities.append(ability);
        styles.append(style);
        race.runners.append(r);
    }
    // Brackets: the later brackets take the extra horses.
    const int n = int(race.runners.size());
    for (int i = 0; i < n; ++i) {
        int bracket = i + 1;
        // Up to eight runners have a bracket each. Beyond that each bracket gets n / 8 horses and
        // the last n % 8 brackets one more: with 18 runners, brackets 1 to 6 hold two and 7 and 8
        // hold three, so horse 13 is the first in bracket 7.
        if (n > 8) {
            const int base = n / 8, extra = n % 8;
            int horse = 0;
            for (int b = 1; b <= 8; ++b) {
                horse += base + (b > 8 - extra ? 1 : 0);
                if (i < horse) {
                    bracket = b;
                    break;
                }
            }
        }
        race.runners[i].bracket = char('0' + bracket);
    }
    // abilities and styles run parallel to race.runners by index, so the runners must not be
    // reordered before these two calls.
    assignMarks(race, abilities, raceRng);
    assignForecast(race, styles, raceRng);
    return race;
}

// Draws until a jockey comes up who has no ride in this race yet, and records him in the caller's
// set. The same jockey may ride in other races.
QString dayBuilder::jockeyFor(QSet<QString>& used, Rng& rng)
{
    for (;;) {
        const QString j = rng.pick(jockeys_);
        if (!used.contains(j)) {
            used.insert(j);
            return j;
        }
    }
}

// Two digits of the birth year and a five-digit serial: born 2022 with serial 417 gives "2200417".
// It draws again while the code is already taken today.
QByteArray dayBuilder::newHorseCode(int birthYear, Rng& rng)
{
    for (;;) {
        const int serial = rng.range(0, 99999);
        const QByteArray code = QByteArray::number(birthYear % 100).rightJustified(2, '0')
                                + QByteArray::number(serial).rightJustified(5, '0');
        if (!horseCodes_.contains(code)) {
            horseCodes_.insert(code);
            return code;
        }
    }
}

// Weights are tenths of a kilogram, so 570 is 57.0. Jump races are decided first and ignore the
// handicap formula. A handicap starts at 490 and rises in steps of 5: ability 50 gives 50 * 14 /
// 100 = 7 steps and 525, ability 100 gives 560.
int dayBuilder::weightCarried(const RacePlan& plan, const QByteArray& rule, int age, char sex, int ability,
                              Rng& rng) const
{
    int w;
    if (plan.jump)
        w = (age <= 3 ? 600 : 620) + (plan.grandPrix ? 10 : 0);
    else if (rule == "02")
        w = 490 + (ability * 14 / 100) * 5;
    else if (age <= 2)
        w = 550;
    else if (age == 3)
        w = plan.grandPrix ? 560 : 560;
    else
        w = plan.grandPrix ? 580 : 570;
    // Adds 0, 1, 2 or 3 kg on top of the base weight.
    if (rule == "00")
        w += 10 * rng.range(0, 3);
    // Handicaps are left out, since their weight comes from ability alone. A four-year-old mare in
    // an ordinary race carries 570 - 20 = 550.
    if (sex == '1' && rule != "02")
        w -= age <= 2 ? 10 : 20;  // fillies' allowance
    return w;
}

// Works from the fixed traits (age, sex, trainer) to those derived from them. The horse number,
// bracket and jockey are set by makeRace afterwards, and the running style goes back through
// styleOut because the forecast needs it.
Runner dayBuilder::makeRunner(const Race& race, const RacePlan& plan, int ability, Rng& rng, int* styleOut)
{
    Runner r;
    const bool spring = date_.month() < 6;
    if (plan.young)
        r.age = spring ? 3 : 2;
    else if (plan.jump)
        r.age = rng.range(spring ? 4 : 3, 9);
    else
        r.age = rng.percent(30) ? (spring ? 4 : 3) : rng.range(spring ? 5 : 4, 7);
    const int sexRoll = rng.range(0, 99);
    // 58 of 100 get '0', 32 get '1' and 10 get '2'; horses up to three years old get '1' in place
    // of '2'.
    r.sexCode = sexRoll < 58 ? '0' : (sexRoll < 90 || r.age <= 3 ? '1' : '2');
    r.name = pools::horseName(rng, horseNames_);
    const int birthYear = date_.year() - r.age;
    r.horseCode = newHorseCode(birthYear, rng);
    r.weightCarried = weightCarried(plan, race.weightRule, r.age, r.sexCode, ability, rng);

    // Trainer: the home region's stables are the more likely.
    const bool kanto = isKanto(race.venueCode);
    const Trainer* trainer = nullptr;
    // Three tries look for a stable of the race's own region and the fourth takes whoever comes,
    // so a trainer is set after the loop. With evenly split stables about 15 in 16 runners come
    // from the home region.
    for (int attempt = 0; attempt < 4 && !trainer; ++attempt) {
        const Trainer& t = rng.pick(trainers_);
        if ((t.stable != "50") == kanto || attempt == 3)
            trainer = &t;
    }
    r.trainer = trainer->name;
    r.stableCode = trainer->stable;
    r.owner = pools::ownerName(rng);
    r.breeder = pools::breederName(rng);
    r.sire = pools::pedigreeName(rng);
    r.dam = pools::pedigreeName(rng);
    r.damSire = pools::pedigreeName(rng);
    r.damDam = pools::pedigreeName(rng);

    static const QList<QByteArray> coats = {"03", "03", "03", "03", "03", "03", "03", "01", "01", "01", "01",
                                            "04", "04", "04", "04", "05", "05", "07", "07", "02", "06", "11",
                                            "23", "  "};
    r.coatCode = rng.pick(coats);
    static const QList<QByteArray> places = {"003", "003", "003", "005", "005", "006", "006", "007", "004", "001",
                                             "002", "008", "009", "010", "044", "096", "073", "075", "221", "228"};
    r.breedingPlace = rng.pick(places);
    static const QList<QByteArray> symbols = {"00", "00", "00", "00", "00", "00", "00", "00", "01", "03", "04",
                                              "05", "06", "15", "20", "26"};
    r.symbolCode = rng.pick(symbols);
    for (char& a : r.aptitude)
        a = " 123"[rng.range(0, 3)];

    const int styleRoll = rng.range(0, 99);
    const int style = styleRoll < 15 ? 0 : styleRoll < 50 ? 1 : styleRoll < 85 ? 2 : 3;
    *styleOut = style;
    const int bodyWeight = rng.range(420, 530);
    const QList<PastRun> career = makeCareer(race, plan, r, ability, style, bodyWeight, rng);
    // The runner shows the five latest runs, while records and comments use the full list.
    // fillTraining reads runs[0], so this copy has to come before it.
    for (int i = 0; i < 5 && i < career.size(); ++i)
        r.runs[i] = career.at(i);
    careerByCode_.insert(r.horseCode, career);
    fillRecords(r, race, career, style, rng);
    fillTraining(r, race, *trainer, rng);

    // Entry details.
    if (plan.newcomer || plan.level == 0) {
        r.rating = rng.percent(50) ? -1 : 0;
    } else {
        // Ability 50 gives 550, give or take 40.
        r.rating = qBound(300, 350 + ability * 4 + rng.range(-40, 40), 999);
    }
    r.trainingNote = pools::trainingNote(rng);
    for (int& f : r.fastWorkouts)
        f = rng.percent(40) ? 0 : rng.range(0, 6);
    // Fits the long break that makeCareer gives to some horses: a last run more than 120 days ago
    // gets a reason.
    if (!career.isEmpty() && career.first().date.isValid() && career.first().date.daysTo(date_) > 120)
        r.restReason = pools::restReason(rng);
    return r;
}

// Walks back from today's date, one gap at a time, so the list is ordered most recent first, as
// its users expect. Newcomers get an empty list, and the loop ends early when it comes to the
// start of the horse's racing age.
QList<PastRun> dayBuilder::makeCareer(const Race& race, const RacePlan& plan, const Runner& r, int ability, int style,
                                      int bodyWeight, Rng& rng)
{
    QList<PastRun> runs;
    if (plan.newcomer)
        return runs;
    int count;
    if (plan.young)
        count = plan.level == 0 ? rng.range(1, 4) : rng.range(1, 5);
    else if (plan.jump)
        count = rng.range(3, 22);
    else if (plan.level == 0)
        count = rng.range(1, 8);
    else if (plan.level == 1)
        count = rng.range(3, 20);
    else
        count = rng.range(6, 30);
    if (rng.percent(8) && !plan.young)
        count = rng.range(2, 4);  // lightly raced

    // 1 June of the year in which the horse was two: a four-year-old in 2026 cannot have run
    // before 1 June 2024.
    const QDate debutLimit(date_.year() - r.age + 2, 6, 1);
    QDate when = date_;
    int level = plan.level;
    // Says whether the list goes back to the start of the career. True at once for the youngest
    // group, and later set when the date limit cuts the loop short.
    bool reachedDebut = plan.young;
    for (int k = 0; k < count; ++k) {
        int gap;
        if (k == 0)
            gap = rng.percent(12) ? rng.range(121, 400) : rng.bell(13, 63);
        else
            gap = rng.percent(6) ? rng.range(120, 300) : rng.bell(13, 77);
        QDate d = when.addDays(-gap);
        if (d < debutLimit) {
            reachedDebut = true;
            break;
        }
        // Each gap is counted from the previous drawn date and not from the weekend date that
        // makeRun may move the run to.
        when = d;
        // Going back in time a horse was in lower classes before its promotions.
        if (k > 0 && level > 0 && level <= 3 && rng.percent(22))
            --level;
        int runLevel = level;
        // Horses in open and graded races do not work their way down; each run is drawn around
        // today's level. For level 7 that gives 5 to 7, and for level 4 it gives 3 to 5.
        if (plan.level >= 4)
            runLevel = qBound(3, plan.level + rng.range(-2, 1), 7);
        bool jump = false;
        // The three latest runs of a jumper are mostly over jumps and older ones mostly on the
        // flat, as if it had switched.
        if (plan.jump)
            jump = k < 3 ? rng.percent(80) : rng.percent(35);
        if (jump && plan.level < 4)
            runLevel = (k == 0 && plan.level == 0) ? 0 : qMin(runLevel, 4);
        runs.append(makeRun(race, plan, r, runLevel, jump, d, ability, style, bodyWeight, rng));
    }
    // The oldest run of a horse that raced only in this stretch was its debut.
    if (!runs.isEmpty() && reachedDebut && runs.last().classCode == "00003" && rng.percent(70)) {
        // Turns the maiden race into a newcomer race. Such a race has no name here, so both names
        // are cleared with it.
        runs.last().classCode = "00001";
        runs.last().raceName.clear();
        runs.last().shortName.clear();
    }
    return runs;
}

// Draws one past run in dependent steps: venue, then date, surface, distance, class, result and
// times. Special values come last and overwrite what was drawn, so a field has to get its normal
// value before those blocks.
PastRun dayBuilder::makeRun(const Race& race, const RacePlan& plan, const Runner& r, int level, bool jump,
                            const QDate& date, int ability, int style, int bodyWeight, Rng& rng)
{
    PastRun p;
    p.present = true;
    p.jump = jump;

    // Venue.
    const bool kantoHorse = r.stableCode != "50";
    static const QList<QByteArray> kanto = {"04", "05", "06", "07"};
    static const QList<QByteArray> kansai = {"00", "01", "02", "03"};
    static const QList<QByteArray> summer = {"08", "09", "03", "07", "06", "02"};
    static const QList<QByteArray> local = {"10", "11", "12", "13", "19", "20", "34", "42"};
    static const QList<QByteArray> abroad = {"60", "61", "62", "63", "65", "69"};
    static const QList<QByteArray> jra = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"};
    const int m = date.month();
    // Tried in order, each step only if the ones before it failed: abroad for graded flat runs, a
    // local course, a summer venue from July to September, the stable's own region, then any JRA
    // venue.
    if (!jump && level >= 5 && rng.percent(7))
        p.venueCode = rng.pick(abroad);
    else if (!jump && rng.percent(race.turf ? 3 : 7))
        p.venueCode = rng.pick(local);
    else if (m >= 7 && m <= 9 && rng.percent(60))
        p.venueCode = rng.pick(summer);
    else if (rng.percent(72))
        p.venueCode = rng.pick(kantoHorse ? kanto : kansai);
    else
        p.venueCode = rng.pick(jra);
    // Moves jump runs off venues 08 and 09. It must come before the checks below, which depend on
    // the final code.
    if (jump && (p.venueCode == "08" || p.venueCode == "09"))
        p.venueCode = "06";
    const bool jraRun = isJraVenue(p.venueCode);
    const bool abroadRun = isAbroad(p.venueCode);
    // JRA runs are moved back to a weekend day, while local and foreign runs keep any weekday. The
    // shift is five days at most and gaps are drawn from 13 up, so the runs stay in order.
    const QDate runDate = jraRun ? previousWeekendDay(date) : date;
    p.date = runDate;
    p.dateText = yyyymmdd(runDate);
    // Damages the text alone and leaves p.date valid: 8 in 1000 are all blanks, and 4 in 1000 lose
    // the fifth byte, so "20250314" becomes "2025 314". makeComments skips such runs.
    const int dateRoll = rng.range(0, 999);
    if (dateRoll < 8)
        p.dateText = QByteArray(8, ' ');
    else if (dateRoll < 12)
        p.dateText[4] = ' ';
    p.meeting = rng.range(1, 5);
    // Saturdays get the odd days 1 to 7 and other days the even ones 2 to 8; build() numbers
    // today's meeting in the same way.
    p.day = rng.range(1, 4) * 2 - (runDate.dayOfWeek() == 6 ? 1 : 0);
    p.raceNumber = level == 0 ? rng.range(1, 6) : level <= 2 ? rng.range(6, 12) : rng.range(9, 11);

    // Surface and distance.
    const VenueCourses& courses = coursesOf(p.venueCode);
    if (jump) {
        p.turf = rng.percent(60);
        p.distance = rng.pick(jumpDistances());
    } else {
        // About 78 of 100 flat runs are on today's surface, so most horses have form that bears on
        // the race. Local runs are then forced onto dirt.
        const bool todayTurf = race.jump ? rng.percent(60) : race.turf;
        p.turf = rng.percent(78) ? todayTurf : !todayTurf;
        if (!jraRun && !abroadRun)
            p.turf = false;
        // Stays within 400 m of today's distance, or of 2000 when today is a jump race, before it
        // is snapped to what the course has.
        const int wanted = (race.jump ? 2000 : race.distance) + rng.range(-4, 4) * 100;
        p.distance = nearestDistance(p.turf ? courses.turf : courses.dirt, wanted);
        if (p.venueCode == "07" && p.turf && (race.distance <= 1400 || rng.percent(5)) && rng.percent(45))
            p.distance = 1000;  // the straight course
    }
    const bool straight = p.venueCode == "07" && p.turf && !jump && p.distance == 1000;

    // Class, grade and name.
    p.classCode = classCodeOf(level, rng);
    p.gradeCode = gradeOf(level, jump);
    // "01" covers two-year-olds and runs from January to May of the year the horse was three. For
    // a five-year-old in 2026 that is January to May 2024.
    if (r.age <= 2 || (date.month() < 6 && date.year() == date_.year() - r.age + 3))
        p.weightRule = "01";
    else
        p.weightRule = level >= 4 ? (rng.percent(50) ? "00" : "03") : (rng.percent(15) ? "02" : "03");
    if (abroadRun) {
        static const QStringList names = {QStringLiteral("インターナショナルＣ"), QStringLiteral("グランプリ"),
                                          QStringLiteral("ゴールドカップ"), QStringLiteral("ダービートライアル")};
        p.raceName = rng.pick(names);
        p.shortName = pools::shortRaceName(p.raceName);
        // Replaces the class drawn above, so that a run abroad always counts as open; the grade
        // code stays.
        p.classCode = "00004";
    } else if (level >= 4 || (level >= 1 && rng.percent(35))) {
        p.raceName = jump ? pools::jumpRaceName(rng, level >= 7, date.month())
                          : pools::specialRaceName(rng, date.month(), level >= 4);
        p.shortName = pools::shortRaceName(p.raceName);
    }

    // Field and result.
    p.runners = jump ? rng.range(8, 14) : abroadRun ? rng.range(6, 16) : !jraRun ? rng.range(8, 12) : rng.bell(8, 18);
    p.horseNumber = rng.range(1, p.runners);
    p.pace = "012"[rng.range(0, 2)];
    const int goingRoll = rng.range(0, 99);
    p.going = goingRoll < 70 ? '0' : goingRoll < 85 ? '1' : goingRoll < 95 ? '2' : '3';
    p.weightCarried = jump ? 600 + 10 * rng.range(0, 3)
                           : (r.sexCode == '1' ? 540 : 560) + 5 * rng.range(0, 4) - (r.age <= 2 ? 10 : 0);
    p.jockey = pools::jockeyName(rng);
    p.opponent = pools::pedigreeName(rng);
    p.coursePosition = abroadRun ? ' ' : "01234"[rng.range(0, 4)];

    const int N = p.runners;
    // Finishing position: the horse against N - 1 opponents of its class on the day;
    // a class below today's is easier.
    const int score = ability + 10 * (plan.level - level) + rng.range(-20, 20);
    // One place is lost for each opponent who scores higher, and a tie goes to this horse. A run
    // two classes below today's gives 20 points extra, so it tends to end further forward.
    int P = 1;
    for (int o = 1; o < N; ++o)
        if (rng.bell(5, 100) + rng.range(-20, 20) > score)
            ++P;

    int failure = 0;  // 31 落馬, 32 失格, 33 中止, 34 取消, 35 除外
    // The limits add up, in thousandths. Over jumps 60 fall or stop, 10 get code 34, 5 get 35 and
    // 3 get 32; on the flat the figures are 8, 4, 4 and 2.
    const int failRoll = rng.range(0, 999);
    if (failRoll < (jump ? 60 : 8))
        failure = jump ? (rng.percent(60) ? 31 : 33) : 33;
    else if (failRoll < (jump ? 70 : 12))
        failure = 34;
    else if (failRoll < (jump ? 75 : 16))
        failure = 35;
    else if (failRoll < (jump ? 78 : 18))
        failure = 32;

    // Times, in tenths of a second a furlong: about 11.5 over a turf sprint, slower
    // over longer trips and on dirt, 13.5 over hurdles.
    const int perFurlong = jump     ? 135
                           : p.turf ? 115 + (p.distance - 1200) / 400
                                    : qMin(126, 118 + (p.distance - 1200) / 100);
    // A furlong is 200 m. Turf 1600 gives 115 + 1 = 116 a furlong and 1600 * 116 / 200 = 928, thus
    // 1:32.8 before the random part. Each step of softer going adds 0.6 seconds.
    const int winnerTime = p.distance * perFurlong / 200 + rng.range(-12, 12) + (p.going - '0') * 6;
    // For a winner this is a lead and is not added to its time; for the others it is the deficit.
    // Fourth place with draws 2 and 1 gives 3 * 2 + 1 = 7, or 0.7 seconds. The last two home may
    // drop up to 1.5 seconds more.
    int diff = 0;
    if (P == 1)
        diff = rng.range(0, 5) + (rng.percent(15) ? rng.range(1, 5) : 0);
    else
        diff = (P - 1) * rng.range(1, 3) + rng.range(0, 3) + (P > N - 2 ? rng.range(0, 15) : 0);
    // Tenths of a second for the last 600 m. Each place further back costs a tenth, front runners
    // (style 0) finish slower and closers (style 3) faster: a winning closer on turf over 1600 has
    // 342 - 6 = 336 before the random part.
    int last;
    if (straight)
        last = rng.percent(10) ? rng.range(292, 299) : 322 + rng.range(-12, 12) + P / 2;
    else
        last = (p.turf ? 342 : 372) + rng.range(-12, 12) + (P - 1) + (style == 0 ? 6 : style == 3 ? -6 : 0)
               + (p.distance >= 2400 ? 8 : 0);
    const int first = (p.turf ? 348 : 356) + rng.range(-12, 12) - (p.distance <= 1400 ? 10 : 0);

    // Passing positions: running style first, drifting towards the finish.
    const double styleFrac[4] = {0.02, 0.2, 0.5, 0.82};
    // The style's share of the field gives the first position: a closer among 16 has 0.82 * 16,
    // about 13, plus 1, so 14th before the random part. The bounds keep it within 1 to N.
    const int early = qBound(1, int(std::lround(styleFrac[style] * N + rng.range(-1, 2))) + 1, N);
    // Blends the early position with the finish, where w is the weight of the finish. From 14th
    // early to 2nd at the end, w = 0.65 gives 4.9 + 1.3, thus 6th, give or take one.
    auto mix = [&](double w) { return qBound(1, int(std::lround(early * (1 - w) + P * w)) + rng.range(-1, 1), N); };
    int pos[4] = {early, mix(0.1), mix(0.35), mix(0.65)};
    // Positions fill the array from its end: the straight course uses the last slot, sprints up to
    // 1400 m the last two, and longer or jump races all four.
    const int cornersUsed = straight ? 1 : p.distance <= 1400 && !jump ? 2 : 4;
    // A circled position is stored with 40 added, so 7 becomes "47". It applies to all corners of
    // the run, and fillRecords takes the 40 off again.
    const bool circled = rng.percent(5);
    for (int c = 4 - cornersUsed; c < 4; ++c)
        p.corners[c] = QByteArray::number(pos[c] + (circled ? 40 : 0)).rightJustified(2, '0');
    if (straight && rng.percent(50))
        p.corners[3] = "  ";
    if (abroadRun)
        p.corners = {QByteArray("  "), QByteArray("  "), QByteArray("  "), QByteArray("  ")};

    p.finishShown = QByteArray::number(P).rightJustified(2, '0');
    p.finishEval = p.finishShown;
    p.popularity = qBound(1, P + rng.range(-3, 3), N);
    p.timeTenths = winnerTime + (P == 1 ? 0 : diff);
    p.timeDifference = diff;
    p.first600 = first;
    // The bounds guarantee three digits, the same width as the special values written below.
    p.last600 = QByteArray::number(qBound(280, last, 450));
    p.bodyWeight = qBound(380, bodyWeight + rng.range(-10, 10), 560);

    // Foreign and local runs come with less data than JRA ones, which lose a single value in 30 of
    // 1000 cases.
    if (abroadRun) {
        p.bodyWeight = 0;
        p.first600 = 0;
        p.last600 = rng.percent(70) ? "000" : p.last600;
        if (rng.percent(60))
            p.timeDifference = 998;
    } else if (!jraRun) {
        if (rng.percent(70))
            p.last600 = "000";
        if (rng.percent(50))
            p.first600 = 0;
    } else {
        // One roll for all cases, so a JRA run has at most one of these special values.
        const int roll = rng.range(0, 999);
        if (roll < 10)
            p.last600 = "000";
        else if (roll < 15)
            p.last600 = "999";
        else if (roll < 25)
            p.bodyWeight = 0;
        else if (roll < 30)
            p.timeDifference = 998;
    }

    // Stays last, so that a failed run overrides both the normal values and the special ones
    // above.
    if (failure) {
        const QByteArray code = QByteArray::number(failure);
        p.finishShown = code;
        if (failure == 34 || failure == 35) {
            // Codes 34 and 35 are for horses that did not start, so time, difference, corners and
            // course position are emptied and the code goes into popularity and the last corner.
            // Only 35 keeps its body weight.
            p.popularity = failure;
            p.finishEval = failure == 34 ? QByteArray("  ") : QByteArray("00");
            p.timeTenths = -1;
            p.timeDifference = -1;
            p.first600 = 0;
            p.last600 = "   ";
            p.bodyWeight = failure == 34 ? 0 : p.bodyWeight;
            p.corners = {QByteArray("  "), QByteArray("  "), QByteArray("  "), code};
            p.coursePosition = ' ';
        } else if (failure == 32) {
            p.finishEval = "32";
        } else {
            // Either value lies outside 1 to 30, so fillRecords counts the run as unplaced.
            p.finishEval = rng.percent(50) ? code : QByteArray("00");
            p.timeTenths = -1;
            p.timeDifference = 998;
            p.last600 = "000";
            // The code fills the corners from here to the last one. The minimum keeps it within
            // the corners this distance uses: on the straight course that is always the last slot.
            const int stoppedAt = qMax(rng.range(1, 3), 4 - cornersUsed);
            for (int c = stoppedAt; c < 4; ++c)
                p.corners[c] = code;
        }
    }
    return p;
}

// Adds up the whole career, not just the five runs shown, so the totals may exceed what the
// runner's lines display. performance holds groups of four counters (win, second, third,
// unplaced), apart from group 1, which counts top-two finishes by running style.
void dayBuilder::fillRecords(Runner& r, const Race& race, const QList<PastRun>& career, int style, Rng& rng)
{
    auto distanceBand = [](int d) {
        // Upper limits, included: 1400 falls in band 2 and 1401 in band 3. Anything above 2200 is
        // band 7.
        static const int limits[7] = {1000, 1200, 1400, 1600, 1800, 2000, 2200};
        for (int i = 0; i < 7; ++i)
            if (d <= limits[i])
                return i;
        return 7;
    };
    r.performance.fill(0);
    r.career = {0, 0, 0, 0};
    std::array<int, 4> atCourse{0, 0, 0, 0};
    bool ranAtCourse = false;
    const int prizeByLevel[8] = {550, 750, 1000, 1500, 2000, 4000, 6000, 15000};  // 10,000 yen
    long long main = 0, extra = 0;
    for (const PastRun& p : career) {
        // Uses finishEval, where failed runs hold blanks, "00" or a code above 30.
        const int finish = p.finishEval.trimmed().toInt();
        const bool valid = finish >= 1 && finish <= 30;
        // Fourth and worse share the last counter, as does every run without a valid finish.
        const int place = !valid ? 3 : qMin(finish, 4) - 1;  // 0 win, 1 second, 2 third, 3 unplaced
        int level = 0;
        if (p.classCode == "00004")
            level = p.gradeCode == ' ' ? 4 : (p.gradeCode == '0' || p.gradeCode == '3') ? 7
                                         : (p.gradeCode == '1' || p.gradeCode == '4') ? 6 : 5;
        else if (p.classCode.startsWith("0500"))
            level = 1;
        else if (p.classCode.startsWith("0900") || p.classCode.startsWith("1000"))
            level = 2;
        else if (p.classCode.startsWith("1500") || p.classCode.startsWith("1600"))
            level = 3;
        // Group 0 is the total, 2 to 5 surface and direction, 6 the straight course, 7 jumps, 8 to
        // 19 the going, and 20 to 35 the distance bands. The highest index is thus 35 * 4 + 3 =
        // 143.
        auto add = [&](int group) { ++r.performance[group * 4 + place]; };
        ++r.career[place];
        add(0);
        if (place <= 1) {
            // Top-two finishes by running style (position at the last corner).
            int c4 = p.corners[3].trimmed().toInt();
            // Undoes the 40 that makeRun adds to circled positions.
            if (c4 > 40)
                c4 -= 40;
            int s = style;
            // The position is judged against thirds of the field: among 12 runners the leader is
            // 0, places 2 to 4 are 1, 5 to 8 are 2, and 9 on are 3. Without a usable position the
            // horse's own style is taken.
            if (c4 >= 1 && c4 <= 30)
                s = c4 == 1 ? 0 : c4 * 3 <= p.runners ? 1 : c4 * 3 <= 2 * p.runners ? 2 : 3;
            ++r.performance[4 + s];
        }
        const bool jra = isJraVenue(p.venueCode);
        if (p.jump) {
            add(7);
            add(16 + (p.going - '0'));
        } else {
            // Just JRA courses have a known direction here, so local and foreign runs skip these
            // groups but still count by going and distance. A run on the straight course counts in
            // the left-handed turf group and in group 6.
            if (jra)
                add((p.turf ? 2 : 4) + (isLeftHanded(p.venueCode) ? 1 : 0));
            if (p.venueCode == "07" && p.turf && p.distance == 1000)
                add(6);
            add((p.turf ? 8 : 12) + (p.going - '0'));
            add((p.turf ? 20 : 28) + distanceBand(p.distance));
        }
        if (p.venueCode == race.venueCode && p.turf == race.turf && p.jump == race.jump) {
            ranAtCourse = true;
            ++atCourse[place];
        }
        // Winners earn the full prize and seconds two fifths of it: 15000 for a level 7 win, 6000
        // for second place. JRA money goes to main and all other money to extra.
        if (place == 0)
            (jra ? main : extra) += prizeByLevel[level];
        else if (place == 1)
            (jra ? main : extra) += prizeByLevel[level] * 2 / 5;
    }
    // Without a run at this course some horses get a record of four zeros, and the rest keep the
    // field as it was.
    if (ranAtCourse || (!career.isEmpty() && rng.percent(30)))
        r.courseRecord = atCourse;
    // The sums were kept in units of 10,000 yen. The first part adds a quarter to the JRA money,
    // so 1000 there gives 12,500,000 yen.
    r.mainPrize = main * 10000;
    r.prizePart1 = (main + main / 4) * 10000;
    r.prizePart2 = extra * 10000;
}

// Fills up to three training blocks: one before the last run and two before today's race. It may
// leave all of them empty, so readers have to check present.
void dayBuilder::fillTraining(Runner& r, const Race& race, const Trainer& trainer, Rng& rng)
{
    const bool ritto = trainer.stable == "50";
    auto course = [&](Rng& g) {
        static const QStringList goings = {QStringLiteral("良"), QStringLiteral("良"), QStringLiteral("稍"),
                                           QStringLiteral("重")};
        const QString going = g.pick(goings);
        const int kind = g.range(0, 2);
        QString name;
        int furlongs;
        if (kind == 0) {
            name = ritto ? QStringLiteral("栗坂") : QStringLiteral("美坂");
            furlongs = 4;
        } else if (kind == 1) {
            name = ritto ? QStringLiteral("栗ＣＷ") : QStringLiteral("美Ｗ");
            furlongs = 5;
        } else {
            name = ritto ? QStringLiteral("栗Ｂ") : QStringLiteral("美Ｐ");
            furlongs = 5;
        }
        QStringList splits;
        // Built from the finish backwards: the last furlong comes first, and each earlier one is
        // added to the total and put in front. 120 followed by three times 130 reads
        // "51.0-38.0-25.0-12.0".
        int lastFurlong = g.range(118, 132);
        int total = lastFurlong;
        QList<int> parts{lastFurlong};
        for (int f = 2; f <= furlongs; ++f) {
            total += g.range(122, 150);
            parts.prepend(total);
        }
        for (int t : parts)
            splits << tenthsTextOf(t);
        return name + going + QStringLiteral(" ") + splits.join(u'-');
    };
    auto block = [&](char kind, const QDate& date) {
        TrainingBlock t;
        t.present = true;
        t.kind = kind;
        t.rider = rng.percent(60) ? QStringLiteral("助手") : r.jockey;
        t.date = date;
        t.course = course(rng);
        t.lane = rng.percent(50) ? ' ' : char('1' + rng.range(0, 8));
        t.manner = pools::trainingManner(rng);
        t.evaluation = rng.percent(25) ? ' ' : char('1' + rng.range(0, 4));
        t.comment = pools::trainingComment(rng);
        return t;
    };
    if (rng.percent(4))
        return;  // no training reported
    const QDate lastRun = r.runs[0].present && r.runs[0].date.isValid() ? r.runs[0].date : QDate();
    // Dated three or four days before the last run, so a horse without one never gets this block.
    if (lastRun.isValid() && rng.percent(85))
        r.training[0] = block('0', lastRun.addDays(-rng.range(3, 4)));
    if (rng.percent(80))
        r.training[1] = block('1', race.date.addDays(-rng.range(10, 11)));
    if (rng.percent(95))
        r.training[2] = block('1', race.date.addDays(-rng.range(3, 4)));
    if (rng.percent(35)) {
        // The partner belongs to the latest block before today's race, counted from 1: the third,
        // or else the second. The first block alone gets no partner.
        const int which = r.training[2].present ? 3 : r.training[1].present ? 2 : 0;
        if (which) {
            r.partnerFlag = char('0' + which);
            static const QStringList classes = {QStringLiteral("古馬１勝"), QStringLiteral("古馬２勝"),
                                                QStringLiteral("２歳未勝利"), QStringLiteral("古馬オープン"),
                                                QStringLiteral("３歳１勝")};
            static const QStringList outcomes = {QStringLiteral("先着"), QStringLiteral("同入"), QStringLiteral("遅れ")};
            // Reads as name, class, how far behind the work began, and how it ended, with
            // full-width digits.
            r.partnerText = pools::pedigreeName(rng) + QStringLiteral("（") + rng.pick(classes) + QStringLiteral("）を")
                            + fullWidthDigits(QStringLiteral("0.%1").arg(rng.range(1, 9))) + QStringLiteral("秒追走")
                            + fullWidthDigits(QStringLiteral("0.%1").arg(rng.range(1, 5))) + QStringLiteral("秒")
                            + rng.pick(outcomes);
        }
    }
}

// Each column ranks the field on its own with fresh noise, so the two columns tend to agree on
// good horses without being equal.
void dayBuilder::assignMarks(Race& race, const QList<int>& ability, Rng& rng)
{
    const int n = int(race.runners.size());
    for (int column = 0; column < 2; ++column) {
        if (rng.percent(5))
            continue;  // the service gave no marks for this race
        QList<QPair<int, int>> order;  // (score, index)
        // Up to 25 points either way, so a weaker horse can overtake one less than 50 points
        // better.
        for (int i = 0; i < n; ++i)
            order.append({ability[i] + rng.range(-25, 25), i});
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        static const char marks[7] = {'0', '1', '2', '3', '4', '4', '4'};
        for (int k = 0; k < 7 && k < n; ++k) {
            // The seven best get 0, 1, 2, 3 and three times 4; smaller fields stop earlier, and
            // all others keep their default.
            char& m = column == 0 ? race.runners[order[k].second].mark1 : race.runners[order[k].second].mark2;
            m = marks[k];
        }
        // With more than eight runners the lowest score lies beyond the seven marked ones, so the
        // '9' never replaces a mark.
        if (n > 8 && rng.percent(15)) {
            char& m = column == 0 ? race.runners[order.last().second].mark1 : race.runners[order.last().second].mark2;
            m = '9';
        }
    }
}

// Sorts the horse numbers into four groups of four slots by running style, and then may add
// markers. Expects all slots to hold two blanks on entry and styles to follow the order of the
// runners.
void dayBuilder::assignForecast(Race& race, const QList<int>& styles, Rng& rng)
{
    const int n = int(race.runners.size());
    // Eight in 100 races have none; for class "00001" the two chances together make 54 in 100.
    const bool noForecast = rng.percent(8) || (race.classCode == "00001" && rng.percent(50));
    if (noForecast)
        return;
    const bool blankPadded = rng.percent(20);
    auto number = [&](int horse) {
        return blankPadded ? QByteArray::number(horse).rightJustified(2, ' ')
                           : QByteArray::number(horse).rightJustified(2, '0');
    };
    // Each runner goes to its own group or, when that is full, to a neighbouring one
    // (never forward into the leaders); runners left over are covered by the marker 30.
    QList<int> unplaced;
    int used[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
        // Groups to try, by style. There are 16 slots in all, so a field of 17 or more always
        // leaves runners unplaced.
        static const QList<int> preference[4] = {{0, 1}, {1, 2}, {2, 3, 1}, {3, 2}};
        bool placed = false;
        for (int g : preference[qBound(0, styles[i], 3)]) {
            if (used[g] < 4) {
                race.forecast[g][used[g]++] = number(i + 1);
                placed = true;
                break;
            }
        }
        if (!placed)
            unplaced.append(i + 1);
    }
    // Markers: 30 = every runner not named, 31 = a gap.
    auto freeSlot = [&](int g) {
        // Gives the first free slot, or -1 when the group is full. A padded number such as " 7" is
        // not equal to two blanks, so it counts as taken.
        for (int s = 0; s < 4; ++s)
            if (race.forecast[g][s] == "  ")
                return s;
        return -1;
    };
    const int markerRoll = rng.range(0, 99);
    const bool restMarker = markerRoll < 25 || !unplaced.isEmpty();
    if (restMarker) {
        if (unplaced.isEmpty()) {
            // Leave the last named stalker out, so that 30 stands for someone.
            for (int s = 3; s >= 0; --s)
                if (race.forecast[2][s] != "  ") {
                    race.forecast[2][s] = "  ";
                    break;
                }
        }
        const int g = freeSlot(3) >= 0 ? 3 : 2;
        const int s = freeSlot(g);
        // With groups 3 and 2 both full the marker takes the last slot of group 2; the runner it
        // replaces is no longer named and so falls under 30 as well.
        race.forecast[g][s >= 0 ? s : 3] = "30";
    } else if (markerRoll < 45) {
        for (int s = 3; s >= 0; --s)
            if (race.forecast[2][s] != "  ") {
                race.forecast[2][s] = "  ";  // a runner the forecast leaves out
                break;
            }
    }
    if (markerRoll >= 75) {
        for (int g : {1, 0, 2}) {
            const int s = freeSlot(g);
            // Skips full groups (-1) and empty ones (0), so a gap marker always follows an entry.
            if (s > 0) {
                race.forecast[g][s] = "31";
                break;
            }
        }
    }
}

// Gives about 40 of 100 runners one or two comments on their own past races. It reads the careers
// stored by makeRunner, so the races in day must come from this same builder.
void dayBuilder::makeComments(DayModel& day, Rng& rng)
{
    for (const Race& race : day.races) {
        for (const Runner& r : race.runners) {
            if (!rng.percent(40))
                continue;
            const QList<PastRun> career = careerByCode_.value(r.horseCode);
            // Pointers into the local career list, which must stay unchanged while they are in
            // use. Limited to the five runs the runner shows, and to those with a complete date
            // text.
            QList<const PastRun*> dated;
            for (int i = 0; i < career.size() && i < 5; ++i)
                if (!career[i].dateText.contains(' '))
                    dated.append(&career[i]);
            if (dated.isEmpty())
                continue;
            const int count = qMin<int>(int(dated.size()), rng.percent(70) ? 1 : 2);
            for (int c = 0; c < count; ++c) {
                // The first comment picks any dated run and a second one takes the latest. If both
                // hit the same run, the check below drops the second.
                const PastRun& run = *dated[c == 0 ? rng.range(0, int(dated.size()) - 1) : (c - 1)];
                Comment cm;
                cm.venueCode = run.venueCode;
                cm.meeting = run.meeting;
                cm.day = run.day;
                cm.raceNumber = run.raceNumber;
                cm.dateText = run.dateText;
                cm.horseCode = r.horseCode;
                cm.horseName = r.name;
                cm.comment = rng.percent(8) ? QString() : pools::raceComment(rng);
                cm.memo = rng.percent(10) ? QString() : pools::nextRaceMemo(rng);
                // Horse code and date text together identify a comment.
                bool duplicate = false;
                for (const Comment& other : day.comments)
                    duplicate |= other.horseCode == cm.horseCode && other.dateText == cm.dateText;
                if (!duplicate)
                    day.comments.append(cm);
            }
        }
    }
    // The service lists comments in no particular order.
    for (int i = int(day.comments.size()) - 1; i > 0; --i)
        day.comments.swapItemsAt(i, rng.range(0, i));
}

// Each venue gets one meeting and day number for all its races. A nomination list takes the same
// path, skips races without a name and blanks some fields afterwards.
DayModel dayBuilder::build(bool nomination)
{
    DayModel day;
    day.date = date_;
    // Codes given by the caller are used as they are, with no limit on their number; otherwise the
    // month's first one to three venues are taken.
    QList<QByteArray> venues = options_.venueCodes;
    if (venues.isEmpty())
        venues = venuesOfMonth(date_.month()).mid(0, qBound(1, options_.venues, 3));
    const int races = qBound(1, options_.racesPerVenue, 12);
    for (int v = 0; v < venues.size(); ++v) {
        const int meeting = rng_.range(1, 5);
        const int dayOfMeeting = rng_.range(1, 4) * 2 - (date_.dayOfWeek() == 6 ? 1 : 0);
        for (int number = 1; number <= races; ++number) {
            // Planned even if the race is then skipped, because the plan decides whether it has a
            // name.
            RacePlan plan = planRace(v, int(venues.size()), number, venues[v]);
            if (nomination && !plan.named)
                continue;
            // Fields are mostly full: skewed towards the largest size.
            const int spread = plan.maxRunners - plan.minRunners;
            // The product of two draws is mostly small: bounds 8 and 18 with draws 6 and 50 take
            // off 6 * 50 / 100 = 3, which leaves 15 runners.
            int runners = plan.maxRunners - rng_.range(0, spread) * rng_.range(0, 100) / 100;
            // Nominations may exceed the plan's limits, up to 26 for a grand prix.
            if (nomination)
                runners = plan.grandPrix ? rng_.range(19, 26) : rng_.bell(8, 22);
            Race race = makeRace(plan, venues[v], v, meeting, dayOfMeeting, number, runners);
            // makeRace has filled a complete race by now; a nomination loses brackets, marks,
            // forecast and training again, and some runners their jockey. Careers and records
            // stay.
            if (nomination) {
                race.shortComment.clear();
                for (auto& g : race.forecast)
                    g.fill(QByteArray("  "));
                for (Runner& r : race.runners) {
                    r.bracket = ' ';
                    r.mark1 = r.mark2 = ' ';
                    r.training = {};
                    r.partnerFlag = ' ';
                    r.partnerText.clear();
                    r.trainingNote.clear();
                    if (rng_.percent(30))
                        r.jockey.clear();
                }
            }
            day.races.append(race);
        }
    }
    if (options_.comments && !nomination) {
        // After the loop, since the comments go over all finished races. They draw from a
        // generator of their own.
        Rng commentRng = rng_.fork(7);
        makeComments(day, commentRng);
    }
    return day;
}

}  // namespace

QByteArray weekdayCode(const QDate& date) { return weekdayCodeOf(date); }

// Each call makes a new builder, so names, codes and careers never carry over from one day to
// another.
DayModel generateDay(const GeneratorOptions& options) { return dayBuilder(options).build(false); }

DayModel generateNomination(const GeneratorOptions& options) { return dayBuilder(options).build(true); }

}  // namespace wuxgen
