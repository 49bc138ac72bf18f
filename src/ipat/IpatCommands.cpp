#include "ipat/IpatCommands.h"

#include <utility>

namespace corvane::ipat {

BalanceResult refreshBalance(IpatSession&, const IpatAccount&, const IpatPrompts&) { return {}; }

void showSavedOdds(const QString&, BetList& list) { list.recalculate(); }

OddsResult retrieveOdds(IpatSession&, const IpatAccount&, const QString&, BetList&, const IpatPrompts&) { return {}; }

IpatVoter::IpatVoter(VoteJournal journal) : journal_(std::move(journal)) {}

bool IpatVoter::canVote() const { return state_ == VoteState::Ready || state_ == VoteState::Rejected; }

std::optional<VoteJournalEntry> IpatVoter::earlierVote(const QString&) const { return std::nullopt; }

VoteResult IpatVoter::vote(IpatSession&, const IpatAccount&, BetList&, const IpatPrompts&) { return {}; }

void cleanIpatFolder(const QString&, bool) {}

}  // namespace corvane::ipat
