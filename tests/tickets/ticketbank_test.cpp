#include "tickets/ticketbank.h"

#include "platform/contenterror.h"
#include "tests/support/contentfixture.h"
#include "tests/tickets/ticketfixture.h"
#include "tests/tools/printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

using tickets::ParseTicketBank;
using tickets_test::MakeBank;

QJsonObject goodEntry() {
  return QJsonDocument::fromJson(tickets::TicketBankJson(MakeBank(1)))
      .object()["questions"]
      .toArray()[0]
      .toObject();
}

QByteArray fileWith(const QJsonArray& entries) {
  return QJsonDocument(QJsonObject{{"version", 1}, {"category", "A,B"}, {"questions", entries}})
      .toJson();
}

TEST(TicketBank, WrittenBankReadsBackWhole) {
  tickets::TicketBank bank = MakeBank(2);
  bank.questions[3].answers << "Четвёртый"
                            << "Пятый";
  bank.questions[3].right = 5;
  bank.questions[3].picture = "FILE/tickets/q.png";
  bank.index();
  const tickets::ParsedBank parsed = ParseTicketBank(tickets::TicketBankJson(bank));
  ASSERT_TRUE(parsed.problems.isEmpty()) << parsed.problems.join('\n').toStdString();
  ASSERT_EQ(parsed.bank.questions.size(), 40u);
  const tickets::TicketQuestion& q = parsed.bank.questions[3];
  EXPECT_EQ(q.answers.size(), 5);
  EXPECT_EQ(q.right, 5);
  EXPECT_EQ(q.picture, "FILE/tickets/q.png");
  EXPECT_EQ(q.explanation, bank.questions[3].explanation);
  EXPECT_EQ(parsed.bank.category, "A,B");
  EXPECT_EQ(parsed.bank.fullTickets(), (std::vector<int>{1, 2}));
  EXPECT_EQ(parsed.bank.indexOf("t2n20"), 39);
  EXPECT_EQ(parsed.bank.at(2, 1), 20);
  // Topics in alphabetical order with their counts.
  const auto topics = parsed.bank.topics();
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0], std::make_pair(QStringLiteral("Знаки"), 20));
  EXPECT_EQ(topics[1], std::make_pair(QStringLiteral("Разметка"), 20));
}

TEST(TicketBank, TicketQuestionsFollowTheirNumbersWhateverTheFileOrder) {
  QJsonArray entries;
  for (int n : {3, 1, 2}) {
    QJsonObject e = goodEntry();
    e["id"] = QStringLiteral("q%1").arg(n);
    e["number"] = n;
    entries.append(e);
  }
  const auto parsed = ParseTicketBank(fileWith(entries));
  ASSERT_TRUE(parsed.problems.isEmpty());
  std::vector<QString> ids;
  for (int i : parsed.bank.ticketQuestions(1)) ids.push_back(parsed.bank.questions[i].id);
  EXPECT_EQ(ids, (std::vector<QString>{"q1", "q2", "q3"}));
  EXPECT_FALSE(parsed.bank.isFull(1));
}

struct BadEntry {
  const char* what;
  std::function<void(QJsonObject&)> spoil;
  const char* message;
};

