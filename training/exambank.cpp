#include "training/exambank.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace exam {
namespace {

const QString kNumberKeyPrefix = QStringLiteral("MARK2501");
// The tenth character of a number key holds the right option.
constexpr int kKeyDigitIndex = 9;
// A draw that keeps hitting questions already taken gives up after this
// many tries and takes the first free one, so a poor generator cannot hang
// the exam.
constexpr int kDrawAttempts = 10000;

}  // namespace

Bank TakeBankLines(const QStringList& lines, const QString& file, Trim rule) {
  Bank bank;
  bank.reserve(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString text = lines.at(i);
    if (rule != Trim::None) {
      text = TrimControls(text);
      if (rule == Trim::DropBlank && text.isEmpty()) continue;
      if (rule == Trim::DropZero && text == QLatin1String("0")) continue;
    }
    bank.push_back({std::move(text), file, static_cast<int>(i) + 1});
  }
  return bank;
}

Bank ReadBank(const QString& relativePath, Trim rule) {
  const QString path = platform::ContentPath(relativePath);
  return TakeBankLines(platform::ReadContentLines(path), path, rule);
}

QStringList BankTexts(const Bank& bank) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(bank.size()));
  for (const BankLine& line : bank) texts << line.text;
  return texts;
}

Bank LoadCombinedExamBank() {
  Bank bank = ReadBank(kSignBankFile, Trim::None);
  const Bank admission = ReadBank(kAdmissionBankFile, Trim::DropBlank);
  const Bank firstAid = ReadBank(kFirstAidBankFile, Trim::DropZero);
  bank.insert(bank.end(), admission.begin(), admission.end());
  bank.insert(bank.end(), firstAid.begin(), firstAid.end());
  CheckExamBank(bank);
  return bank;
}

Bank LoadDrillBank(const QString& relativePath) {
  Bank bank = ReadBank(relativePath, Trim::None);
  CheckDrillBank(bank);
  return bank;
}

bool IsNumberQuestion(const QString& key) {
  return key.left(kNumberKeyPrefix.size()).toUpper() == kNumberKeyPrefix;
}

std::optional<QString> PicturePath(const QString& name) {
  const QString kind = name.left(2).toUpper();
  if (kind == QLatin1String("TS"))
    return QStringLiteral("\\file\\trafficsigns\\images\\") + name + QStringLiteral(".gif");
  if (kind == QLatin1String("MA"))
    return QStringLiteral("\\file\\marking\\images\\") + name + QStringLiteral(".gif");
  return std::nullopt;
}

int NumberKeySlot(const QString& key, const QString& where) {
  if (key.size() > kKeyDigitIndex) {
    const QChar digit = key.at(kKeyDigitIndex);
    if (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) return digit.unicode() - '0' - 1;
  }
  const QString fault = QStringLiteral("в ключе ответа \"%1\" нет цифры на десятом месте").arg(key);
  if (where.isEmpty()) throw platform::ContentError(fault.left(1).toUpper() + fault.mid(1));
  throw platform::ContentError(where + QStringLiteral(": ") + fault);
}

QString LineReference(const BankLine& line) {
  return QStringLiteral("Файл %1, строка %2").arg(line.file).arg(line.number);
}

void CheckExamBank(const Bank& bank) {
  const int questions = QuestionCount(static_cast<qsizetype>(bank.size()));
  for (int k = 0; k < questions; ++k) {
    const BankLine& key = bank[QuestionLine(k) + kKeyLine];
    if (IsNumberQuestion(key.text)) {
      NumberKeySlot(key.text, LineReference(key));
      continue;
    }
    for (int line = QuestionLine(k) + kKeyLine; line <= QuestionLine(k) + kLastPictureLine;
         ++line) {
      const BankLine& name = bank[line];
      if (PicturePath(name.text) && !platform::IsSafeFileName(name.text))
        throw platform::ContentError(
            LineReference(name) +
            QStringLiteral(": недопустимое имя рисунка \"%1\"").arg(name.text));
    }
  }
}

