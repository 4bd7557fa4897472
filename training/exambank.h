#pragma once
// The question banks of the exam, the competition and the bank drills, and
// the rules a turn applies to them, kept apart from the window so that they
// can be tried with a table of cases.
//
// A question is four lines: the question text, the key, and two more lines
// that name the wrong answers' pictures (unused by number questions). A key
// whose first eight characters read "MARK2501" in any case makes a number
// question whose right option is the digit in the key's tenth place;
// otherwise the key and the two lines after it name pictures.

#include <QString>
#include <QStringList>
#include "platform/contenttext.h"

#include <functional>
#include <optional>
#include <vector>

namespace exam {

// The shape of a bank: a question is four lines (the text, the key, the
// two wrong pictures), and every question offers three answer positions.
inline constexpr int kLinesPerQuestion = 4;
inline constexpr int kKeyLine = 1;          // offset of the key in its question
inline constexpr int kLastPictureLine = 3;  // the key and the wrong pictures: lines 1 to 3
inline constexpr int kAnswerPositions = 3;
// Questions in one exam.
inline constexpr int kExamQuestions = 20;

// The first line of question k, and the questions `lines` lines hold.
constexpr int QuestionLine(int k) { return kLinesPerQuestion * k; }
constexpr int QuestionCount(qsizetype lines) { return static_cast<int>(lines / kLinesPerQuestion); }
// The most wrong answers a passed exam may hold.
inline constexpr int kAllowedMistakes = 2;

inline const QString kSignBankFile = QStringLiteral("\\lists\\tsmarkexamen.html");
inline const QString kAdmissionBankFile = QStringLiteral("\\lists\\repair.html");
inline const QString kFirstAidBankFile = QStringLiteral("\\lists\\med.html");
// The number pictures of options 1, 2 and 3.
inline const QString kNumberPictures[3] = {
    QStringLiteral("\\file\\marking\\images\\mark250101.gif"),
    QStringLiteral("\\file\\marking\\images\\mark250102.gif"),
    QStringLiteral("\\file\\marking\\images\\mark250103.gif"),
};

// One bank line and where it stands, so that a fault can be reported with
// the file and the line.
struct BankLine {
  QString text;
  QString file;    // full path of the bank file
  int number = 0;  // line number in that file, from 1
};
using Bank = std::vector<BankLine>;

// How a bank file is taken into the combined exam bank.
enum class Trim {
  None,       // every line unchanged (the sign bank, and both banks in the drills)
  DropBlank,  // lines trimmed, empty ones left out (the vehicle-admission bank)
  DropZero,   // lines trimmed, a line "0" left out (the first-aid bank)
};

using platform::TrimControls;

// The lines of one bank file under a rule; `file` is named in messages.
Bank TakeBankLines(const QStringList& lines, const QString& file, Trim rule);
// Reads a bank file of the content tree (a relative content path).
// Throws ContentError naming the file when it cannot be read.
Bank ReadBank(const QString& relativePath, Trim rule);
QStringList BankTexts(const Bank& bank);

// The combined bank of the exam and the competition: the sign bank
// unchanged, the vehicle-admission bank without empty lines, the first-aid
// bank without lines "0". Checked by CheckExamBank.
Bank LoadCombinedExamBank();
// A bank of the question-bank drills, unchanged. Checked by CheckDrillBank.
Bank LoadDrillBank(const QString& relativePath);

bool IsNumberQuestion(const QString& key);
// The content path of the picture a name stands for: "TS..." a road sign,
// "MA..." a road marking; nullopt for any other name (no picture).
std::optional<QString> PicturePath(const QString& name);

// The answer position 0..2 a number key gives: its tenth character as a
// digit, minus one (a digit 0 or 4..9 gives a position no answer matches).
// Throws ContentError when the key has no digit in its tenth place; `where`
// (file and line, may be empty) is named in the message.
int NumberKeySlot(const QString& key, const QString& where = {});

// "file, line" for messages.
QString LineReference(const BankLine& line);

// Every question of a combined bank is usable: number keys hold a digit in
// their tenth place, and picture names that become file paths are plain file
// names (no separator, no ".."), so nothing outside the content tree is ever
// opened. Throws ContentError naming the file and the line of the first fault.
void CheckExamBank(const Bank& bank);
// Every key of a drill bank holds a digit in its tenth place.
void CheckDrillBank(const Bank& bank);
// Every picture a question of a combined bank names is a file of the content
// tree, so that no turn of the exam or the competition stops half shown.
// Throws ContentError naming the bank file, the line and the picture.
void CheckExamPictures(const Bank& bank);

// Where the three lines of a picture question go. t is 0, 1 or 2.
struct Arrangement {
  int pick[kAnswerPositions];  // for each answer picture, the index into (key, wrong 1, wrong 2)
  int rightSlot;               // the picture showing the key
};
Arrangement ArrangePictures(int t);

// The question shown next: (random + second) mod questions.
int PickQuestion(int questions, int random, int second);

using RandomBelowFn = std::function<int(int)>;
// The questions of one exam, by index, in the order drawn: twenty distinct
// ones, or every question when the bank holds fewer than twenty.
std::vector<int> DrawQuestions(int lineCount, int second, const RandomBelowFn& randomBelow);
// The four lines of each drawn question, in drawn order.
QStringList TakeQuestions(const QStringList& lines, const std::vector<int>& drawn);

// Passed when the right answers exceed the wrong ones and at most two of
// `asked` questions were not answered right.
bool ExamPassed(int right, int wrong, int asked);
QString ExamResultText(int right, int wrong, bool passed);
QString ExamEndCaption(bool passed);

}  // namespace exam
