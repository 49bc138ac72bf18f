/*
 * Looks up a horse's line in the day's comments by name and turns that line into texts for
 * display. The constructor decodes just the names; comment, memo and date are decoded when a line
 * is asked for. A lookup gives a line number, which the other readers take as it is, so a caller
 * must drop -1 before passing it on. The hint text is put together in one place, whether it starts
 * from a stored line or from ready texts.
 */
#include "analysis/CommentIndex.h"

#include "analysis/FieldText.h"
#include "analysis/HintWrap.h"
#include "racedata/Records.h"
#include "base/TextHelpers.h"

namespace corvane {

CommentIndex::CommentIndex(const QList<QByteArray>& commentLines) : lines_(commentLines)
{
    firstLineByName_.reserve(lines_.size());
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const CommentRecord record(lines_.at(i));
        // Names are trimmed here as bytes and in lineOf as text; both must strip the same
        // characters or a lookup would miss. Lines with a blank name share the empty key, so a
        // blank name finds the first of them.
        const QString name = sjis::decode(fieldtext::trimmedField(record.raw(layout::comment::horseName)));
        if (!firstLineByName_.contains(name))  // the first line of a name wins
            firstLineByName_.insert(name, i);
    }
}

std::optional<FileComment> CommentIndex::find(const QString& horseName) const
{
    const qsizetype line = lineOf(horseName);
    if (line < 0)
        return std::nullopt;
    return commentAt(line);
}

qsizetype CommentIndex::lineOf(const QString& horseName) const
{
    const auto it = firstLineByName_.constFind(trimmed(horseName));
    return it == firstLineByName_.constEnd() ? -1 : it.value();
}

void CommentIndex::putDateText(qsizetype line, fieldtext::TextBuffer& t) const
{
    const CommentRecord record(lines_.at(line));
    constexpr layout::Field yyyymmdd = layout::comment::date;
    // Positions in the field count from one: characters 3-4 are the year without its century, 5-6
    // the month and 7-8 the day.
    t.putField(record.raw(yyyymmdd.part(3, 2)));
    t.putAscii('.');
    t.putField(record.raw(yyyymmdd.part(5, 2)));
    t.putAscii('.');
    t.putField(record.raw(yyyymmdd.part(7, 2)));
}

FileComment CommentIndex::commentAt(qsizetype line) const
{
    const CommentRecord record(lines_.at(line));
    FileComment c;
    fieldtext::TextBuffer date;
    putDateText(line, date);
    c.dateText = date.toString();
    // Trimmed before decoding: the fields are mostly blank padding.
    c.comment = sjis::decode(fieldtext::trimmedField(record.raw(layout::comment::raceComment)));
    c.memo = sjis::decode(fieldtext::trimmedField(record.raw(layout::comment::nextRaceMemo)));
    return c;
}

QString CommentIndex::hintTextAt(qsizetype line) const
{
    // commentHintText(commentAt(line)), with the comment and the memo decoded on the stack.
    const CommentRecord record(lines_.at(line));
    // The views passed on below point into these two buffers, which must therefore outlive the
    // call.
    fieldtext::TextBuffer comment;
    comment.putTrimmedField(record.raw(layout::comment::raceComment));
    fieldtext::TextBuffer memo;
    memo.putTrimmedField(record.raw(layout::comment::nextRaceMemo));
    return commentHintText(comment.view(), memo.view());
}

QString commentHintText(const QString& comment, const QString& memo)
{
    // The explicit views select the other overload; passing the strings themselves would call this
    // function again without end.
    return commentHintText(QStringView(comment), QStringView(memo));
}

QString commentHintText(QStringView comment, QStringView memo)
{
    constexpr QStringView none = u"なし";
    constexpr QStringView commentHeading = u"【コメント】\r\n";
    constexpr QStringView memoHeading = u"\r\n【次走へのメモ】\r\n";
    QString text;
    // The headings and the texts with a line break for every sixteen characters or so.
    text.reserve(commentHeading.size() + memoHeading.size() + (comment.size() + memo.size()) * 9 / 8 + 8);
    text += commentHeading;
    appendWrappedForHint(text, comment.isEmpty() ? none : comment);
    text += memoHeading;
    appendWrappedForHint(text, memo.isEmpty() ? none : memo);
    return text;
}

}  // namespace corvane
