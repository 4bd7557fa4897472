// Two PCs sharing the tree and a classroom server register at the same
// moment, again and again: they take turns, so no number is handed out
// twice and no name is lost.

#include "tests/support/contentfixture.h"
#include "tests/support/testserver.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ClassroomRegistration, TwoPCsRegisteringAtOnceNeverHandOutOneNumber) {
  testing_support::ScratchDatabase database;
  if (!database.valid()) GTEST_SKIP() << "no test server (ZORBAN_TEST_PG)";
  testing_support::ContentTree tree;
  tree.writeUserFiles();
  tree.writeLines(QStringLiteral("Base/settings.ini"),
                  testing_support::ClassroomSection(database.settings()));
  // 2 x 49 names: every number up to 98 once, before the numbers wrap.
  constexpr int kEach = 49;
  const QStringList prefixes{QStringLiteral("ПК1"), QStringLiteral("ПК2")};
  std::vector<std::unique_ptr<QProcess>> pcs;
  for (const QString& prefix : prefixes) {
    auto& pc = pcs.emplace_back(std::make_unique<QProcess>());
    pc->start(QStringLiteral(ZORBAN_REGISTER_LOOP), {tree.root(), QString::number(kEach), prefix});
  }
  for (auto& pc : pcs) {
    ASSERT_TRUE(pc->waitForFinished(120000));
    EXPECT_EQ(pc->exitCode(), 0) << pc->readAllStandardError().toStdString();
  }
  const QStringList names = tree.readLines(QStringLiteral("Base/spisok.000"));
  ASSERT_EQ(names.size(), 1 + 2 * kEach);
  QSet<QString> expected;
  for (const QString& prefix : prefixes)
    for (int i = 0; i < kEach; ++i) expected.insert(QStringLiteral("%1 %2").arg(prefix).arg(i));
  const QSet<QString> got(names.begin() + 1, names.end());
  EXPECT_EQ(got, expected) << "a number was handed out twice or a name was lost";
  EXPECT_EQ(tree.readInts(QStringLiteral("Base/nomer.000")).value(1), 2 * kEach);
}

}  // namespace
