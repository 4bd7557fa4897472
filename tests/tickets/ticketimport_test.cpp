// The import of the tickets: a small data set of another category shows
// what is kept; the open data set, where present, gives the whole bank.

#include "tickets/ticketimport.h"

#include "platform/contenterror.h"
#include "tests/support/contentfixture.h"
#include "tests/support/opendataset.h"
#include "tickets/examrules.h"
#include "tickets/ticketbank.h"
#include "tools/zorban-content/checker.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// False when the set held it already.
bool Insert(QSet<QString>& set, const QString& value) {
  const auto before = set.size();
  set.insert(value);
  return set.size() > before;
}

const QString kOpenDataSet = testing_support::OpenDataSet();

QJsonObject entry(int ticket, int number, int answers, const char* image) {
  QJsonArray list;
  for (int a = 1; a <= answers; ++a)
    list.append(QJsonObject{{"answer_text", QStringLiteral(" Ответ %1 ").arg(a)},
                            {"is_correct", a == answers}});
  return {{"title", QStringLiteral("Вопрос %1").arg(number)},
          {"ticket_number", QStringLiteral("Билет %1").arg(ticket)},
          {"ticket_category", "C,D"},
          {"image", image},
          {"question", QStringLiteral("Вопрос %1-%2?").arg(ticket).arg(number)},
          {"answers", list},
          {"answer_tip", "Потому что так сказано в пункте 1.2."},
          {"topic", QJsonArray{"Общие положения", "Дорожные знаки"}},
          {"id", number == 2 ? "same" : QStringLiteral("id%1-%2").arg(ticket).arg(number)}};
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TicketImport, KeepsEveryQuestionOfTheCategoryWithItsTopicsExplanationAndColours) {
  QTemporaryDir data;
  QImage photo(64, 32, QImage::Format_RGB32);
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 32; ++y) photo.setPixel(x, y, qRgb(x * 4, y * 8, 255 - x * 4));
  ASSERT_TRUE(photo.save(data.path() + "/images/C_D/p.jpg", "WEBP") ||
              (QDir().mkpath(data.path() + "/images/C_D") &&
               photo.save(data.path() + "/images/C_D/p.jpg", "WEBP")));
  QImage clear(16, 16, QImage::Format_ARGB32);
  clear.fill(Qt::transparent);
  clear.save(data.path() + "/images/C_D/t.png");
  // Sparse, 6 GB: refused by its size, never read whole.
  write(data.path() + "/images/C_D/huge.jpg", "\xFF\xD8\xFF");
  ASSERT_TRUE(QFile::resize(data.path() + "/images/C_D/huge.jpg", qint64{6} * 1024 * 1024 * 1024));
  for (int ticket : {1, 2}) {
    QJsonArray entries;
    for (int n = 1; n <= 20; ++n)
      entries.append(entry(ticket, n, 2 + n % 4,
                           n == 1   ? "./tmp/images/C_D/p.jpg"
                           : n == 3 ? "./images/C_D/t.png"
                           : n == 4 ? "./images/C_D/none.jpg"
                           : n == 5 ? "./images/C_D/huge.jpg"
                                    : "./images/no_image.jpg"));
    if (ticket == 2) entries.append(QJsonObject{{"title", "Вопрос 21"}, {"answers", QJsonArray{}}});
    write(data.path() + QStringLiteral("/questions/C_D/tickets/Билет %1.json").arg(ticket),
          QJsonDocument(entries).toJson());
  }
  testing_support::ContentTree tree;
  const tickets::TicketImport report = tickets::ImportTickets(data.path(), "C_D", tree.root());
  EXPECT_EQ(report.tickets, 2);
  EXPECT_EQ(report.questions, 40);
  EXPECT_EQ(report.pictures, 2);
  EXPECT_EQ(report.skipped, 1);

  const tickets::TicketBank bank = tickets::LoadTicketBank(tree.root());
  EXPECT_EQ(bank.category, "C,D");
  EXPECT_EQ(bank.fullTickets(), (std::vector<int>{1, 2}));
  const tickets::TicketQuestion& first = bank.questions[static_cast<size_t>(bank.at(1, 1))];
  EXPECT_EQ(first.topics, (QStringList{"Общие положения", "Дорожные знаки"}));
  EXPECT_EQ(first.explanation, "Потому что так сказано в пункте 1.2.");
  EXPECT_EQ(first.answers.size(), 3);
  EXPECT_EQ(first.answers[0], "Ответ 1");
  EXPECT_EQ(first.right, 3);
  EXPECT_EQ(first.picture, "FILE/tickets/p.jpg");
  // Pictures the program shows are copied byte for byte, names and all.
  for (const char* name : {"p.jpg", "t.png"})
    EXPECT_EQ(bytesOf(tree.path(QStringLiteral("FILE/tickets/") + name)),
              bytesOf(data.path() + "/images/C_D/" + name))
        << name;
  QImageReader webp(tree.path(first.picture));
  EXPECT_EQ(webp.format(), "webp");
  const QImage shown = webp.read();
  EXPECT_EQ(shown.size(), QSize(64, 32));
  EXPECT_NE(shown.format(), QImage::Format_Indexed8);
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 3))].picture, "FILE/tickets/t.png");
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 4))].picture, "");
  EXPECT_TRUE(
      report.notes.contains("Билет 1.json, question 4: picture ./images/C_D/none.jpg not found"))
      << report.notes.join('\n').toStdString();
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 5))].picture, "");
  EXPECT_TRUE(report.notes.contains(data.path() +
                                    "/images/C_D/huge.jpg: larger than 16777216 bytes (the "
                                    "question is shown without it)"))
      << report.notes.join('\n').toStdString();
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 3))].answers.size(), 5);
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 4))].answers.size(), 2);
  // One id of the data set in two tickets: each entry has its own.
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(1, 2))].id, "same");
  EXPECT_EQ(bank.questions[static_cast<size_t>(bank.at(2, 2))].id, "same-2-2");
}

