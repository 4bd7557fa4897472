#pragma once
// The placement drill (sign placement, marking rules): one item's picture
// and up to three rules; the learner picks the rule that belongs to it.

#include "training/drills/listdrill.h"

namespace training {

class PlacementDrill : public ListDrill {
 public:
  using ListDrill::ListDrill;

  void Setup() override;
  DrillLayout Layout() const override { return {.subjectOnTop = true}; }
  // The whole list file: wrong rules come from it.
  const QStringList& AllLines() const { return allLines_; }
  // The position of the right rule, and how many rules the turn offers
  // (fewer than three when the group holds too few distinct rules).
  int RightPosition() const override { return rightPos_; }
  int SlotCount() const { return slotCount_; }

 protected:
  void ListRead(const QStringList& fileLines) override { allLines_ = fileLines; }
  void ItemRemoved() override { screen().ClearSubjectPicture(); }
  void NextTurn() override;
  bool OffersPosition(int position) const override { return position < slotCount_; }

 private:
  void DrawWrongRules();
  void ShowTurn(const QString& asked);

  QStringList allLines_;
  int rightPos_ = 0;
  int slotCount_ = 3;
};

}  // namespace training
