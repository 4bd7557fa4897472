#pragma once
// What the progress store keeps of a study session as small numbers: the
// mode a question was answered in and why an exam was failed. The numbers
// are stored, so they never change meaning; a new mode or reason takes a
// new number. Texts belong to the screen and come from the table in
// studycodes.cpp, never from the store, so they may be reworded freely.

#include <QString>

namespace tickets {

enum class StudyMode {
  Ticket = 1,    // one ticket of twenty questions
  Topic = 2,     // the questions of one topic
  Marathon = 3,  // every question of the bank, shuffled
  Exam = 4,
  Mistakes = 5,  // "Работа над ошибками"
  // The learning aids' drills.
  Review = 6,      // "Повторение на сегодня"
  Hardest = 7,     // "Сложные вопросы"
  Favourites = 8,  // "Избранное"
  Search = 9,      // a question opened from "Поиск по вопросам…"
};

enum class ExamReason {
  None = 0,  // passed, or not an exam
  TwoInBlock = 1,
  ThreeMistakes = 2,
  AddedMistake = 3,
  TimeUp = 4,
  Interrupted = 5,  // the learner ended the exam before its verdict
};

int Code(StudyMode mode);
int Code(ExamReason reason);
// Unknown numbers (from a newer program) read as None.
ExamReason ExamReasonFromCode(int code);

// "три ошибки"; empty for None.
QString ExamReasonText(ExamReason reason);

}  // namespace tickets
