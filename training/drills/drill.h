#pragma once
// One drill of the training window: its lists, its turn and its verdict.
// A drill never touches a widget: it tells the screen it runs on what to
// show, and the training window is that screen. Each mode has its drill
// (makedrill.h); the window only forwards the learner's clicks.

#include "training/trainingmode.h"
#include "training/trainingnames.h"

#include <QString>
#include <QStringList>

namespace training {

// What a drill shows and asks for; the training window implements it with
// its controls. Slots are the answer positions 0..2.
class DrillScreen {
 public:
  virtual ~DrillScreen() = default;

  // The shared operations: a pseudo-random 0..n-1 (0 when n is 0), the
  // clock second taken now, and forgetting digit keys pressed so far.
  virtual int RandomBelow(int n) = 0;
  virtual int NewClockSecond() = 0;
  virtual void ResetDigitKeys() = 0;

  // The group chooser of the list drills, filled with its entries and the
  // prompt; the instruction line then takes the list drills' colour.
  virtual void ShowGroupChooser(const QStringList& entries, const QString& prompt) = 0;
  virtual void HideGroupChooser() = 0;
  // The instruction line (what to do, then the feedback on an answer).
  virtual void SetInstruction(const QString& text) = 0;
  virtual void ShowInstruction() = 0;
  // The line under it: items left, the end of a list, the verdict.
  virtual void SetCount(const QString& text) = 0;
  // The two tally lines of the counted drills (the layout places them).
  virtual void SetTallyTexts(const QString& successes, const QString& failures) = 0;
  // The same at the end, when the layout no longer runs.
  virtual void ShowFinalTallies(const QString& successes, const QString& failures) = 0;
  // The button that ends the drill.
  virtual void SetFinishCaption(const QString& caption) = 0;

  virtual void LoadAnswerPicture(int slot, const QString& path) = 0;
  virtual void ClearAnswerPicture(int slot) = 0;
  // The picture above the answers: the item asked about.
  virtual void LoadSubjectPicture(const QString& path) = 0;
  virtual void ClearSubjectPicture() = 0;
  // Writes question page "t<slot + 1>" with the text and shows it in the
  // slot's text view.
  virtual void ShowPage(int slot, const QString& text) = 0;
  // An answer position: its picture and its text view.
  virtual void SetSlotVisible(int slot, bool visible) = 0;
  void ShowChoices(bool visible) {
    for (int slot = 0; slot < 3; ++slot) SetSlotVisible(slot, visible);
  }
  // The three answer pictures and the one question page of the banks.
  virtual void ShowQuestionArea() = 0;
  // No question is left: the pages and pictures go, the instruction too.
  virtual void HideQuestionArea() = 0;
  virtual void HideAnswerPictures() = 0;

  // "Новый выбор", and with `removal` also "Удалить один вопрос из списка".
  virtual void OfferNewTurn(bool removal) = 0;
  virtual void WithdrawOffers() = 0;
  // Lays the drill page out again.
  virtual void Relayout() = 0;
  // The leaderboard enters the result; `atOnce` turns to it now, else at
  // the next tick of the window's timer.
  virtual void TurnToLeaderboard(bool atOnce) = 0;
};

// Whether the turn on show takes an answer.
enum class TurnState {
  None,    // no turn on show: nothing chosen yet, the list dropped or run out
  Open,    // shown in full, waiting for the answer
  Closed,  // answered, or its set-up failed: waits for "Новый выбор"
};

// How the window lays out the drill page.
struct DrillLayout {
  bool subjectOnTop = false;  // the subject picture over the answers
  bool onePage = false;       // one tall question page beside three pictures
  bool showsTallies = false;  // the two tally lines stand at the top
};

struct Tallies {
  int successes = 0;
  int failures = 0;
  int score() const { return successes - failures; }
  // The two tally lines.
  QString SuccessText() const {
    return QStringLiteral("Успешных ответов: ") + QString::number(successes);
  }
  QString FailureText() const {
    return QStringLiteral("Неудачных ответов: ") + QString::number(failures);
  }
};

class Drill {
 public:
  Drill(const ModeRow& row, DrillScreen& screen) : row_(row), screen_(screen), mode_(row.mode) {}
  virtual ~Drill() = default;
  Drill(const Drill&) = delete;
  Drill& operator=(const Drill&) = delete;

  // The part of the set-up that is the drill's own, up to its first turn.
  virtual void Setup() = 0;
  // The learner picked entry `group` of the chooser (-1: typed text).
  virtual void ChooseGroup(int /*group*/) {}
  // A click on answer position 0..2; ignored unless the turn is open.
  void Click(int position);
  // "Новый выбор": the next turn on the same list.
  void NewTurn();
  // "Удалить один вопрос из списка": the learnt item leaves, a new turn comes.
  void RemoveAndGoOn();
  // The finishing button; true when the window closes. A drill that is over
  // takes nothing but closing.
  bool Stop() { return Finished() || !StoppedInPlace(); }

  // The mode the turns run in; tmFinished once the drill is over.
  TrainingMode Mode() const { return mode_; }
  bool Finished() const { return mode_ == tmFinished; }
  TurnState State() const { return state_; }
  bool AwaitsAnswer() const { return state_ == TurnState::Open; }
  const Tallies& Counts() const { return tallies_; }
  virtual DrillLayout Layout() const = 0;
  // Where the right answer stands in the turn on show.
  virtual int RightPosition() const = 0;
  ControlNames Names() const { return NamesForMode(row_.mode); }

 protected:
  const ModeRow& row() const { return row_; }
  DrillScreen& screen() const { return screen_; }
  void SetMode(TrainingMode mode) { mode_ = mode; }
  void SetState(TurnState state) { state_ = state; }
  // Takes the clock second and clears the digit keys: every turn starts so.
  int BeginTurn();
  // The turn is on show and takes answers.
  void OpenTurn();

  // The next turn after "Новый выбор"; nothing by default.
  virtual void NextTurn() {}
  // Takes the learnt item out of the drill.
  virtual void RemoveLearnt() = 0;
  // A drill that ends in the window itself when stopped (the competition)
  // ends here and says so.
  virtual bool StoppedInPlace() { return false; }
  // Names drills: how many items of the turn are already named.
  virtual int NamedSoFar() const { return 0; }
  // A right answer that leaves the turn open.
  virtual void NameFound() {}
  virtual bool OffersPosition(int /*position*/) const { return true; }
  // After a wrong or the last answer of a names turn.
  virtual void ShowPicturesInOrder() {}

 private:
  void CheckAnswer(int position);

  const ModeRow& row_;
  DrillScreen& screen_;
  TrainingMode mode_;
  TurnState state_ = TurnState::None;
  Tallies tallies_;
};

}  // namespace training
