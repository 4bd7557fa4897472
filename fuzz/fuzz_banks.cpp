// The question banks: each loading of the exam and the drills, the bank
// checks, the keys and the picture names of every question.

#include "fuzzsupport.h"

#include "platform/contenterror.h"
#include "tools/zorban-content/contentrules.h"
#include "training/exambank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList lines = fuzzing::ContentLines(data, size);
  for (const exam::Trim rule : {exam::Trim::None, exam::Trim::DropBlank, exam::Trim::DropZero}) {
    const exam::Bank bank = exam::TakeBankLines(lines, QStringLiteral("bank.html"), rule);
    const QStringList texts = exam::BankTexts(bank);
    for (const auto& check : {exam::CheckExamBank, exam::CheckDrillBank}) {
      try {
        check(bank);
      } catch (const platform::ContentError&) {
      }
    }
    for (qsizetype q = 0; q + 3 < texts.size(); q += 4) {
      const QString& key = texts[q + 1];
      if (exam::IsNumberQuestion(key)) {
        try {
          const int slot = exam::NumberKeySlot(key);
          if (slot < -1 || slot > 8) __builtin_trap();  // a digit, minus one
        } catch (const platform::ContentError&) {
        }
      }
      for (int i = 1; i <= 3; ++i) (void)exam::PicturePath(texts[q + i]);
    }
  }
  for (const auto loading :
       {content_tool::BankLoading::Unchanged, content_tool::BankLoading::DropBlank,
        content_tool::BankLoading::DropZero})
    (void)content_tool::LoadBank(lines, loading);
  return 0;
}
