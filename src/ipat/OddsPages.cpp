/*
 * Turns the axes of an expanded bet list into page descriptions, and each description into the
 * name of its saved file and the form lines that request it. An OddsPage carries all that tells
 * two pages of one race apart, so the file name and the request are both derived from the same
 * value.
 */
#include "ipat/OddsPages.h"

#include "ipat/RaceCodes.h"

namespace corvane::ipat {

QList<OddsPage> oddsPages(const BetLineAxes& axes)
{
    QList<OddsPage> pages = {
        {OddsPageKind::WinPlace},
        {OddsPageKind::Quinella},
        {OddsPageKind::Wide},
        {OddsPageKind::Exacta},
    };
    // Nothing is merged here: trio axes 3 and 7 with one trifecta slot give 4 + 2 + 1 = 7 pages,
    // and an axis listed twice would give its page twice.
    for (int horse : axes.trioAxisHorses)
        pages.append({OddsPageKind::TrioAxis, horse, 0});
    for (const TrifectaAxisSlot& slot : axes.trifectaAxisSlots)
        pages.append({OddsPageKind::TrifectaAxis, slot.horseNumber, slot.position});
    return pages;
}

QString oddsPageCode(OddsPageKind kind)
{
    switch (kind) {
    case OddsPageKind::WinPlace: return QStringLiteral("Ota01");
    case OddsPageKind::Quinella: return QStringLiteral("Oum01");
    case OddsPageKind::Wide: return QStringLiteral("Owi01");
    case OddsPageKind::Exacta: return QStringLiteral("Out01");
    case OddsPageKind::TrioAxis: return QStringLiteral("Osa01");
    case OddsPageKind::TrifectaAxis: return QStringLiteral("Ost01");
    }
    return QString();
}

// Axis pages need their horse, and for the trifecta also the position, in the name; otherwise the
// pages of one race would overwrite each other.
QString oddsPageFileName(const QString& raceKey, const OddsPage& page)
{
    switch (page.kind) {
    case OddsPageKind::WinPlace: return raceKey + QStringLiteral("0.htm");
    case OddsPageKind::Quinella: return raceKey + QStringLiteral("3.htm");
    case OddsPageKind::Wide: return raceKey + QStringLiteral("4.htm");
    case OddsPageKind::Exacta: return raceKey + QStringLiteral("5.htm");
    case OddsPageKind::TrioAxis: return raceKey + QStringLiteral("6_%1.htm").arg(page.axisHorse);
    case OddsPageKind::TrifectaAxis:
        return raceKey + QStringLiteral("7_%1_%2.htm").arg(page.axisHorse).arg(page.axisPosition);
    }
    return QString();
}

QStringList oddsPageFormLines(const OddsPage& page, const QString& w, const QString& meetingCode, int raceNumber)
{
    const QChar race = numberCode(raceNumber, LetterCase::Lower);
    // An empty list means that no request can be formed, so a caller has to test for it before
    // posting.
    if (race.isNull() || meetingCode.isEmpty())
        return {};
    const bool axisPage = page.kind == OddsPageKind::TrioAxis || page.kind == OddsPageKind::TrifectaAxis;
    // The four fixed pages keep this 0, and their axisHorse is never looked at.
    QChar horse = u'0';
    if (axisPage) {
        horse = numberCode(page.axisHorse, LetterCase::Lower);
        if (horse.isNull())
            return {};
    }
    if (page.kind == OddsPageKind::TrifectaAxis && (page.axisPosition < 1 || page.axisPosition > 3))
        return {};
    const QString code = oddsPageCode(page.kind);
    // A trio axis page has axisPosition 0 from oddsPages, yet it sends 1 like the fixed pages.
    const QString position = page.kind == OddsPageKind::TrifectaAxis ? QString::number(page.axisPosition)
                                                                     : QStringLiteral("1");
    return {
        w,
        QStringLiteral("j=") + meetingCode + code,
        QStringLiteral("s=") + meetingCode + race + horse,
        QStringLiteral("g=") + code,
        QStringLiteral("c=") + position,
    };
}

}  // namespace corvane::ipat
