#pragma once
// The modes of the training window, and one row per mode of what sets each
// apart. Pure: the window reads its texts and files here instead of
// switching on the mode.

#include <QString>

// The modes of the training window.
enum TrainingMode : int {
  tmSignNames = 1,
  tmMarkingNames = 2,
  tmSignPlacement = 3,
  tmMarkingRules = 4,
  tmCompetition = 5,
  tmVehicleAdmission = 6,
  tmExam = 7,
  tmFirstAid = 8,
  // Questions run out or a competition stopped; not a mode of its own.
  tmFinished = 100,
};

namespace training {

enum class ModeKind {
  None,         // tmFinished, or a number that is no mode
  Names,        // three items named, clicked in their numbered order
  Placement,    // one item shown, its rule picked among up to three
  Competition,  // the combined bank, for the leaderboard
  Exam,         // twenty questions of the combined bank, counted only
  BankDrill,    // a bank of number questions, question by question
};

struct ModeRow {
  TrainingMode mode;
  ModeKind kind = ModeKind::None;
  // Names and placement drills: road signs (else road markings).
  bool signs = false;
  // Names and placement drills: the list file; bank drills: the bank.
  QString listFile{};
  // Names and placement drills: where an item's picture lies, and its name
  // before the item code.
  QString pictureFolder{};
  QString picturePrefix{};
  // Names and placement drills: the list entry that stands for every group,
  // and the last entry whose placement turns draw wrong answers of their
  // own group.
  int allGroupsEntry = 0;
  int lastOwnGroupEntry = 0;
  QString prompt{};       // the group box before a choice
  QString instruction{};  // what the learner is asked, at set-up
  QString newTurnText{};  // the same when "Новый выбор" starts a turn
  QString countText{};    // before the number of items left
  QString endText{};      // the items have run out
  // One question page with three answer pictures beside it: the layout of
  // the question banks.
  bool bank = false;
  // The mode the turns run in once set up: the first-aid drill is the
  // vehicle-admission drill on another bank.
  TrainingMode runsAs = mode;
};

// The row of a mode; a number that is no mode gives a row of kind None.
const ModeRow& Mode(int mode);

}  // namespace training
