#pragma once
// How the open exam data set becomes content: item codes, group numbers,
// rule sentences, question pages and the text clean-up. Pure functions, so
// that each rule can be tried with a table.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace content_tool {

// Group 1..9 of a sign category of the data set ("Предупреждающие знаки" is
// group 1, ..., "Опознавательные знаки" group 9); 0 for an unknown one.
int SignGroupOfCategory(const QString& category);
// 1 for horizontal, 2 for vertical marking; 0 otherwise.
int MarkingGroupOfCategory(const QString& category);

// The parts of a sign or marking number ("1.3.2" -> 1, 3, 2); empty when
// the text is not such a number.
std::vector<int> NumberParts(const QString& number);
// Orders numbers part by part ("1.2" before "1.10").
bool NumberLess(const QString& a, const QString& b);

// Hands out the six-digit item codes: the group in two digits, then the
// second and third parts of the number ("1.3.2" of group 1 is "010302").
// A number of two parts takes "01" (signs) or "00" (markings) as its third
// part; four parts share the last two digits ("8.4.3.1" is "080431"). A
// code already taken, or a number that does not fit, gets a free code of
// the group counted down from "99".
class CodeBook {
 public:
  explicit CodeBook(bool markings) : markings_(markings) {}
  // The natural code of a number, or empty when it has none.
  QString naturalCode(int group, const QString& number) const;
  QString assign(int group, const QString& number);
  bool taken(const QString& code) const { return used_.contains(code); }

 private:
  bool markings_;
  QSet<QString> used_;
};

// Text of the data set made fit for a content line: control characters and
// line breaks become blanks, runs of blanks one blank, and characters
// without a Windows-1251 form are replaced by a near one or "?"
// (`replaced` counts them).
QString CleanText(const QString& text, int* replaced = nullptr);
// & < > " as HTML entities.
QString EscapeHtml(const QString& text);

// The text without the data set's footnote on the numbering standard and
// its separator rules.
QString WithoutFootnotes(const QString& text);

// The installation and use rules in a sign's or marking's description, one
// sentence each; the penalties and the numbering footnote are left out.
QStringList RuleSentences(const QString& description);

// The name of a marking for the name drill: its number, then the start of
// its description (the data set gives markings no title).
QString MarkingName(const QString& number, const QString& description);

// Which bank a question of the data set goes to, by its topics.
enum class QuestionBank { SignsAndMarkings, VehicleAdmission, FirstAid, Other };
QuestionBank BankOfTopics(const QStringList& topics);

// The page text of a number question: the question, its picture (a path
// relative to FILE/, may be empty) and its numbered answers; all texts
// already cleaned and escaped.
QString QuestionPageText(const QString& question, const QString& picture,
                         const QStringList& answers);
// "MARK25010" and the right option.
QString NumberKey(int option);

}  // namespace content_tool
