#pragma once
// How a message box lays out a prompt's text, checked as the user would read it: the
// words exactly as written, new line breaks only between words, every line whole in
// the box at its default size, and the box narrow enough that Qt does not wrap the
// label again (it wraps Japanese between any two characters once the box would be
// wider than half the screen, at most 500 pixels).

#include "base/ui/UserPrompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace corvane::test::widgets {

// A letter of a word: kana, kanji, the long-vowel mark, Latin letters and digits (half
// or full width). A line break between two of them is a break inside a word.
inline bool isWordLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF10 && u <= 0xFF5A)
           || (u < 0x80 && c.isLetterOrNumber());
}

inline QString withoutBreaks(QString text)
{
    return text.remove(QLatin1String("\r\n")).remove(u'\n');
}

// The places of text's line breaks, counted in the text without them.
inline QList<qsizetype> breakPlaces(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QList<qsizetype> places;
    qsizetype at = 0;
    for (const QChar c : text) {
        if (c == u'\n')
            places << at;
        else
            ++at;
    }
    return places;
}

// What is wrong with the box of message (kind Error): empty when nothing.
inline QStringList messageLayoutFaults(const QString& message)
{
    using corvane::ui::UserPrompt;
    QStringList faults;
    const std::unique_ptr<QMessageBox> box = corvane::ui::makeMessageBox(nullptr, {UserPrompt::Kind::Error, message});
    box->show();
    QApplication::processEvents();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return {QStringLiteral("no label")};

    const QString words = withoutBreaks(message);
    if (withoutBreaks(label->text()) != words)
        faults << QStringLiteral("words changed: ") + label->text();
    const QList<qsizetype> own = breakPlaces(message);
    for (const qsizetype at : breakPlaces(label->text()))
        if (!own.contains(at) && at > 0 && at < words.size() && isWordLetter(words.at(at - 1))
            && isWordLetter(words.at(at)))
            faults << QStringLiteral("broken inside a word: ") + words.left(at) + u'|';
    const QFontMetrics metrics(label->font());
    for (const QString& line : label->text().split(u'\n'))
        if (metrics.horizontalAdvance(line) > label->contentsRect().width())
            faults << QStringLiteral("wrapped by the box: ") + line;
    const int softLimit = std::min(box->screen()->availableGeometry().width() / 2, 500);
    if (box->layout()->totalMinimumSize().width() > softLimit)
        faults << QStringLiteral("box wider than %1 pixels").arg(softLimit);
    return faults;
}

}  // namespace corvane::test::widgets
