#pragma once
// What an answer does to a turn: the verdict, the feedback the learner
// reads and how the turn goes on. Pure, so that every verdict can be tried
// with a table of cases; the training window only applies the outcome.

#include "training/trainingmode.h"

#include <QString>

namespace training {

struct Answer {
  int mode = 0;
  // Names drills: how many of the three items are already named (0..2).
  int step = 0;
  // Answer positions from 0: the one clicked and the right one (in a names
  // drill, the position of the item numbered step + 1).
  int clicked = 0;
  int right = 0;
};

enum class Tally { None, Success, Failure };

struct TurnOutcome {
  bool right = false;
  // The learner's instruction line; empty leaves it as it is.
  QString feedback{};
  // Closed, the turn takes no more answers; open, a names drill waits for
  // its next item.
  bool closesTurn = true;
  // "Удалить один вопрос из списка" is offered.
  bool offersRemoval = false;
  // Names drills: the pictures go back to their numbered order.
  bool showsPicturesInOrder = false;
  // The exam: the question leaves the test at once and the next one shows.
  bool removesQuestion = false;
  Tally tally = Tally::None;
};

TurnOutcome JudgeAnswer(const Answer& answer);

}  // namespace training
