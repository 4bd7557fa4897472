#include "training/drills/listdrill.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "platform/platform.h"
#include "training/listfile.h"

namespace training {

using platform::ContentError;

void ListDrill::Setup() {
  screen().ShowGroupChooser(row().signs ? SignGroupEntries() : MarkingGroupEntries(), row().prompt);
  screen().SetInstruction(row().instruction);
}

void ListDrill::DiscardTurn() {
  SetState(TurnState::None);
  screen().ShowChoices(false);
  screen().WithdrawOffers();
}

void ListDrill::ChooseGroup(int group) {
  group_ = group;
  screen().ShowInstruction();
  workList_.clear();
  // The turn on show belongs to the list just dropped.
  DiscardTurn();

  const QString path = platform::ContentPath(row().listFile);
  const QStringList fileLines = platform::ReadContentLines(path);
  const GroupSelection selection = SelectGroup(fileLines, group_, row().allGroupsEntry);
  workList_ = selection.lines;
  for (qsizetype i = 0; i < selection.lines.size(); ++i) {
    const QString code = ItemCode(selection.lines.at(i));
    if (!platform::IsSafeFileName(ItemPictureName(code)))
      throw ContentError(QStringLiteral("%1:%2: недопустимый код «%3»: код называет файл рисунка "
                                        "и не может содержать разделитель пути или \"..\"")
                             .arg(path)
                             .arg(selection.lineNumbers[static_cast<size_t>(i)])
                             .arg(code));
  }
  ListRead(fileLines);
  if (selection.badNumberLine != 0) {
    platform::showMessage(QStringLiteral("Ошибка"), QStringLiteral("Ошибка в файле ") + path);
    return;
  }
  screen().WithdrawOffers();
  if (workList_.isEmpty()) {
    screen().ShowChoices(false);
    screen().SetInstruction(QString());
    screen().SetCount(QString());
    return;
  }
  // The feedback of a turn of the list just dropped (or the blank left by
  // typed text) would stand over a turn not yet answered.
  screen().SetInstruction(row().instruction);
  screen().SetCount(QString());
  screen().ShowChoices(true);
  NextTurn();
}

void ListDrill::RemoveLearnt() {
  if (pick_[0] >= 0 && pick_[0] < workList_.size()) workList_.removeAt(pick_[0]);
  ItemRemoved();
}

bool ListDrill::ListRunOut(int itemsLeft) {
  if (itemsLeft <= 2) {
    screen().SetCount(row().endText);
    screen().ShowChoices(false);
    screen().Relayout();
    return true;
  }
  screen().SetCount(row().countText + QString::number(itemsLeft));
  return false;
}

void ListDrill::AbandonTurn() {
  SetState(TurnState::Closed);
  screen().OfferNewTurn(false);
  screen().Relayout();
}

QString ListDrill::ItemPictureName(const QString& code) const {
  return row().picturePrefix + code + QStringLiteral(".gif");
}

QString ListDrill::ItemPicturePath(const QString& code) const {
  const QString name = ItemPictureName(code);
  // A code names a file inside the picture folder and nothing else.
  if (!platform::IsSafeFileName(name))
    throw ContentError(QStringLiteral("Недопустимый код рисунка «%1»").arg(code));
  return platform::ContentPath(row().pictureFolder + name);
}

QString ListDrill::WorkCode(int i) const { return ItemCode(workList_.at(i)); }

QString ListDrill::WorkName(int i) const { return ItemName(workList_.at(i)); }

void ListDrill::ShowItemPage(int slot, const QString& line) {
  screen().ShowPage(slot, QStringLiteral("№ %1  ").arg(slot + 1) + ItemText(line));
}

}  // namespace training
