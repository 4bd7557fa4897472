#include "training/drills/drill.h"

#include "training/turnrules.h"

namespace training {

void Drill::Click(int position) {
  // Once the questions have run out there is nothing left to answer, and a
  // turn has an answer only once it is fully shown: after the end of a group
  // the subject picture stays on screen, and a turn whose set-up failed has
  // nothing to answer.
  if (!AwaitsAnswer() || Finished() || !OffersPosition(position)) return;
  CheckAnswer(position);
}

void Drill::CheckAnswer(int position) {
  if (position < 0 || position > 2) return;
  const TurnOutcome outcome = JudgeAnswer(
      {.mode = mode_, .step = NamedSoFar(), .clicked = position, .right = RightPosition()});
  if (outcome.tally == Tally::Success) ++tallies_.successes;
  if (outcome.tally == Tally::Failure) ++tallies_.failures;
  if (!outcome.feedback.isEmpty()) {
    screen_.ShowInstruction();
    screen_.SetInstruction(outcome.feedback);
  }
  if (!outcome.closesTurn) {
    NameFound();
    screen_.Relayout();
    return;
  }
  state_ = TurnState::Closed;
  if (outcome.removesQuestion) {
    RemoveAndGoOn();
  } else {
    screen_.OfferNewTurn(false);
    if (outcome.showsPicturesInOrder) ShowPicturesInOrder();
    if (outcome.offersRemoval) screen_.OfferNewTurn(true);
  }
  screen_.Relayout();
}

void Drill::NewTurn() {
  if (Finished()) {
    screen_.WithdrawOffers();
    return;
  }
  if (!row_.newTurnText.isEmpty()) screen_.SetInstruction(row_.newTurnText);
  screen_.WithdrawOffers();
  // A closed turn is over; one the removal has just opened stays open.
  if (state_ == TurnState::Closed) state_ = TurnState::None;
  NextTurn();
}

void Drill::RemoveAndGoOn() {
  if (!Finished()) RemoveLearnt();
  NewTurn();
}

int Drill::BeginTurn() {
  const int second = screen_.NewClockSecond();
  screen_.ResetDigitKeys();
  return second;
}

void Drill::OpenTurn() {
  screen_.Relayout();
  state_ = TurnState::Open;
}

}  // namespace training