TEST(TicketBank, EveryBadEntryIsNamedWithItsFault) {
  const BadEntry cases[] = {
      {"missing field", [](QJsonObject& e) { e.remove("explanation"); },
       "нет поля \"explanation\""},
      {"number as text", [](QJsonObject& e) { e["number"] = "1"; },
       "поле \"number\" не целое число"},
      {"fractional right", [](QJsonObject& e) { e["right"] = 1.5; },
       "поле \"right\" не целое число"},
      // Beyond int there is no integer to convert to: refused, never cast.
      {"ticket of 120 digits", [](QJsonObject& e) { e["ticket"] = 1.999e119; },
       "поле \"ticket\" не целое число"},
      {"number just past int", [](QJsonObject& e) { e["number"] = 2147483648.0; },
       "поле \"number\" не целое число"},
      {"right just below int", [](QJsonObject& e) { e["right"] = -2147483649.0; },
       "поле \"right\" не целое число"},
      {"ticket at the top of int", [](QJsonObject& e) { e["ticket"] = 2147483647; },
       "номер билета 2147483647 вне 1–40"},
      {"answers not a list", [](QJsonObject& e) { e["answers"] = "Да"; },
       "поле \"answers\" не список строк"},
      {"answer not a text",
       [](QJsonObject& e) {
         e["answers"] = QJsonArray{"Да", 2};
       },
       "поле \"answers\" не список строк"},
      {"no answers",
       [](QJsonObject& e) {
         e["answers"] = QJsonArray{};
         e["right"] = 1;
       },
       "0 ответов"},
      {"one answer", [](QJsonObject& e) { e["answers"] = QJsonArray{"Да"}; }, "1 ответов"},
      {"six answers",
       [](QJsonObject& e) { e["answers"] = QJsonArray{"1", "2", "3", "4", "5", "6"}; },
       "6 ответов"},
      {"right zero", [](QJsonObject& e) { e["right"] = 0; }, "правильный ответ 0 вне 1–3"},
      {"right past answers", [](QJsonObject& e) { e["right"] = 4; }, "правильный ответ 4 вне 1–3"},
      {"ticket 41", [](QJsonObject& e) { e["ticket"] = 41; }, "номер билета 41 вне 1–40"},
      {"number 0", [](QJsonObject& e) { e["number"] = 0; }, "номер вопроса 0 вне 1–20"},
      // Limits no real bank comes near; each refused with the entry named.
      {"text too long", [](QJsonObject& e) { e["text"] = QString(10001, 'x'); },
       "текст длиннее 10\u00a0000 знаков (10\u00a0001)"},
      {"answer too long",
       [](QJsonObject& e) {
         e["answers"] = QJsonArray{"Да", QString(20000, 'x'), "Нет"};
       },
       "ответ 2 длиннее 10\u00a0000 знаков"},
      {"explanation too long", [](QJsonObject& e) { e["explanation"] = QString(40000, 'x'); },
       "пояснение длиннее 10\u00a0000 знаков"},
      {"21 topics",
       [](QJsonObject& e) {
         QJsonArray topics;
         for (int i = 0; i < 21; ++i) topics.append(QStringLiteral("Тема %1").arg(i));
         e["topics"] = topics;
       },
       "21 тем, а можно не больше 20"},
      {"a million topics",
       [](QJsonObject& e) {
         QJsonArray topics;
         for (int i = 0; i < 1000000; ++i) topics.append("Знаки");
         e["topics"] = topics;
       },
       "1000000 тем"},
      {"picture up", [](QJsonObject& e) { e["picture"] = "FILE/../../etc/x.png"; }, "вне дерева"},
      {"picture absolute", [](QJsonObject& e) { e["picture"] = "/etc/x.png"; }, "вне дерева"},
      {"picture drive", [](QJsonObject& e) { e["picture"] = "C:\\x.png"; }, "вне дерева"},
      {"empty id", [](QJsonObject& e) { e["id"] = " "; }, "пустой id"},
  };
  for (const BadEntry& c : cases) {
    QJsonObject good = goodEntry();
    good["id"] = "good";
    good["number"] = 2;
    QJsonObject bad = goodEntry();
    c.spoil(bad);
    const auto parsed = ParseTicketBank(fileWith({good, bad}));
    ASSERT_EQ(parsed.problems.size(), 1) << c.what;
    EXPECT_TRUE(parsed.problems[0].startsWith("вопрос 2"))
        << c.what << ": " << parsed.problems[0].toStdString();
    EXPECT_TRUE(parsed.problems[0].contains(QString::fromUtf8(c.message)))
        << c.what << ": " << parsed.problems[0].toStdString();
    // The sound entry stays.
    EXPECT_EQ(parsed.bank.questions.size(), 1u) << c.what;
  }
}

TEST(TicketBank, TextsAtTheLimitsAreSound) {
  QJsonObject entry = goodEntry();
  entry["text"] = QString(10000, 'x');
  entry["explanation"] = QString(10000, 'x');
  QJsonArray topics;
  for (int i = 0; i < 20; ++i) topics.append(QStringLiteral("Тема %1").arg(i));
  entry["topics"] = topics;
  const auto parsed = ParseTicketBank(fileWith({entry}));
  EXPECT_TRUE(parsed.problems.isEmpty()) << parsed.problems.join('\n').toStdString();
  ASSERT_EQ(parsed.bank.questions.size(), 1u);
  EXPECT_EQ(parsed.bank.questions[0].topics.size(), 20);
}

