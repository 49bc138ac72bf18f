#pragma once
// The race commentary of the mail-magazine web pages as ready HTML fragments: the
// marks box, the bets box and the comment (long or short), made from the first seven
// rows of the race card in the order it shows (the manuscript sorts the card by the
// overall index first; the clipboard command takes the order the user left).
//
// N(k) and Name(k) are the horse number and name of card row k (1 … 7); a race with
// fewer rows has empty texts for the rows it lacks. Every piece of a fragment ends
// with CR LF.

#include "racecard/RaceCard.h"

#include <QString>

namespace corvane {

struct CommentaryTexts {
    QString marksBox;  // "$gen_a$" of the manuscript
    QString betsBox;   // "$gen_b$"
    QString comment;   // "$gen_c$": the long or the short comment
};

// commentaryFragments(long comment) of a race card.
CommentaryTexts commentaryFragments(const RaceCard& card, bool longComment);

// The mouse button that pressed the short-comment label: the left one copies the long
// comment, the right one the short comment, the middle one no comment.
enum class CommentaryButton { Left, Right, Middle };

// The clipboard text: "★★印", the marks box, "★★買い目", the bets box, "★★コメント"
// and the comment the button asks for.
QString commentaryClipboardText(const RaceCard& card, CommentaryButton button);

}  // namespace corvane
