// The question banks and the exam's rules: loading and trimming, the checks
// that keep bank lines from naming files outside the tree, the draw, the
// picture arrangement, number keys and the verdict.

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "tests/support/contentfixture.h"
#include "training/exambank.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using exam::Bank;
using exam::Trim;

using testing_support::ContentErrorOf;

TEST(ExamVerdictTest, PassedWithAtMostTwoMistakesAndMoreRightThanWrong) {
  struct Case {
    int right, wrong, asked;
    bool passed;
  };
  const Case cases[] = {
      {18, 2, 20, true},
      {17, 3, 20, false},
      {19, 1, 20, true},
      {20, 0, 20, true},
      {0, 20, 20, false},
      // A bank of fewer than twenty questions: judged on the questions asked.
      {5, 0, 5, true},
      {3, 2, 5, true},
      {2, 3, 5, false},
      {1, 0, 1, true},
      {0, 1, 1, false},
      {0, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exam::ExamPassed(c.right, c.wrong, c.asked), c.passed)
        << c.right << "/" << c.wrong << " of " << c.asked;
}

TEST(ExamVerdictTest, TextsAndCaptions) {
  EXPECT_EQ(exam::ExamResultText(19, 1, true),
            QStringLiteral("Правильных ответов - 19. Неверных - 1. Экзамен сдан!"));
  EXPECT_EQ(exam::ExamResultText(17, 3, false),
            QStringLiteral("Правильных ответов - 17. Неверных - 3. Экзамен не сдан."));
  EXPECT_EQ(exam::ExamEndCaption(true), QStringLiteral("Экзамен закончен. Поздравляю с успехом!"));
  EXPECT_EQ(exam::ExamEndCaption(false), QStringLiteral("Экзамен закончен. Приходите еще раз!"));
}

TEST(ExamDrawTest, TwentyDistinctQuestionsOfTheBank) {
  for (const int questions : {20, 21, 25, 800}) {
    for (unsigned seed = 0; seed < 50; ++seed) {
      std::mt19937 generator(seed);
      const auto randomBelow = [&generator](int n) {
        return n == 0 ? 0 : static_cast<int>(generator() % 2147483648u) % n;
      };
      const int second = static_cast<int>(seed % 60);
      const std::vector<int> drawn = exam::DrawQuestions(4 * questions + 3, second, randomBelow);
      ASSERT_EQ(drawn.size(), 20u);
      const std::set<int> distinct(drawn.begin(), drawn.end());
      EXPECT_EQ(distinct.size(), 20u) << "bank " << questions << " seed " << seed;
      EXPECT_GE(*distinct.begin(), 0);
      EXPECT_LT(*distinct.rbegin(), questions);
    }
  }
}

TEST(ExamDrawTest, ASmallerBankIsAskedWhole) {
  std::mt19937 generator(7);
  const auto randomBelow = [&generator](int n) {
    return n == 0 ? 0 : int(generator() % 1000000) % n;
  };
  for (const int lines : {4 * 7, 4 * 7 + 2, 4 * 19 + 3, 4}) {
    const std::vector<int> drawn = exam::DrawQuestions(lines, 59, randomBelow);
    ASSERT_EQ(static_cast<int>(drawn.size()), lines / 4);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
  }
  EXPECT_TRUE(exam::DrawQuestions(3, 10, randomBelow).empty());
  EXPECT_TRUE(exam::DrawQuestions(0, 0, randomBelow).empty());
}

TEST(ExamDrawTest, AGeneratorStuckOnOneValueStillEnds) {
  const std::vector<int> drawn = exam::DrawQuestions(4 * 30, 0, [](int) { return 0; });
  ASSERT_EQ(drawn.size(), 20u);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 20u);
}

