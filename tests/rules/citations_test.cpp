#include "rules/citations.h"

#include <gtest/gtest.h>

namespace {

// Each citation as "cited text=key,key".
QStringList Found(const QString& text) {
  QStringList out;
  for (const rules::Citation& c : rules::FindCitations(text))
    out << text.mid(c.start, c.length) + '=' + c.keys.join(',');
  return out;
}

struct Case {
  const char* name;
  const char* text;
  QStringList expected;
};

class CitationsTest : public ::testing::TestWithParam<Case> {};

TEST_P(CitationsTest, FindsThePointsCited) {
  EXPECT_EQ(Found(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CitationsTest,
    ::testing::Values(
        Case{"point with a capital word", "Разрешено. (Пункт 8.11 ПДД)", {"8.11=p8.11"}},
        Case{"short form, no blank", "см. п.8.1 и далее", {"8.1=p8.1"}},
        Case{"list joined by и", "пп. 13.3 и 13.9", {"13.3=p13.3", "13.9=p13.9"}},
        Case{"list joined by commas",
             "Пункты 1.2, 8.1, 8.2 ПДД",
             {"1.2=p1.2", "8.1=p8.1", "8.2=p8.2"}},
        Case{"range with a dash", "пункты 8.1–8.3", {"8.1–8.3=p8.1,p8.2,p8.3"}},
        Case{"range with a hyphen and blanks", "пп. 9.1 - 9.2", {"9.1 - 9.2=p9.1,p9.2"}},
        Case{"section", "раздел 10 ПДД", {"10=s10"}},
        Case{"section in another case", "требования раздела 22", {"22=s22"}},
        Case{"sub-point and a full stop after it", "Пункт 2.3.1. При этом", {"2.3.1=p2.3.1"}},
        Case{"point with a paragraph number", "Пункт 9.1(1) ПДД", {"9.1(1)=p9.1(1)"}},
        Case{"Основные положения", "Пункт 11 «Основных положений»", {"11=op11"}},
        Case{"list of faults", "пункт 7.3 \"Перечня неисправностей\"", {"7.3=f7.3"}},
        Case{"list of faults named in front", "(«Перечень неисправностей» п. 5.4)", {"5.4=f5.4"}},
        Case{"a law is no citation", "п. 2 Федерального закона", {}},
        Case{"an article is no citation", "п. 9.1 статьи 12", {}},
        Case{"a bare number of the rules is no point", "пункт 3 ПДД", {}},
        Case{"the word alone", "в этом пункте. Далее", {}},
        Case{"a sign is not a point", "знак 3.20 и п. 11.4", {"11.4=p11.4"}},
        Case{"inside a word", "уп. 8.1", {}},
        Case{"two citations and a list then another word",
             "Пункт 8.1 и пункт 8.2; раздел 4",
             {"8.1=p8.1", "8.2=p8.2", "4=s4"}},
        Case{"points and a section in one list",
             "пункты 8.1, 8.2, раздел 9",
             {"8.1=p8.1", "8.2=p8.2", "9=s9"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PointRangeTest, ExpandsOnlyRangesInsideOneSection) {
  EXPECT_EQ(rules::PointRange("8.1", "8.3"), QStringList({"8.1", "8.2", "8.3"}));
  EXPECT_EQ(rules::PointRange("2.3.1", "2.3.2"), QStringList({"2.3.1", "2.3.2"}));
  EXPECT_EQ(rules::PointRange("8.3", "9.1"), QStringList({"8.3", "9.1"}));
  EXPECT_EQ(rules::PointRange("8.3", "8.1"), QStringList({"8.3", "8.1"}));
  EXPECT_EQ(rules::PointRange("1.1", "1.999"), QStringList({"1.1", "1.999"}));
  EXPECT_EQ(rules::PointRange("8", "10"), QStringList({"8", "9", "10"}));
}

}  // namespace
