#pragma once
// Race headers: the per-race texts derived from a header line, the shortening of
// race names and the one-line race captions.

#include "racedata/RaceDayStore.h"

#include <QString>

namespace corvane {

// Derives every per-race text of a header line.
RaceTexts parseHeader(const QByteArray& headerLine);
// Fills the texts of race i of the store from its header line (races are parsed in
// file order, i = 0, 1, 2, ...).
void parseHeader(RaceDayStore& store, const QByteArray& headerLine, int raceIndex);

QString shortNameHalf(const QString& raceName);
QString shortNameFull(const QString& raceName);

// What a race caption is made of.
struct RaceCaptionInput {
    QString raceName;      // trimmed race name of the header
    QString gradeText;     // gradeLabel of the grade code
    QString jpnFlag;
    QString raceKindText;
    QString classText;
    // place part
    QString raceDateText;
    QString raceNumber;    // two characters
    QString venueName;
    QString surfaceText;
    QString distanceText;
};
RaceCaptionInput raceCaptionInputOf(const RaceDayStore& store, int raceIndex);

struct RaceCaptionText {
    QString title;
    QString place;
};
RaceCaptionText raceCaptionParts(const RaceCaptionInput& in);
QString raceCaption(const RaceCaptionInput& in, bool withPlace);
QString raceCaption(const RaceDayStore& store, int raceIndex, bool withPlace);

QString venueFromInitial(const QString& text);

}  // namespace corvane
