#pragma once
// The model of one generated race day: races, runners with their horse data and five
// past runs, and the service's comments. Codes are kept as the exact bytes the data
// files carry ("04", "0500x", "  "), so a test can set any value a file may hold; the
// record writer (RecordWriter.h) puts every field at its byte position.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace wuxgen {

// One training block of an entry line (117 bytes). present == false writes 117 blanks.
struct TrainingBlock {
    bool present = false;
    char kind = '1';          // '0' labelled [前回], '1' [追切]
    QString rider;            // 8 bytes
    QDate date;               // written YYYYMMDD
    QString course;           // 52 bytes: course, going and split times
    char lane = ' ';          // shown in parentheses when not blank
    QString manner;           // 6 bytes (馬なり, 強め, 一杯 ...)
    char evaluation = ' ';    // '1' ↑, '2' →, '3' ↓, '4' 良化, '5' 下降気味, ' ' none
    QString comment;          // 40 bytes
};

// One past run of a horse line (590 bytes). present == false writes a blank block,
// whose blank venue code makes the run absent.
struct PastRun {
    bool present = false;
    QByteArray venueCode;     // "00".."09" JRA, "10" 大井, "61" 米国 ...
    int meeting = 1, day = 1, raceNumber = 1;
    QDate date;
    QByteArray dateText;      // 8 bytes as written: YYYYMMDD, or with blanks (no date given)
    bool jump = false;
    QString raceName;         // 30 bytes
    QString shortName;        // 6 bytes (three full-width characters), may be blank
    char gradeCode = ' ';     // '0'..'5' or ' '
    QByteArray weightRule;    // "00".."03"
    QByteArray classCode;     // "00001".."00004", "0500x" ...
    bool turf = true;
    int distance = 1600;
    int runners = 16;
    char pace = '1';          // '0' H, '1' M, '2' S
    char going = '0';         // '0' 良 .. '3' 不
    int horseNumber = 1;
    int weightCarried = 570;  // tenths of a kilogram
    int bodyWeight = 480;     // kilograms, 0 = not weighed ("000")
    QString jockey;           // 6 bytes
    int popularity = 1;       // 34 取消, 35 除外 for scratched horses
    QByteArray finishShown;   // 2 bytes: "01".."18", "31".."35", "00"
    QByteArray finishEval;    // 2 bytes: as shown, or "00", "  ", codes above 30
    int timeTenths = -1;      // total race time in tenths of a second; -1 = blank
    int timeDifference = 0;   // tenths; the winner's margin over the second; 998 = none; -1 = blank
    int first600 = 0;         // tenths; 0 = blank
    QByteArray last600;       // 3 bytes: tenths, "000" or "999" = not measured
    std::array<QByteArray, 4> corners{QByteArray("  "), QByteArray("  "), QByteArray("  "), QByteArray("  ")};
    char coursePosition = ' ';  // '0' 最内 .. '4' 大外
    QString opponent;         // 30 bytes: the second horse for a winner, else the winner
};

struct Runner {
    // Entry line.
    int horseNumber = 1;
    char bracket = '1';
    QByteArray horseCode;     // 7 digits, unique in the day
    QString name;             // katakana, 2-9 characters
    char sexCode = '0';       // '0' 牡, '1' 牝, '2' セン
    int age = 3;
    int weightCarried = 570;  // tenths of a kilogram
    QString jockey;           // 6 bytes
    char mark1 = ' ';         // service marks: '0' ◎ '1' ○ '2' ▲ '3' △ '4' × '9' 消
    char mark2 = ' ';
    std::array<TrainingBlock, 3> training;
    char partnerFlag = ' ';   // '2' or '3': the partner text belongs to that block
    QString partnerText;      // 86 bytes
    int rating = -1;          // tenths of a point; -1 = blank
    std::array<int, 4> courseRecord{-1, -1, -1, -1};  // -1 = blank
    QString trainingNote;     // 24 bytes
    std::array<int, 3> fastWorkouts{0, 0, 0};
    QString restReason;       // 60 bytes

    // Horse line.
    QByteArray coatCode;      // 2 bytes
    QByteArray breedingPlace; // 3 bytes
    QByteArray symbolCode;    // 2 bytes
    QString sire, dam, damSire, damDam;  // 34 bytes each
    QString owner;            // 40 bytes
    QString breeder;          // 20 bytes
    QString trainer;          // 8 bytes
    QByteArray stableCode;    // "50" 栗東, "51" 美浦南, "52" 美浦北
    long long mainPrize = 0;  // yen
    long long prizePart1 = 0, prizePart2 = 0;
    std::array<char, 4> aptitude{' ', ' ', ' ', ' '};
    std::array<int, 4> career{0, 0, 0, 0};         // wins, seconds, thirds, unplaced
    std::array<int, 144> performance{};             // c0..c143
    std::array<PastRun, 5> runs;                    // runs[0] = the most recent
};

struct Race {
    QByteArray venueCode;     // "00".."09"
    int meeting = 1, day = 1, raceNumber = 1;
    QDate date;
    QByteArray weekdayCode;   // "01" Saturday .. "07" Friday
    bool jump = false;
    QString name;             // 30 bytes, empty for an unnamed race
    char gradeCode = ' ';     // '0'..'5' or ' '
    QByteArray weightRule;    // "00".."03"
    char kindCode = '3';      // race kind
    QByteArray classCode;     // 5 bytes
    bool turf = true;
    int distance = 1600;
    QString startTime;        // "10:05"
    char jpnFlag = ' ';       // '1' = domestic grade
    QString shortComment;     // 8 bytes or empty
    std::array<std::array<QByteArray, 4>, 4> forecast;  // 逃げ 先行 差し 追込, "  " = none
    QString markLabel;        // one full-width character
    QList<Runner> runners;
};

// One line of the comment file.
struct Comment {
    QByteArray venueCode;
    int meeting = 1, day = 1, raceNumber = 1;
    QByteArray dateText;      // YYYYMMDD of one of the horse's past runs
    QByteArray horseCode;
    QString horseName;        // 18 bytes
    QString comment;          // 960 bytes
    QString memo;             // 960 bytes
};

struct DayModel {
    QDate date;
    QList<Race> races;        // running order of the day
    QList<Comment> comments;

    int runnerCount() const
    {
        int n = 0;
        for (const Race& r : races)
            n += int(r.runners.size());
        return n;
    }
};

}  // namespace wuxgen
