#pragma once
// The day's comment file ("wux_com1.xd2") as the past-performance rows read it: for
// a horse name, the first comment line of the file whose trimmed horse name (28-45)
// equals it. The index is built once per loaded day and gives the same line as a scan
// of the lines in file order would.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvane {

namespace fieldtext {
class TextBuffer;
}

// What one comment line says about a run.
struct FileComment {
    QString dateText;  // the race's date (CommentRecord::date, YYYYMMDD) as YY.MM.DD
    QString comment;   // CommentRecord::raceComment, trimmed
    QString memo;      // CommentRecord::nextRaceMemo, trimmed
};

class CommentIndex {
public:
    CommentIndex() = default;
    explicit CommentIndex(const QList<QByteArray>& commentLines);

    // The first line whose trimmed horse name equals Trimmed(horseName); none when no
    // line matches.
    std::optional<FileComment> find(const QString& horseName) const;
    // The same in two steps, for a reader that needs the comment only when one of its
    // horse's runs is of the comment's date: the line find() would read (-1 when none),
    // that line's date text into t, and its comment.
    qsizetype lineOf(const QString& horseName) const;
    void putDateText(qsizetype line, fieldtext::TextBuffer& t) const;
    FileComment commentAt(qsizetype line) const;
    // commentHintText of that line's comment and memo.
    QString hintTextAt(qsizetype line) const;

    bool isEmpty() const { return firstLineByName_.isEmpty(); }

private:
    QList<QByteArray> lines_;                 // shares the store's bytes
    QHash<QString, qsizetype> firstLineByName_;
};

// The hint text of a service comment: "【コメント】" CR LF, the wrapped comment, CR LF,
// "【次走へのメモ】" CR LF, the wrapped memo; an empty comment or memo reads "なし".
QString commentHintText(const QString& comment, const QString& memo);
QString commentHintText(QStringView comment, QStringView memo);

}  // namespace corvane
