#pragma once
// Generates realistic race days, deterministic by seed: the same options give the same
// model, and so the same bytes, on every run.
//
// A day has one to three JRA venues of up to twelve races each, in running order (all
// races of the first venue, then the second's, then the third's). With three venues of
// twelve races every day holds, among others: a G1 at the first venue's race 11, a G2
// at the second's, a Jpn-flagged G3 on dirt at the third's, an open listed race, a JG1
// jump race and unnamed jump races, races without a name, newcomer races whose runners
// have no past runs, one race of 19 runners and small fields down to five. Past runs
// cover non-JRA venues, jump races, Niigata's straight 1000 m, winners and losers,
// non-finishers (positions 31-35 and "00"), unmeasured times, unweighed horses,
// passing codes 41-58, blank dates and long rests before today's race.

#include "DayModel.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <cstdint>

namespace wuxgen {

struct GeneratorOptions {
    std::uint64_t seed = 1;
    QDate date;                     // race date; invalid = a Saturday or Sunday chosen by the seed
    int venues = 3;                 // 1..3
    int racesPerVenue = 12;         // 1..12 (races 1..N of each venue)
    QList<QByteArray> venueCodes;   // explicit venue codes "00".."09"; empty = the usual venues of the month
    bool comments = true;           // generate the service's comments
};

// The race day.
DayModel generateDay(const GeneratorOptions& options);

// A nomination (special-registration) set for the same date: the named races of each
// venue with their nominated horses (possibly more than 18), no brackets, marks,
// training or forecast yet. Horse numbers are the registration order.
DayModel generateNomination(const GeneratorOptions& options);

// The weekday code of the data files for a date: "01" Saturday, "02" Sunday, "03" Monday … "07" Friday.
QByteArray weekdayCode(const QDate& date);

}  // namespace wuxgen
