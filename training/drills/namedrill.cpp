#include "training/drills/namedrill.h"

#include "training/draws.h"
#include "training/listfile.h"
#include "training/sharedpictures.h"

#include <algorithm>

namespace training {

void NameDrill::ListRead(const QStringList& /*fileLines*/) {
  QStringList codes;
  for (const QString& line : workList_) codes << ItemCode(line);
  sharedPictures_ = CodesSharingPictures(
      SharedPictureGroups(codes, [this](const QString& code) { return ItemPicturePath(code); }));
}

void NameDrill::DrawItems(int n) {
  const auto random = [this](int bound) { return screen().RandomBelow(bound); };
  const auto name = [this](int i) { return WorkName(i); };
  const auto code = [this](int i) { return WorkCode(i); };
  pick_[0] = screen().RandomBelow(n);
  const QString name0 = name(pick_[0]);
  const QString code0 = code(pick_[0]);
  // A sign whose picture another sign shares is never a wrong answer.
  const auto shared = [this, &code](int i) { return sharedPictures_.contains(code(i)); };
  pick_[1] = DrawWithRedraws(
      n, random, [&](int i) { return name(i) == name0 || code(i) == code0 || shared(i); });
  const QString name1 = name(pick_[1]);
  const QString code1 = code(pick_[1]);
  pick_[2] = DrawWithRedraws(n, random, [&](int i) {
    const QString itemName = name(i);
    const QString itemCode = code(i);
    return itemName == name0 || itemName == name1 || itemCode == code0 || itemCode == code1 ||
           shared(i);
  });
}

void NameDrill::NextTurn() {
  const int second = BeginTurn();
  named_ = 0;
  const int n = static_cast<int>(workList_.size());
  if (ListRunOut(n)) return;
  DrawItems(n);
  try {
    // The pictures stand in the numbered order shifted by the clock second.
    const int shift = second % 3;
    for (int slot = 0; slot < 3; ++slot) {
      place_[slot] = (shift + slot) % 3;
      screen().LoadAnswerPicture(slot, ItemPicturePath(WorkCode(pick_[place_[slot]])));
    }
    for (int slot = 0; slot < 3; ++slot) ShowItemPage(slot, workList_.at(pick_[slot]));
  } catch (...) {
    AbandonTurn();
    throw;
  }
  OpenTurn();
}

int NameDrill::RightPosition() const {
  // Where the item to name next stands.
  return static_cast<int>(std::find(place_, place_ + 3, named_) - place_);
}

void NameDrill::ShowPicturesInOrder() {
  for (int slot = 0; slot < 3; ++slot) {
    if (pick_[slot] < 0 || pick_[slot] >= workList_.size()) continue;
    screen().LoadAnswerPicture(slot, ItemPicturePath(WorkCode(pick_[slot])));
  }
}

}  // namespace training
