/*
 * Builds the multi-line hint text about a runner's training from its entry record.
 * trainingSheetText() writes the heading line and then adds a line for each part that has content,
 * using trainingBlockText() for the single blocks. Each added part brings its own leading line
 * break, so skipped parts leave no blank lines and the sheet does not end in a break.
 */
#include "racecard/TrainingSheet.h"

#include "base/TextHelpers.h"

#include <array>

namespace corvane {
namespace {

QString kindLabel(const QString& code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("[前回]");
    if (code == QLatin1String("1"))
        return QStringLiteral("[追切]");
    return QStringLiteral("　　　　");
}

QString evaluationLabel(const QString& code)
{
    static const std::array<QString, 5> labels = {
        QStringLiteral("[↑]"), QStringLiteral("[→]"), QStringLiteral("[↓]"),
        QStringLiteral("[良化]"), QStringLiteral("[下降気味]"),
    };
    // The length is tested before front(), which needs a character. "4" picks index 3, "[良化]";
    // other codes add nothing.
    if (code.size() == 1 && code.front() >= u'1' && code.front() <= u'5')
        return labels[static_cast<std::size_t>(code.front().unicode() - u'1')];
    return QString();
}

// YYYYMMDD as "YY/MM/DD/ "; nothing when blank.
QString blockDate(const QString& yyyymmdd)
{
    if (trimmed(yyyymmdd).isEmpty())
        return QString();
    // "20240510" becomes "24/05/10/ ", the closing slash and blank setting it off from the course
    // times.
    return yyyymmdd.mid(2, 2) + u'/' + yyyymmdd.mid(4, 2) + u'/' + yyyymmdd.mid(6, 2) + QStringLiteral("/ ");
}

}  // namespace

QString trainingBlockText(const TrainingBlock& block)
{
    QString text = kindLabel(block.kindCode());
    text += block.text1();
    text += blockDate(block.date());
    text += block.courseTimes();
    // The brackets appear only around text that is not blank.
    if (const QString b = block.bracketed(); !trimmed(b).isEmpty())
        text += u'(' + b + QStringLiteral(") ");
    text += block.text2();
    text += evaluationLabel(block.evaluationCode());
    text += trimmed(block.comment());
    return trimmed(text);
}

QString trainingSheetText(const EntryRecord& entry)
{
    static const std::array<QString, EntryRecord::kTrainingCount> circled = {
        QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"),
    };
    const QString lineBreak = QStringLiteral("\r\n");

    QString sheet = trimmed(entry.horseName());
    // The workout counts depend on the comment: without one they are left out too.
    if (const QString comment = trimmed(entry.trainingComment()); !comment.isEmpty()) {
        sheet += u'[' + comment + u']' + QStringLiteral("　追切本数： コース")
                 + QString::number(entry.number(layout::entry::fastWorkoutsMain)) + QStringLiteral("本/坂路")
                 + QString::number(entry.number(layout::entry::fastWorkoutsHill)) + QStringLiteral("本/プール")
                 + QString::number(entry.number(layout::entry::fastWorkoutsPool)) + u'本';
    }

    for (int k = 0; k < EntryRecord::kTrainingCount; ++k) {
        const TrainingBlock block = entry.training(k);
        // The number follows the block's position: if the second is absent, ① and ③ remain,
        // matching the numbers in the partner line.
        if (!block.isAbsent())
            sheet += lineBreak + circled[static_cast<std::size_t>(k)] + trainingBlockText(block);
    }

    QString partnerOf;
    if (entry.trainingPartnerOf() == QLatin1String("2"))
        partnerOf = QStringLiteral("調教②の併せ　");
    else if (entry.trainingPartnerOf() == QLatin1String("3"))
        partnerOf = QStringLiteral("調教③の併せ　");
    // Trimmed after joining, so a partner code of 2 or 3 yields a line even without partner text.
    if (const QString partner = trimmed(partnerOf + entry.trainingPartnerText()); !partner.isEmpty())
        sheet += lineBreak + partner;

    if (const QString reason = trimmed(entry.restReason()); !reason.isEmpty())
        sheet += lineBreak + QStringLiteral("(今回の休養理由：") + reason + u')';
    return sheet;
}

}  // namespace corvane
