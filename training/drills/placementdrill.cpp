#include "training/drills/placementdrill.h"

#include "platform/contentpaths.h"
#include "training/draws.h"
#include "training/listfile.h"

namespace training {

namespace {

// Wrong answers of the first groups fall back to one fixed line after too
// many rejections.
constexpr int kLastFallbackGroup = 4;

}  // namespace

void PlacementDrill::Setup() {
  ListDrill::Setup();
  // The answer positions show their numbers.
  const auto numberPicture = [](int n) {
    return platform::ContentPath(QStringLiteral("\\file\\trafficsigns\\images\\ts%1.gif").arg(n));
  };
  for (int slot = 0; slot < 3; ++slot) screen().LoadAnswerPicture(slot, numberPicture(slot + 1));
  screen().LoadSubjectPicture(numberPicture(1));
}

void PlacementDrill::DrawWrongRules() {
  const QString& asked = workList_.at(pick_[0]);
  const QString rightName = ItemName(asked);
  const QString rightCode = ItemCode(asked);
  const bool signs = row().signs;
  // Wrong answers come from the lines of the chosen group in the whole file.
  const bool allGroups = group_ < 0 || group_ > row().lastOwnGroupEntry;
  const std::vector<int> candidates = GroupCandidates(allLines_, group_, allGroups);
  const int fallbackSlot = group_ >= 0 && group_ <= kLastFallbackGroup && !candidates.empty()
                               ? (pick_[0] + 2) % static_cast<int>(candidates.size())
                               : -1;
  const auto random = [this](int bound) { return screen().RandomBelow(bound); };
  const auto name = [this](int i) { return ItemName(allLines_.at(i)); };
  const auto code = [this](int i) { return ItemCode(allLines_.at(i)); };
  pick_[1] = DrawAccepted(
      candidates, random,
      [&](int i) {
        const QString itemCode = code(i);
        return name(i) != rightName && itemCode != rightCode &&
               !(!signs && AreTwinMarkings(rightCode, itemCode));
      },
      fallbackSlot);
  pick_[2] = -1;
  if (pick_[1] < 0) return;
  const QString wrongName = name(pick_[1]);
  const QString wrongCode = code(pick_[1]);
  pick_[2] = DrawAccepted(
      candidates, random,
      [&](int i) {
        const QString itemName = name(i);
        const QString itemCode = code(i);
        return itemName != rightName && itemName != wrongName && itemCode != rightCode &&
               itemCode != wrongCode;
      },
      fallbackSlot);
}

void PlacementDrill::NextTurn() {
  const int second = BeginTurn();
  const int n = static_cast<int>(workList_.size());
  if (ListRunOut(n)) return;
  // The rule asked comes from the first quarter of what is left.
  pick_[0] = screen().RandomBelow(n) / 4;
  DrawWrongRules();
  // A group too small for two distinct wrong answers offers fewer texts.
  slotCount_ = pick_[1] < 0 ? 1 : pick_[2] < 0 ? 2 : 3;
  rightPos_ = second % slotCount_;
  try {
    ShowTurn(workList_.at(pick_[0]));
  } catch (...) {
    AbandonTurn();
    throw;
  }
  OpenTurn();
}

void PlacementDrill::ShowTurn(const QString& asked) {
  screen().LoadSubjectPicture(ItemPicturePath(ItemCode(asked)));
  QStringList texts = {asked};
  for (int j = 1; j < slotCount_; ++j) texts << allLines_.at(pick_[j]);
  texts.swapItemsAt(0, rightPos_);
  for (int slot = 0; slot < 3; ++slot) {
    screen().SetSlotVisible(slot, slot < slotCount_);
    if (slot < slotCount_) ShowItemPage(slot, texts.at(slot));
  }
}

}  // namespace training
