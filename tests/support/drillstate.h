#pragma once
// What a test reads of the drill a training window runs.

#include "training/BILET.h"
#include "training/drills/examdrills.h"
#include "training/drills/namedrill.h"
#include "training/drills/placementdrill.h"

#include <QStringList>

namespace testing_support {

inline training::ListDrill& ListOf(const TBil& w) { return w.DrillAs<training::ListDrill>(); }
inline training::NameDrill& NamesOf(const TBil& w) { return w.DrillAs<training::NameDrill>(); }
inline training::PlacementDrill& PlacementOf(const TBil& w) {
  return w.DrillAs<training::PlacementDrill>();
}
inline training::QuestionDrill& QuestionsOf(const TBil& w) {
  return w.DrillAs<training::QuestionDrill>();
}

// The items of a list drill, or the question lines of a bank, still to come.
inline const QStringList& WorkListOf(const TBil& w) {
  if (auto* list = dynamic_cast<const training::ListDrill*>(&w.Drill())) return list->WorkList();
  return QuestionsOf(w).WorkList();
}

// The lines of the turn on show: the items of a list drill, or the key and
// wrong pictures of a question of the combined bank.
inline int PickOf(const TBil& w, int i) {
  if (auto* list = dynamic_cast<const training::ListDrill*>(&w.Drill())) return list->Pick(i);
  return w.DrillAs<training::CombinedBankDrill>().Pick(i);
}

}  // namespace testing_support
