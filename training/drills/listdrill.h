#pragma once
// The drills over a list file of signs or markings: the learner picks a
// group, and each turn draws items of what is left of it. The names drill
// and the placement drill differ only in their turn.

#include "training/drills/drill.h"

#include <QStringList>

namespace training {

class ListDrill : public Drill {
 public:
  using Drill::Drill;

  void Setup() override;
  void ChooseGroup(int group) override;

  // The chooser entry picked (-1 for typed text) and the items of its group
  // still to be learnt.
  int Group() const { return group_; }
  const QStringList& WorkList() const { return workList_; }
  // The item lines of the turn: the right one first.
  int Pick(int i) const { return pick_[i]; }

 protected:
  // The list file has been read and its group checked.
  virtual void ListRead(const QStringList& /*fileLines*/) {}
  void RemoveLearnt() override;
  // The item asked has left the list.
  virtual void ItemRemoved() {}
  // Shows how many items are left, or that they have run out (true).
  bool ListRunOut(int itemsLeft);
  // A turn whose pictures or pages failed to load takes no answers; the
  // learner may try a new one.
  void AbandonTurn();
  QString ItemPicturePath(const QString& code) const;
  QString WorkCode(int i) const;
  QString WorkName(int i) const;
  // The numbered text of a list line in its slot's question page.
  void ShowItemPage(int slot, const QString& line);

  int group_ = 0;
  QStringList workList_;
  int pick_[3] = {0, 0, 0};

 private:
  QString ItemPictureName(const QString& code) const;
  // The turn on show belongs to a list being replaced: it takes no answers
  // and shows nothing of itself.
  void DiscardTurn();
};

}  // namespace training
