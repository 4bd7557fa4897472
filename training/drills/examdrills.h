#pragma once
// The two drills over the combined bank: the exam (twenty questions drawn,
// counted only, with a verdict at the end) and the competition (the whole
// bank, its score entered in the leaderboard).

#include "training/drills/questiondrill.h"
#include "training/exambank.h"

namespace training {

// What both run on: the combined bank, with its picture questions.
class CombinedBankDrill : public QuestionDrill {
 public:
  using QuestionDrill::QuestionDrill;
  // The key line and the two wrong pictures of the question on show.
  int Pick(int i) const { return pick_[i]; }

 protected:
  // The first steps of the set-up: the combined bank loaded, its pictures
  // checked, and the question area shown.
  void LoadBank();
  void ShowAnswers(const QString& key) override;
  void AfterRemoval() override { NextQuestion(); }

 private:
  // Loads the picture a bank line names, or clears the slot when the name
  // stands for none.
  void ShowNamedPicture(int slot, const QString& name);

  int pick_[3] = {0, 0, 0};
};

class ExamDrill : public CombinedBankDrill {
 public:
  using CombinedBankDrill::CombinedBankDrill;
  void Setup() override;
  // Questions in the exam drawn: twenty, or all of a smaller bank.
  int QuestionsAsked() const { return asked_; }

 protected:
  // The exam starts no turn of its own: each answer shows the next.
  void NextTurn() override {}
  QString CountText(int questions) const override;
  void Finish() override;

 private:
  int asked_ = exam::kExamQuestions;
};

class CompetitionDrill : public CombinedBankDrill {
 public:
  using CombinedBankDrill::CombinedBankDrill;
  void Setup() override;
  DrillLayout Layout() const override {
    return {.subjectOnTop = true, .onePage = true, .showsTallies = true};
  }

 protected:
  // Stopped, the competition turns to the leaderboard; the window stays.
  bool StoppedInPlace() override;
  void Finish() override;
};

}  // namespace training
