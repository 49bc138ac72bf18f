#pragma once
// A vote of the bet list: the checks made before any request, the 50 vote entries the
// member server takes, and the judgement of its answer page.
//
// A vote entry is 27 characters: "1", the row's position from 0 (three digits), the
// venue, race and weekday codes, the IPAT bet-type code (two digits), the combination
// as 14 lower-case hexadecimal digits and stake / 100 as four upper-case hexadecimal
// digits. Positions past the list give the entry "0".

#include "ipat/BetList.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvane::ipat {

inline constexpr int kMaxVoteRows = 50;

// The message that refuses a vote of this list, or an empty text when it can be sent:
// more than 50 rows, no row, a race that is not one of the ten JRA racecourses or has
// a race number outside 1-18, a row whose bet type IPAT does not sell, whose horses are
// not 1-18, or whose stake no entry can carry.
QString voteRefusal(const BetList& list);

// Whether IPAT sells the row's bet: a bet type it knows, horses 1-18, no horse twice.
// The list shows the other rows flagged, and a vote of a list holding one is refused.
bool rowVotable(const BetListRow& row);

// The IPAT bet-type code ("01" 単勝 ... "08" 3連単); empty for other codes.
QString ipatBetTypeCode(int betTypeCode);

// The 27-character entry of one row at a position from 0; empty when the row cannot be
// encoded (voteRefusal names why).
QString encodeVoteEntry(const BetListRow& row, int position, const QString& raceKey);

// The 50 entries of the list (rows past the list "0"); empty when voteRefusal refuses
// the list.
QStringList encodeVoteEntries(const BetList& list);

// The form lines "01=" ... "50=" carrying the entries in order.
QStringList voteEntryFormLines(const QStringList& entries);

enum class VoteAnswer {
    Accepted,           // "ご投票ありがとうございました"
    RejectedAtStart,    // "初期画面から"
    CancelledOrClosed,  // "取り消し": races cancelled or closed
    PurchaseLimit,      // "購入限度額を超えました"
    Unknown,            // none of these: the page is shown to the user
};

// The judgement of the member server's answer to a vote, first match first: rejected
// at the start screen, cancelled or closed, over the purchase limit, accepted.
VoteAnswer judgeVoteAnswer(QByteArrayView page);

// The message shown for an answer; empty for Accepted and Unknown.
QString voteAnswerMessage(VoteAnswer answer);

// The confirmation question of an automatic vote.
QString voteQuestion(int totalStake);

// True when a page of the member or information server says its service hours are
// over (it mentions "時間").
bool outsideServiceHours(QByteArrayView page);

}  // namespace corvane::ipat
