#pragma once
// What a test reads of the drill a training window runs.

#include "training/BILET.h"
#include "training/drills/examdrills.h"
#include "training/drills/namedrill.h"
#include "training/drills/placementdrill.h"

#include <QStringList>

namespace testing_support {

template <class D>
D& DrillOf(const TBil& w) {
  return dynamic_cast<D&>(w.Drill());
}

inline training::ListDrill& ListOf(const TBil& w) { return DrillOf<training::ListDrill>(w); }
inline training::NameDrill& NamesOf(const TBil& w) { return DrillOf<training::NameDrill>(w); }
inline training::PlacementDrill& PlacementOf(const TBil& w) {
  return DrillOf<training::PlacementDrill>(w);
}
inline training::QuestionDrill& QuestionsOf(const TBil& w) {
  return DrillOf<training::QuestionDrill>(w);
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
  return DrillOf<training::CombinedBankDrill>(w).Pick(i);
}

}  // namespace testing_support