void CheckDrillBank(const Bank& bank) {
  const int questions = QuestionCount(static_cast<qsizetype>(bank.size()));
  for (int k = 0; k < questions; ++k) {
    const BankLine& key = bank[QuestionLine(k) + kKeyLine];
    NumberKeySlot(key.text, LineReference(key));
  }
}

void CheckExamPictures(const Bank& bank) {
  // One listing per picture directory: names match without regard to case,
  // as content paths do.
  QHash<QString, QSet<QString>> listings;
  const auto present = [&listings](const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('\\'));
    const QString directory = relative.left(slash);
    auto listing = listings.find(directory);
    if (listing == listings.end()) {
      QSet<QString> names;
      const QDir dir(platform::ContentPath(directory));
      for (const QString& entry : dir.entryList(QDir::Files)) names.insert(entry.toLower());
      listing = listings.insert(directory, names);
    }
    return listing->contains(relative.mid(slash + 1).toLower());
  };
  const int questions = QuestionCount(static_cast<qsizetype>(bank.size()));
  for (int k = 0; k < questions; ++k) {
    if (IsNumberQuestion(bank[QuestionLine(k) + kKeyLine].text)) continue;
    for (int line = QuestionLine(k) + kKeyLine; line <= QuestionLine(k) + kLastPictureLine;
         ++line) {
      const std::optional<QString> relative = PicturePath(bank[line].text);
      if (relative && !present(*relative))
        throw platform::ContentError(
            LineReference(bank[line]) +
            QStringLiteral(": нет файла рисунка %1").arg(platform::ContentPath(*relative)));
    }
  }
}

Arrangement ArrangePictures(int t) {
  Arrangement arrangement{{0, 0, 0}, 0};
  for (int i = 0; i < kAnswerPositions; ++i) {
    const int j = (i + t + 1) % kAnswerPositions;
    if (j == 0) arrangement.rightSlot = i;
    arrangement.pick[i] = j;
  }
  return arrangement;
}

int PickQuestion(int questions, int random, int second) {
  return questions > 0 ? (random + second) % questions : 0;
}

std::vector<int> DrawQuestions(int lineCount, int second, const RandomBelowFn& randomBelow) {
  const int questions = QuestionCount(lineCount);
  const int count = std::min(kExamQuestions, questions);
  std::vector<bool> taken(static_cast<size_t>(questions), false);
  std::vector<int> drawn;
  drawn.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) {
    int n = -1;
    for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
      int candidate = randomBelow(lineCount + second) / kLinesPerQuestion;
      if (candidate >= questions || candidate < 0)
        candidate = randomBelow(QuestionLine(questions)) / kLinesPerQuestion;
      if (candidate < 0 || candidate >= questions) continue;
      if (taken[static_cast<size_t>(candidate)]) continue;
      n = candidate;
      break;
    }
    if (n < 0) n = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
    taken[static_cast<size_t>(n)] = true;
    drawn.push_back(n);
  }
  return drawn;
}

QStringList TakeQuestions(const QStringList& lines, const std::vector<int>& drawn) {
  QStringList taken;
  taken.reserve(static_cast<qsizetype>(drawn.size()) * kLinesPerQuestion);
  for (const int n : drawn) {
    for (int line = 0; line < kLinesPerQuestion; ++line) taken << lines.at(QuestionLine(n) + line);
  }
  return taken;
}

bool ExamPassed(int right, int wrong, int asked) {
  return right > wrong && asked - right <= kAllowedMistakes;
}

QString ExamResultText(int right, int wrong, bool passed) {
  return QStringLiteral("Правильных ответов - %1. Неверных - %2. %3")
      .arg(right)
      .arg(wrong)
      .arg(passed ? QStringLiteral("Экзамен сдан!") : QStringLiteral("Экзамен не сдан."));
}

QString ExamEndCaption(bool passed) {
  return passed ? QStringLiteral("Экзамен закончен. Поздравляю с успехом!")
                : QStringLiteral("Экзамен закончен. Приходите еще раз!");
}

}  // namespace exam
