#pragma once
// The names drill (sign names, marking names): three items of the group
// with their numbered names; the learner clicks the pictures in the order
// of the numbers.

#include "training/drills/listdrill.h"

#include <QSet>

namespace training {

class NameDrill : public ListDrill {
 public:
  using ListDrill::ListDrill;

  DrillLayout Layout() const override { return {}; }
  // The number (0..2) of the item shown at picture position `slot`.
  int Place(int slot) const { return place_[slot]; }
  // How many items of the open turn are named.
  int NamedSoFar() const override { return named_; }
  // Codes of the list whose picture another code shares.
  const QSet<QString>& SharedPictures() const { return sharedPictures_; }

 protected:
  void ListRead(const QStringList& fileLines) override;
  void NextTurn() override;
  int RightPosition() const override;
  void NameFound() override { ++named_; }
  // Every picture goes back beside its own name.
  void ShowPicturesInOrder() override;

 private:
  void DrawItems(int n);

  int place_[3] = {0, 0, 0};
  int named_ = 0;
  QSet<QString> sharedPictures_;
};

}  // namespace training