TEST(TicketBank, RepeatedIdsAndPlacesAreFaultsOfTheLaterEntry) {
  QJsonObject first = goodEntry();
  QJsonObject sameId = goodEntry();
  sameId["number"] = 2;
  QJsonObject samePlace = goodEntry();
  samePlace["id"] = "other";
  const auto parsed = ParseTicketBank(fileWith({first, sameId, samePlace}));
  ASSERT_EQ(parsed.problems.size(), 2);
  EXPECT_EQ(parsed.problems[0], "вопрос 2 (id t1n1): id повторяется");
  EXPECT_EQ(parsed.problems[1], "вопрос 3 (id other): в билете 1 уже есть вопрос 1");
}

TEST(TicketBank, WholeFileFaults) {
  // The parser's fault in Russian, with where it stopped.
  EXPECT_EQ(ParseTicketBank("{\"version\": 1,").problems,
            QStringList{"не JSON: объект не закрыт (байт 14)"});
  EXPECT_TRUE(ParseTicketBank("{\"version\": 2, \"category\": \"A,B\", \"questions\": []}")
                  .problems.value(0)
                  .contains("version"));
  EXPECT_TRUE(ParseTicketBank("{\"version\": 1, \"category\": \"A,B\"}")
                  .problems.value(0)
                  .contains("questions"));
  // No question at all, also when a repeated key leaves the list empty.
  for (const char* empty :
       {R"({"version": 1, "category": "A,B", "questions": []})",
        R"({"version": 1, "category": "A,B", "questions": [{}], "questions": []})"})
    EXPECT_EQ(ParseTicketBank(empty).problems, QStringList{"в файле нет вопросов"}) << empty;
  QJsonArray many;
  for (int i = 0; i < tickets::kMaxQuestions + 1; ++i) many.append(goodEntry());
  EXPECT_EQ(ParseTicketBank(fileWith(many)).problems,
            QStringList{"10001 вопросов, а можно не больше 10000"});
  EXPECT_EQ(ParseTicketBank(QByteArray(tickets::kMaxBankBytes + 1, ' ')).problems,
            QStringList{"файл больше 32 МБ"});
}

TEST(TicketBank, LoadingNamesTheFileAndTheEntry) {
  testing_support::ContentTree tree;
  EXPECT_EQ(testing_support::ContentErrorOf([&] { tickets::LoadTicketBank(tree.root()); }),
            "нет файла lists/tickets.json");
  QJsonObject bad = goodEntry();
  bad["right"] = 9;
  tree.writeBytes("LISTS/Tickets.json", fileWith({goodEntry(), bad, bad}));
  EXPECT_EQ(testing_support::ContentErrorOf([&] { tickets::LoadTicketBank(tree.root()); }),
            "lists/tickets.json: вопрос 2 (id t1n1): правильный ответ 9 вне 1–3 (и ещё ошибок: 1)");
  tree.writeBytes("LISTS/Tickets.json", tickets::TicketBankJson(MakeBank(1)));
  EXPECT_EQ(tickets::LoadTicketBank(tree.root()).questions.size(), 20u);
}

// What is refused before any JSON is read: a file that would block or never
// end, and one over the size limit (read no further than the limit).
TEST(TicketBank, LoadingRefusesWhatIsNoBankFile) {
  testing_support::ContentTree tree;
  tree.writeBytes("lists/tickets.json", "");
  ASSERT_TRUE(QFile::resize(tree.path("lists/tickets.json"), tickets::kMaxBankBytes + 1));
  EXPECT_EQ(testing_support::ContentErrorOf([&] { tickets::LoadTicketBank(tree.root()); }),
            "lists/tickets.json: файл больше 32 МБ");
  tree.remove("lists/tickets.json");
  ZORBAN_POSIX_ONLY("a FIFO");
  ASSERT_EQ(testing_support::MakeFifo(tree.path("lists/tickets.json")), 0);
  EXPECT_EQ(testing_support::ContentErrorOf([&] { tickets::LoadTicketBank(tree.root()); }),
            "lists/tickets.json: не обычный файл");
}

}  // namespace
