// `check` over lists/tickets.json: the reader's problems, and pictures that
// are missing, no regular file or cannot be read.

#include "tests/support/contentfixture.h"
#include "tests/tickets/ticketfixture.h"
#include "tests/tools/printers.h"
#include "tools/zorban-content/ticketchecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QStringList findingsOf(const QString& root) {
  std::vector<content_tool::Finding> findings;
  content_tool::CheckTicketBankFile(root, findings);
  QStringList shown;
  for (const auto& f : findings) shown << content_tool::FormatFinding(f);
  return shown;
}

TEST(TicketCheck, ReportsBadEntriesAndPictures) {
  testing_support::ContentTree tree;
  EXPECT_TRUE(findingsOf(tree.root()).isEmpty()) << "the bank is optional";
  tickets::TicketBank bank = tickets_test::MakeBank(2);
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  tree.writeBytes("FILE/tickets/broken.jpg", "\xff\xd8 no more");
  ASSERT_TRUE(picture.save(tree.path("FILE/tickets/good.png")));
  bank.questions[0].picture = "file/TICKETS/good.png";  // any letter case
  bank.questions[1].picture = "FILE/tickets/broken.jpg";
  bank.questions[2].picture = "FILE/tickets/none.jpg";
  QJsonDocument document = QJsonDocument::fromJson(tickets::TicketBankJson(bank));
  QJsonObject root = document.object();
  QJsonArray questions = root["questions"].toArray();
  QJsonObject bad = questions[5].toObject();
  bad["answers"] = QJsonArray{"Один"};
  questions[5] = bad;
  root["questions"] = questions;
  tree.writeBytes("lists/tickets.json", QJsonDocument(root).toJson());
  const QStringList found = findingsOf(tree.root());
  ASSERT_EQ(found.size(), 3) << found.join('\n').toStdString();
  EXPECT_EQ(found[0], "lists/tickets.json: вопрос 6 (id t1n6): 1 ответов, а нужно от 2 до 5");
  EXPECT_TRUE(
      found[1].startsWith("lists/tickets.json: ticket 1, question 2 (id t1n2): picture "
                          "FILE/tickets/broken.jpg cannot be read"));
  EXPECT_EQ(found[2],
            "lists/tickets.json: ticket 1, question 3 (id t1n3): picture "
            "FILE/tickets/none.jpg missing; the question is shown without it");
}

// A FIFO is never opened (open() would wait for a writer): neither as the
// bank nor as a picture.
TEST(TicketCheck, NamesWhatIsNoRegularFile) {
  ZORBAN_POSIX_ONLY("a FIFO");
  testing_support::ContentTree tree;
  const auto fifo = [&](const QString& relative) {
    QDir().mkpath(QFileInfo(tree.path(relative)).path());
    ASSERT_EQ(testing_support::MakeFifo(tree.path(relative)), 0);
  };
  fifo("lists/tickets.json");
  EXPECT_EQ(findingsOf(tree.root()), QStringList{"lists/tickets.json: не обычный файл"});
  tree.remove("lists/tickets.json");
  tickets::TicketBank bank = tickets_test::MakeBank(2);
  bank.questions[0].picture = "FILE/tickets/pipe.jpg";
  fifo("FILE/tickets/pipe.jpg");
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(bank));
  EXPECT_EQ(findingsOf(tree.root()),
            QStringList{"lists/tickets.json: ticket 1, question 1 (id t1n1): picture "
                        "FILE/tickets/pipe.jpg не обычный файл; the question is shown without it"});
}

TEST(TicketCheck, RefusesAnOversizedBankByItsSize) {
  testing_support::ContentTree tree;
  tree.writeBytes("lists/tickets.json", "{");
  ASSERT_TRUE(QFile::resize(tree.path("lists/tickets.json"), 64 * 1024 * 1024));
  EXPECT_EQ(findingsOf(tree.root()), QStringList{"lists/tickets.json: файл больше 32 МБ"});
}

TEST(TicketCheck, WarnsWhenTheExamCannotRun) {
  testing_support::ContentTree tree;
  tree.writeBytes("lists/tickets.json", tickets::TicketBankJson(tickets_test::MakeBank(1)));
  const QStringList found = findingsOf(tree.root());
  ASSERT_EQ(found.size(), 1);
  EXPECT_TRUE(found[0].contains("warning: fewer than two full tickets"));
}

}  // namespace