TEST(ExamDrawTest, DrawsFromTheFirstRangeAndFallsBackToTheSecond) {
  // Values are taken in turn: 4 → question 1; 40 → beyond 3 questions, so the
  // next value 8 from the second range → question 2; 1 → question 0.
  std::vector<int> values = {4, 40, 8, 1};
  std::vector<int> ranges;
  size_t next = 0;
  const std::vector<int> drawn = exam::DrawQuestions(12, 30, [&](int n) {
    ranges.push_back(n);
    return values.at(next++);
  });
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(ranges, (std::vector<int>{42, 42, 12, 42}));
}

TEST(ExamDrawTest, TakesTheFourLinesOfEachQuestionInDrawnOrder) {
  const QStringList lines = {"q0", "k0", "a0", "b0", "q1", "k1", "a1",
                             "b1", "q2", "k2", "a2", "b2", "x"};
  EXPECT_EQ(exam::TakeQuestions(lines, {2, 0}),
            (QStringList{"q2", "k2", "a2", "b2", "q0", "k0", "a0", "b0"}));
}

TEST(ExamPicturesTest, ArrangementOfTheThreePictures) {
  struct Case {
    int t;
    int lines[3];  // the line after 4k shown by pictures 1, 2, 3
    int rightSlot;
  };
  const Case cases[] = {
      {0, {2, 3, 1}, 2},
      {1, {3, 1, 2}, 1},
      {2, {1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    const exam::Arrangement arrangement = exam::ArrangePictures(c.t);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(arrangement.pick[i] + 1, c.lines[i]) << "t " << c.t;
    EXPECT_EQ(arrangement.rightSlot, c.rightSlot) << "t " << c.t;
  }
}

TEST(ExamPicturesTest, NamingRule) {
  EXPECT_EQ(exam::PicturePath("ts010101"),
            QStringLiteral("\\file\\trafficsigns\\images\\ts010101.gif"));
  EXPECT_EQ(exam::PicturePath("Ts5_19"),
            QStringLiteral("\\file\\trafficsigns\\images\\Ts5_19.gif"));
  EXPECT_EQ(exam::PicturePath("mArk1_1"), QStringLiteral("\\file\\marking\\images\\mArk1_1.gif"));
  EXPECT_FALSE(exam::PicturePath("0"));
  EXPECT_FALSE(exam::PicturePath(""));
  EXPECT_FALSE(exam::PicturePath("T"));
  EXPECT_FALSE(exam::PicturePath(QStringLiteral("ТS1")));  // a Cyrillic Т
}

TEST(ExamKeysTest, NumberQuestionsAndTheirRightOption) {
  struct Case {
    const char* key;
    bool number;
    int slot;  // -99: no digit in the tenth place
  };
  const Case cases[] = {
      {"MARK250102", true, 1},       {"mark2501x2", true, 1},  {"MaRk2501?3", true, 2},
      {"mark250101 extra", true, 0}, {"MARK250100", true, -1},  // a 0 matches no position
      {"MARK250107", true, 6},                                  // nor does 4..9
      {"MARK2501", true, -99},       {"MARK25010", true, -99}, {"MARK25010x", true, -99},
      {"MARK250", false, 0},         {"ts1_1", false, 0},      {"", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exam::IsNumberQuestion(c.key), c.number) << c.key;
    if (!c.number) continue;
    if (c.slot == -99) {
      const QString message =
          ContentErrorOf([&] { exam::NumberKeySlot(c.key, "Файл f, строка 3"); });
      EXPECT_TRUE(message.startsWith("Файл f, строка 3: ")) << message.toStdString();
      EXPECT_TRUE(message.contains(c.key)) << message.toStdString();
    } else {
      EXPECT_EQ(exam::NumberKeySlot(c.key), c.slot) << c.key;
    }
  }
}

TEST(ExamBankTest, TrimmingRulesOfTheThreeBanks) {
  const QStringList lines = {" a ", "", "\t", "0", " 0\r", "b\x01", QStringLiteral("\u00a0c"),
                             "00"};
  const auto texts = [&](Trim rule) {
    return exam::BankTexts(exam::TakeBankLines(lines, "f", rule));
  };
  EXPECT_EQ(texts(Trim::None), lines);
  // The vehicle-admission bank drops what is blank, keeps "0".
  EXPECT_EQ(texts(Trim::DropBlank),
            (QStringList{"a", "0", "0", "b", QStringLiteral("\u00a0c"), "00"}));
  // The first-aid bank keeps blank lines, drops "0".
  EXPECT_EQ(texts(Trim::DropZero),
            (QStringList{"a", "", "", "b", QStringLiteral("\u00a0c"), "00"}));

  const Bank bank = exam::TakeBankLines(lines, "f", Trim::DropBlank);
  std::vector<int> numbers;
  for (const auto& line : bank) numbers.push_back(line.number);
  EXPECT_EQ(numbers, (std::vector<int>{1, 4, 5, 6, 7, 8}));
}

class ExamBankFilesTest : public ::testing::Test {
 protected:
  void writeBanks(const QStringList& signs, const QStringList& repair, const QStringList& med) {
    tree.writeLines("lists/tsmarkexamen.html", signs);
    tree.writeLines("lists/repair.html", repair);
    tree.writeLines("lists/med.html", med);
  }
  testing_support::ContentTree tree;
};

TEST_F(ExamBankFilesTest, CombinedBankTakesEachFileByItsRule) {
  writeBanks({"S1", "ts1", "ts2", "ts3", "S2", "MARK250101", "0", "0"},
             {"R1", "", "MARK250102", "0", "  ", "0"}, {"M1", "MARK250103", "0", "", "", "M2"});
  const Bank bank = exam::LoadCombinedExamBank();
  EXPECT_EQ(exam::BankTexts(bank),
            (QStringList{"S1", "ts1", "ts2", "ts3", "S2", "MARK250101", "0", "0", "R1",
                         "MARK250102", "0", "0", "M1", "MARK250103", "", "", "M2"}));
  EXPECT_TRUE(bank[9].file.endsWith("repair.html"));
  EXPECT_EQ(bank[9].number, 3);
  EXPECT_TRUE(bank[16].file.endsWith("med.html"));
  EXPECT_EQ(bank[16].number, 6);
}

TEST_F(ExamBankFilesTest, AStrayBlankLineShiftsTheFirstAidBankOnly) {
  const QStringList lines = {"Q1", "MARK250101", "x", "x", "", "Q2", "MARK250102", "x", "x"};
  writeBanks({}, lines, {});
  Bank bank = exam::LoadCombinedExamBank();
  ASSERT_EQ(bank.size(), 8u);
  EXPECT_EQ(bank[4].text, "Q2");
  EXPECT_EQ(bank[5].text, "MARK250102");

  writeBanks({}, {}, lines);
  bank = exam::LoadCombinedExamBank();
  ASSERT_EQ(bank.size(), 9u);
  EXPECT_EQ(bank[4].text, "");    // the second question's text is the blank line
  EXPECT_EQ(bank[5].text, "Q2");  // and its key is the question text
  EXPECT_FALSE(exam::IsNumberQuestion(bank[5].text));
}

TEST_F(ExamBankFilesTest, UnsafePictureNamesAreRefusedWithFileAndLine) {
  for (const QString& name : {QStringLiteral("TS/../../../etc/passwd"), QStringLiteral("ts..x"),
                              QStringLiteral("MA\\x"), QStringLiteral("ma:x")}) {
    writeBanks({"S1", "ts1", "ts2", "ts3", "S2", "ts4", "x", name}, {}, {});
    const QString message = ContentErrorOf([] { exam::LoadCombinedExamBank(); });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree.path("lists/tsmarkexamen.html"))))
        << message.toStdString();
    EXPECT_TRUE(message.contains("строка 8")) << message.toStdString();
    EXPECT_TRUE(message.contains(name)) << message.toStdString();
  }
  // A name that stands for no picture never becomes a path.
  writeBanks({"S1", "ts1", "a/../b", "x\\y"}, {}, {});
  EXPECT_EQ(exam::LoadCombinedExamBank().size(), 4u);
}

