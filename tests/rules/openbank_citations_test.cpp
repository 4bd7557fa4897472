// The citations of the open data set's A/B bank against rules pages
// imported from a text in the official numbered shape: every point the
// pages hold is reached from the explanations that cite it.

#include "rules/citations.h"
#include "rules/rulesindex.h"
#include "tests/support/contentfixture.h"
#include "tests/support/opendataset.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketimport.h"
#include "tools/zorban-content/checker.h"
#include "tools/zorban-content/officialrules.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The numbering of the rules: per section its last point, and the points
// that have sub-points with their last one. Numbers only, no text.
struct SectionShape {
  int section;
  int points;
  std::vector<std::pair<int, int>> subPoints;
};
const std::vector<SectionShape> kShape = {{1, 6, {}},   {2, 7, {{1, 2}, {3, 4}, {6, 2}}},
                                          {3, 5, {}},   {4, 8, {}},
                                          {5, 3, {}},   {6, 16, {}},
                                          {7, 3, {}},   {8, 13, {}},
                                          {9, 12, {}},  {10, 6, {}},
                                          {11, 8, {}},  {12, 8, {}},
                                          {13, 13, {}}, {14, 7, {}},
                                          {15, 6, {}},  {16, 3, {}},
                                          {17, 4, {}},  {18, 3, {}},
                                          {19, 11, {}}, {20, 4, {}},
                                          {21, 7, {}},  {22, 9, {}},
                                          {23, 5, {}},  {24, 11, {}}};

// The rules in the official numbered shape, with a line of our own for
// every point.
QStringList FixtureText() {
  QStringList lines{QStringLiteral("Правила дорожного движения")};
  for (const SectionShape& s : kShape) {
    lines << (s.section == 1 ? QStringLiteral("1. Общие положения")
                             : QStringLiteral("%1. Раздел %1").arg(s.section));
    for (int p = 1; p <= s.points; ++p) {
      const QString n = QStringLiteral("%1.%2").arg(s.section).arg(p);
      lines << n + QStringLiteral(". Текст.");
      for (const auto& [point, last] : s.subPoints)
        if (point == p)
          for (int q = 1; q <= last; ++q) lines << QStringLiteral("%1.%2. Подпункт.").arg(n).arg(q);
    }
  }
  lines << QStringLiteral("Основные положения по допуску транспортных средств к эксплуатации");
  for (int p = 1; p <= 22; ++p) lines << QStringLiteral("%1. Положение.").arg(p);
  // The list of faults in ten groups, as the bank numbers it.
  lines << QStringLiteral("Перечень неисправностей и условий");
  for (int g = 1; g <= 10; ++g) {
    lines << QStringLiteral("%1. Группа").arg(g);
    for (int p = 1; p <= 10; ++p) lines << QStringLiteral("%1.%2. Неисправность.").arg(g).arg(p);
  }
  return lines;
}

TEST(OpenBankCitations, EveryCitationOfAPointThePagesHoldResolves) {
  const QString kOpenDataSet = testing_support::OpenDataSet();
  if (!QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir())
    GTEST_SKIP() << "the open exam data set is not at " << kOpenDataSet.toStdString();
  testing_support::ContentTree tree;
  tickets::ImportTickets(kOpenDataSet, "A_B", tree.root());
  const tickets::TicketBank bank = tickets::LoadTicketBank(tree.root());
  ASSERT_EQ(bank.questions.size(), 800u);
  tree.writeUserFiles();
  tree.writeBytes("rules.txt", FixtureText().join('\n').toUtf8());
  const content_tool::RulesImportResult imported =
      content_tool::ImportOfficialRules(tree.path("rules.txt"), tree.root());
  ASSERT_TRUE(imported.written);
  EXPECT_EQ(imported.lines.value(0), "разделов: 24, пунктов: 308, страниц: 26");
  const rules::RulesIndex index = rules::RulesIndex::Scan(tree.root());
  ASSERT_TRUE(index.errors().isEmpty());

  QStringList explanations;
  for (const tickets::TicketQuestion& q : bank.questions) explanations << q.explanation;
  const rules::CitationTally tally = rules::TallyCitations(explanations, index);
  std::cout << "citations: " << tally.resolved + tally.unresolved << ", resolved " << tally.resolved
            << ", unknown: " << tally.unknown.join(", ").toStdString() << "\n";
  // The bank cites hundreds of points; nearly all stand in the numbering.
  EXPECT_GT(tally.resolved, 600);
  EXPECT_LT(tally.unresolved * 50, tally.resolved);

  // The check counts what points nowhere.
  const content_tool::CheckResult check = content_tool::CheckTree(tree.root());
  bool counted = tally.unresolved == 0;
  for (const content_tool::Finding& f : check.findings)
    counted = counted ||
              f.message.contains(
                  QStringLiteral("ссылок пояснений на пункты правил, которых нет в FILE/PDD: %1 из")
                      .arg(tally.unresolved));
  EXPECT_TRUE(counted);
}

}  // namespace
