#pragma once
// Code tables of the data service's records: every code decodes to the Japanese
// text the program shows. A code is compared as the whole string cut from the
// record ("1" and "01" differ; a blank-padded code matches only where listed).

#include <QString>

namespace corvane {

QString VenueName(const QString& code);              // unknown -> "不明"
bool IsJraVenueName(const QString& venueName);       // the ten JRA racecourses
QString StandardVenueCode(const QString& code);
QString WeekdayText(const QString& code);            // unknown -> "(祝)"
QString CourseDirection(const QString& venueCode);
QString SurfaceName(const QString& jumpFlag, const QString& turfFlag);
QString GradeLabel(const QString& code);             // "G1 " … "JG3 " (trailing blank)
QString WeightRuleName(const QString& code);
QString HandicapMark(const QString& code);
QString RaceKindName(const QString& code);
QString RaceClassName(const QString& code);
QString RaceClassLabel(const QString& classCode, const QString& gradeCode);
QString SexName(const QString& code);
QString CoatColourName(const QString& code);         // unknown -> "鹿毛"
QString BreedingPlaceName(const QString& code);      // padded to 6 bytes
QString HorseSymbolText(const QString& code);
QString StableMark(const QString& code);
QString AptitudeMark(const QString& code);
QString GoingName(const QString& code);
QString PaceMark(const QString& code);
QString PassingPositionText(const QString& code, bool lastCorner);
QString CoursePositionName(const QString& code);     // unknown -> "　　"

}  // namespace corvane
