#pragma once
// The drills over a question bank: four lines a question (its page, then
// the key and two wrong pictures, or a number key), shown as one page beside
// three answer pictures. The bank drills (vehicle admission, first aid) are
// this drill as it is; the exam and the competition add their counts.

#include "training/drills/drill.h"

#include <QStringList>

namespace training {

class QuestionDrill : public Drill {
 public:
  using Drill::Drill;

  DrillLayout Layout() const override { return {.subjectOnTop = true, .onePage = true}; }

  // The lines of the questions still to be asked.
  const QStringList& WorkList() const { return workList_; }
  // The first line of the question on show, and where its right answer
  // stands.
  int QuestionLine() const { return questionLine_; }
  int RightPosition() const override { return rightSlot_; }

 protected:
  // The first steps of every bank's set-up: no chooser, the instruction.
  void BeginSetup();
  // Shows the next question, or ends the drill when none is left.
  void NextQuestion();
  virtual void Finish() = 0;
  virtual QString CountText(int questions) const;
  // The answer pictures of a question whose key is `key`.
  virtual void ShowAnswers(const QString& key);
  void RemoveLearnt() override;
  // After the removal, before the next turn.
  virtual void AfterRemoval() {}
  void NextTurn() override { NextQuestion(); }
  // No question is left: the question area goes and no turn is open.
  void EndQuestions();

  QStringList workList_;
  int questionLine_ = 0;
  int rightSlot_ = 0;
  int second_ = 0;
};

// The vehicle-admission and first-aid drills: number questions of one bank.
class BankDrill : public QuestionDrill {
 public:
  using QuestionDrill::QuestionDrill;
  void Setup() override;

 protected:
  void Finish() override;
};

}  // namespace training