TEST(TicketImport, ACategoryWithoutTicketsIsRefused) {
  QTemporaryDir data;
  testing_support::ContentTree tree;
  EXPECT_EQ(testing_support::ContentErrorOf(
                [&] { tickets::ImportTickets(data.path(), "C_D", tree.root()); }),
            "the data set has no tickets in questions/C_D/tickets");
}

TEST(TicketImport, TheOpenDataSetGivesFortyFullTickets) {
  if (!QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir())
    GTEST_SKIP() << "the open exam data set is not at " << kOpenDataSet.toStdString();
  testing_support::ContentTree tree;
  const tickets::TicketImport report = tickets::ImportTickets(kOpenDataSet, "A_B", tree.root());
  EXPECT_EQ(report.questions, 800);
  EXPECT_EQ(report.skipped, 0);
  const tickets::TicketBank bank = tickets::LoadTicketBank(tree.root());
  EXPECT_EQ(bank.fullTickets().size(), 40u);
  std::map<int, int> byAnswers;
  for (const auto& q : bank.questions) ++byAnswers[static_cast<int>(q.answers.size())];
  EXPECT_EQ(byAnswers, (std::map<int, int>{{2, 18}, {3, 656}, {4, 124}, {5, 2}}));
  // Six questions stand twice (ticket 4 question 9 is ticket 30 question
  // 2); five more texts with the same answers show another picture.
  QHash<QString, QStringList> places;
  for (const auto& q : bank.questions)
    places[q.sameness] << QStringLiteral("%1/%2").arg(q.ticket).arg(q.number);
  QStringList repeats;
  for (const QStringList& at : places)
    if (at.size() > 1) repeats << at.join(' ');
  EXPECT_EQ(repeats.size(), 6) << repeats.join(", ").toStdString();
  EXPECT_EQ(bank.questions[bank.at(4, 9)].sameness, bank.questions[bank.at(30, 2)].sameness);
  EXPECT_NE(bank.questions[bank.at(10, 8)].sameness, bank.questions[bank.at(14, 8)].sameness);
  // No exam drawn from it asks one question twice, added blocks included.
  for (unsigned seed = 0; seed < 200; ++seed) {
    std::mt19937 random(seed);
    auto exam = tickets::ExamSession::Start(
        bank, [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); },
        QDateTime(QDate(2026, 3, 1), QTime(10, 0)), nullptr);
    ASSERT_TRUE(exam);
    // A wrong answer in the first question of blocks 2 and 4.
    for (int i = 0; i < 20; ++i) {
      const auto& q = bank.questions[exam->items()[exam->current()].question];
      exam->answer(i == 5 || i == 15 ? q.right % static_cast<int>(q.answers.size()) + 1 : q.right,
                   QDateTime(QDate(2026, 3, 1), QTime(10, 1)));
    }
    ASSERT_EQ(exam->items().size(), 30u);
    QSet<QString> asked;
    for (const auto& item : exam->items())
      EXPECT_TRUE(Insert(asked, bank.questions[item.question].sameness)) << "seed " << seed;
  }
  // The tree's check finds nothing wrong with the bank or its pictures; the
  // tree holds no rules pages for the explanations' citations to point at.
  const content_tool::CheckResult check = content_tool::CheckTree(tree.root());
  for (const content_tool::Finding& f : check.findings) {
    if (f.warning && f.message.contains("ссылок пояснений на пункты правил")) continue;
    EXPECT_NE(f.path, "lists/tickets.json") << content_tool::FormatFinding(f).toStdString();
  }
}

}  // namespace