TEST_F(ExamBankFilesTest, AKeyWithoutItsDigitIsReportedWithFileAndLine) {
  writeBanks({}, {"R1", "", "MARK250101", "0", "0", "R2", "MARK2501", "0", "0"}, {});
  const QString message = ContentErrorOf([] { exam::LoadCombinedExamBank(); });
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree.path("lists/repair.html"))))
      << message.toStdString();
  EXPECT_TRUE(message.contains("строка 7")) << message.toStdString();
}

TEST_F(ExamBankFilesTest, DrillBanksAreTakenUnchangedAndChecked) {
  writeBanks({}, {"R1", "MARK250102", "0", "0", "tail"},
             {"M1", "MARK250103", "", "", "M2", "MARK250x", "", ""});
  // A file of five lines holds one question; its fifth line is never a key.
  EXPECT_EQ(exam::BankTexts(exam::LoadDrillBank(exam::kAdmissionBankFile)),
            (QStringList{"R1", "MARK250102", "0", "0", "tail"}));
  const QString message = ContentErrorOf([] { exam::LoadDrillBank(exam::kFirstAidBankFile); });
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree.path("lists/med.html"))))
      << message.toStdString();
  EXPECT_TRUE(message.contains("строка 6")) << message.toStdString();
}

TEST_F(ExamBankFilesTest, EveryPictureANameStandsForIsThere) {
  tree.writeBytes("FILE/TrafficSigns/images/TS1.GIF", "x");
  tree.writeBytes("FILE/Marking/images/ma2.gif", "x");
  // Names match the files without regard to case; names of no picture and
  // the lines of number questions are not looked for.
  writeBanks({"S1", "ts1", "MA2", "other", "S2", "MARK250101", "ts_gone", "ts_gone"}, {}, {});
  EXPECT_NO_THROW(exam::CheckExamPictures(exam::LoadCombinedExamBank()));

  writeBanks({"S1", "ts1", "MA2", "other", "S2", "ts1", "ma2", "ma_gone"}, {}, {});
  const QString message =
      ContentErrorOf([] { exam::CheckExamPictures(exam::LoadCombinedExamBank()); });
  EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree.path("lists/tsmarkexamen.html"))))
      << message.toStdString();
  EXPECT_TRUE(message.contains("строка 8")) << message.toStdString();
  EXPECT_TRUE(message.contains("ma_gone.gif")) << message.toStdString();
}

