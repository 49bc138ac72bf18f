#pragma once
// Code tables of the data service's records: every code decodes to the Japanese
// text the program shows. A code is compared as the whole string cut from the
// record ("1" and "01" differ; a blank-padded code matches only where listed).

#include <QString>

namespace corvane {

QString venueName(const QString& code);              // unknown -> "不明"
bool isJraVenueName(const QString& venueName);       // the ten JRA racecourses
QString standardVenueCode(const QString& code);
QString weekdayText(const QString& code);            // unknown -> "(祝)"
QString courseDirection(const QString& venueCode);
QString surfaceName(const QString& jumpFlag, const QString& turfFlag);
QString gradeLabel(const QString& code);             // "G1 " … "JG3 " (trailing blank)
QString weightRuleName(const QString& code);
QString handicapMark(const QString& code);
QString raceKindName(const QString& code);
QString raceClassName(const QString& code);
QString raceClassLabel(const QString& classCode, const QString& gradeCode);
QString sexName(const QString& code);
QString coatColourName(const QString& code);         // unknown -> "鹿毛"
QString breedingPlaceName(const QString& code);      // padded to 6 bytes
QString horseSymbolText(const QString& code);
QString stableMark(const QString& code);
QString aptitudeMark(const QString& code);
QString goingName(const QString& code);
QString paceMark(const QString& code);
QString passingPositionText(const QString& code, bool lastCorner);
QString coursePositionName(const QString& code);     // unknown -> "　　"

}  // namespace corvane
