// How data set entries become content lines.

#include "tools/zorban-content/importrules.h"

#include "platform/contenttext.h"

#include "tests/tools/printers.h"

#include <gtest/gtest.h>

namespace {

using namespace content_tool;

TEST(ImportRulesTest, MapsCategoriesToGroups) {
  const std::pair<const char*, int> cases[] = {
      {"Предупреждающие знаки", 1},
      {"Знаки приоритета", 2},
      {"Запрещающие знаки", 3},
      {"Предписывающие знаки", 4},
      {"Знаки особых предписаний", 5},
      {"Информационные знаки", 6},
      {"Знаки сервиса", 7},
      {"Знаки дополнительной информации (таблички)", 8},
      {"Опознавательные знаки", 9},
      {"Прочие знаки", 0},
  };
  for (const auto& [name, group] : cases)
    EXPECT_EQ(SignGroupOfCategory(QString::fromUtf8(name)), group) << name;
  EXPECT_EQ(MarkingGroupOfCategory("Горизонтальная разметка"), 1);
  EXPECT_EQ(MarkingGroupOfCategory("Вертикальная разметка"), 2);
  EXPECT_EQ(MarkingGroupOfCategory("Разметка"), 0);
}

TEST(ImportRulesTest, HandsOutSixDigitCodes) {
  CodeBook signs(false);
  const std::pair<const char*, const char*> signCases[] = {
      {"1.1", "010101"},
      {"1.3.2", "010302"},
      {"1.34.3", "013403"},
      {"8.4.3.1", "080431"},
      {"8.4.3.2", "080432"},
      {"5.15.1", "051501"},
      // Taken by 5.15.1: a free code of the same sign number.
      {"5.15", "051599"},
  };
  for (const auto& [number, code] : signCases)
    EXPECT_EQ(signs.assign(QString::fromLatin1(number).left(1).toInt(), number), code) << number;
  CodeBook markings(true);
  EXPECT_EQ(markings.assign(1, "1.1"), "010100");
  EXPECT_EQ(markings.assign(1, "1.2"), "010201");
  EXPECT_EQ(markings.assign(1, "1.14.3"), "011403");
  EXPECT_EQ(markings.assign(2, "2.1"), "020100");
  // A number that does not fit still gets a code of its group.
  EXPECT_EQ(markings.assign(2, "знак"), "029999");
}

TEST(ImportRulesTest, OrdersNumbersPartByPart) {
  EXPECT_TRUE(NumberLess("1.2", "1.10"));
  EXPECT_TRUE(NumberLess("5.15", "5.15.1"));
  EXPECT_FALSE(NumberLess("8.4.10", "8.4.3.1"));
}

TEST(ImportRulesTest, CleansTextForWindows1251) {
  int replaced = 0;
  const QString cleaned = CleanText(
      QString::fromUtf8("  Длина\n5\u2009м \u2212 площадь 10 м\u00b2 \u263a  "), &replaced);
  EXPECT_EQ(cleaned, "Длина 5 м - площадь 10 м2 ?");
  EXPECT_EQ(replaced, 3);  // the thin space is a blank
  EXPECT_TRUE(platform::IsCp1251Representable(cleaned));
  EXPECT_EQ(EscapeHtml("a<b & \"c\">"), "a&lt;b &amp; &quot;c&quot;&gt;");
}

TEST(ImportRulesTest, SplitsDescriptionsIntoRuleSentences) {
  const QString description = QString::fromUtf8(
      "Предупреждает о переезде. Вне н.п. устанавливается за 150-300 м. до переезда. "
      "-------------------------------- <*> Нумерация дорожных знаков соответствует ГОСТу Р "
      "52290-2004. "
      "Знак повторяется. Коротко. Наказание за нарушение требований знака: штраф 500 руб.");
  EXPECT_EQ(
      RuleSentences(description),
      (QStringList{"Предупреждает о переезде.",
                   "Вне н.п. устанавливается за 150-300 м. до переезда.", "Знак повторяется."}));
  EXPECT_TRUE(RuleSentences({}).isEmpty());
  // Only long sentences: the first one stays.
  const QString longOne = QString(320, QChar(0x0430));
  EXPECT_EQ(RuleSentences(longOne + ". " + QString::fromUtf8("Б") + longOne).size(), 1);
}

TEST(ImportRulesTest, NamesMarkingsByNumberAndDescription) {
  EXPECT_EQ(MarkingName("1.2", QString::fromUtf8(
                                   "Обозначает край проезжей части. Допускается пересекать.")),
            QString::fromUtf8("1.2 Обозначает край проезжей части"));
  EXPECT_EQ(MarkingName("1.20",
                        QString::fromUtf8("Предупреждает о приближении к разметке 1.13. Дальше.")),
            QString::fromUtf8("1.20 Предупреждает о приближении к разметке 1.13"));
  EXPECT_EQ(
      MarkingName("1.24.4", QString::fromUtf8("Дублирование дорожного знака 6.2; для указания")),
      QString::fromUtf8("1.24.4 Дублирование дорожного знака 6.2"));
  EXPECT_EQ(MarkingName("2.7", ""), QString::fromUtf8("Разметка 2.7"));
  const QString name = MarkingName("1.1", QString(150, QChar('x')) + ' ' + QString(10, QChar('y')));
  EXPECT_EQ(name.size(), 4 + 100 + 1);
  EXPECT_TRUE(name.endsWith(QChar(0x2026)));
}

TEST(ImportRulesTest, SortsQuestionsIntoBanksByTopic) {
  EXPECT_EQ(BankOfTopics({"Дорожные знаки"}), QuestionBank::SignsAndMarkings);
  EXPECT_EQ(BankOfTopics({"Дорожная разметка"}), QuestionBank::SignsAndMarkings);
  EXPECT_EQ(BankOfTopics({"Неисправности и условия допуска транспортных средств к эксплуатации"}),
            QuestionBank::VehicleAdmission);
  EXPECT_EQ(BankOfTopics({"Оказание доврачебной медицинской помощи"}), QuestionBank::FirstAid);
  EXPECT_EQ(BankOfTopics({"Дорожные знаки", "Оказание доврачебной медицинской помощи"}),
            QuestionBank::FirstAid);
  EXPECT_EQ(BankOfTopics({"Применение аварийной сигнализации и знака аварийной остановки"}),
            QuestionBank::Other);
  EXPECT_EQ(BankOfTopics({}), QuestionBank::Other);
}

TEST(ImportRulesTest, BuildsNumberQuestions) {
  EXPECT_EQ(QuestionPageText("Вопрос?", "images/q1.gif", {"Да", "Нет"}),
            "Вопрос?<br><img src=\"images/q1.gif\"><br>1. Да<br>2. Нет");
  EXPECT_EQ(QuestionPageText("Вопрос?", "", {"Да"}), "Вопрос?<br>1. Да");
  EXPECT_EQ(NumberKey(3), "MARK250103");
}

}  // namespace
