#include "training/listfile.h"

namespace training {

bool AreTwinMarkings(const QString& a, const QString& b) {
  static const QString first = QStringLiteral("010100");
  static const QString second = QStringLiteral("010201");
  return (a == first && b == second) || (a == second && b == first);
}

const QStringList& SignGroupEntries() {
  static const QStringList entries = {
      QStringLiteral("1. Предупреждающие знаки"),
      QStringLiteral("2. Знаки приоритета"),
      QStringLiteral("3. Запрещающие знаки"),
      QStringLiteral("4. Предписывающие знаки"),
      QStringLiteral("5. Знаки особых предписаний"),
      QStringLiteral("6. Информационные знаки"),
      QStringLiteral("7. Знаки сервиса"),
      QStringLiteral("8. Знаки дополнительной информации (таблички)"),
      QStringLiteral("Опознавательные знаки ТС"),
      QStringLiteral("Проверка знаний по всем знакам"),
  };
  return entries;
}

const QStringList& MarkingGroupEntries() {
  static const QStringList entries = {
      QStringLiteral("1. Горизонтальная разметка"),
      QStringLiteral("2. Вертикальная разметка"),
      QStringLiteral("3. Все виды разметки"),
  };
  return entries;
}

QString ItemCode(const QString& line) { return line.left(6); }

QString ItemName(const QString& line) { return TrimControls(line.mid(7)); }

QString ItemText(const QString& line) { return TrimControls(line).mid(7); }

std::optional<int> GroupNumber(const QString& line) {
  const QString digits = line.left(2);
  bool ok = false;
  const int value = digits.toInt(&ok, 10);
  if (!ok || TrimControls(digits) != digits) return std::nullopt;
  return value;
}

GroupSelection SelectGroup(const QStringList& fileLines, int group, int allGroupsIndex) {
  GroupSelection selection;
  for (qsizetype i = 0; i < fileLines.size(); ++i) {
    const QString& line = fileLines.at(i);
    const std::optional<int> number = GroupNumber(line);
    if (!number) {
      selection.badNumberLine = static_cast<int>(i) + 1;
      break;
    }
    const int index = *number - 1;
    if (index > group) break;
    if (index == group || group == allGroupsIndex) {
      selection.lines << line;
      selection.lineNumbers.push_back(static_cast<int>(i) + 1);
    }
  }
  return selection;
}

std::vector<int> GroupCandidates(const QStringList& allLines, int group, bool allGroups) {
  std::vector<int> candidates;
  for (qsizetype i = 0; i < allLines.size(); ++i) {
    if (allGroups || GroupNumber(allLines.at(i)) == group + 1)
      candidates.push_back(static_cast<int>(i));
  }
  return candidates;
}

}  // namespace training
