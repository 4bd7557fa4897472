#include "tickets/sharedbank.h"

#include "platform/contenterror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tickets::SharedTicketBank;

void WriteBank(const QString& root, const QString& text, const QDateTime& modified) {
  tickets::TicketBank bank;
  bank.category = QStringLiteral("A,B");
  tickets::TicketQuestion question;
  question.id = QStringLiteral("t1n1");
  question.ticket = 1;
  question.number = 1;
  question.topics = {QStringLiteral("Знаки")};
  question.text = text;
  question.answers = {QStringLiteral("Да"), QStringLiteral("Нет")};
  question.right = 1;
  bank.questions.push_back(question);
  QDir(root).mkpath(QStringLiteral("lists"));
  QFile file(QDir(root).filePath(tickets::kTicketsFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(tickets::TicketBankJson(bank));
  file.close();  // written out before the time is set, or the write sets it
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(SharedBank, OneReadServesEveryWindowUntilTheFileChanges) {
  QTemporaryDir root;
  const QDateTime noon(QDate(2026, 3, 2), QTime(12, 0));
  WriteBank(root.path(), QStringLiteral("Первый"), noon);
  const auto first = SharedTicketBank(root.path());
  EXPECT_EQ(SharedTicketBank(root.path()), first);
  // A window's copy holds the same texts, not new ones.
  const tickets::TicketBank copy = *first;
  EXPECT_EQ(copy.questions[0].text.constData(), first->questions[0].text.constData());

  const struct {
    const char* name;
    const char* text;
    QDateTime modified;
  } changes[] = {
      {"another size, same time", "Второй вариант", noon},
      {"same size, later", "Третий вариант", noon.addSecs(60)},
  };
  auto previous = first;
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    WriteBank(root.path(), QString::fromUtf8(change.text), change.modified);
    const auto now = SharedTicketBank(root.path());
    EXPECT_NE(now, previous);
    EXPECT_EQ(now->questions[0].text, QString::fromUtf8(change.text));
    previous = now;
  }

  QFile::remove(QDir(root.path()).filePath(tickets::kTicketsFile));
  EXPECT_THROW(SharedTicketBank(root.path()), platform::ContentError);
}

}  // namespace
