#include "tickets/studycodes.h"

namespace tickets {

namespace {

// The texts of the reasons as the results page words them (UTF-8).
struct ExamReasonRow {
  ExamReason reason;
  const char* text;
};
constexpr ExamReasonRow kExamReasonRows[] = {
    {ExamReason::None, ""},
    {ExamReason::TwoInBlock, "две ошибки в одном блоке"},
    {ExamReason::ThreeMistakes, "три ошибки"},
    {ExamReason::AddedMistake, "ошибка в дополнительных вопросах"},
    {ExamReason::TimeUp, "время истекло"},
    {ExamReason::Interrupted, "экзамен прерван"},
};

}  // namespace

int Code(StudyMode mode) { return static_cast<int>(mode); }

int Code(ExamReason reason) { return static_cast<int>(reason); }

ExamReason ExamReasonFromCode(int code) {
  for (const ExamReasonRow& row : kExamReasonRows)
    if (Code(row.reason) == code) return row.reason;
  return ExamReason::None;
}

QString ExamReasonText(ExamReason reason) {
  for (const ExamReasonRow& row : kExamReasonRows)
    if (row.reason == reason) return QString::fromUtf8(row.text);
  return {};
}

}  // namespace tickets