TEST_F(ExamBankFilesTest, AMissingBankIsNamed) {
  writeBanks({}, {}, {});
  tree.remove("lists/med.html");
  const QString message = ContentErrorOf([] { exam::LoadCombinedExamBank(); });
  EXPECT_TRUE(message.contains("med.html")) << message.toStdString();
}

TEST_F(ExamBankFilesTest, TheSampleBanksLoadUnderBothRules) {
  tree.copySampleTree();
  const Bank combined = exam::LoadCombinedExamBank();
  EXPECT_GE(combined.size() / 4, 20u);
  EXPECT_NO_THROW(exam::CheckExamPictures(combined));
  // Every picture a sample question names is there.
  for (size_t k = 0; k < combined.size() / 4; ++k) {
    if (exam::IsNumberQuestion(combined[4 * k + 1].text)) continue;
    for (size_t line = 4 * k + 1; line <= 4 * k + 3; ++line) {
      const std::optional<QString> picture = exam::PicturePath(combined[line].text);
      if (picture) {
        EXPECT_TRUE(QFileInfo::exists(platform::ContentPath(*picture)))
            << exam::LineReference(combined[line]).toStdString();
      }
    }
  }
  for (const QString& file : {exam::kAdmissionBankFile, exam::kFirstAidBankFile}) {
    const Bank drill = exam::LoadDrillBank(file);
    EXPECT_EQ(drill.size() % 4, 0u) << file.toStdString();
    for (size_t k = 0; k < drill.size() / 4; ++k)
      EXPECT_TRUE(exam::IsNumberQuestion(drill[4 * k + 1].text))
          << exam::LineReference(drill[4 * k + 1]).toStdString();
  }
}

}  // namespace
