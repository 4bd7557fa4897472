// Timing of the learning aids on the open data set's A/B bank (imported
// into a scratch tree) or, without it, on 800 made-up questions: the due
// list of a learner with 10^5 answers, the chance of passing, and a search
// over 1600 questions (the bank twice, under other ids).

#include "learning/memoryplan.h"
#include "learning/passchance.h"
#include "learning/searchindex.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketimport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <optional>
#include <random>

namespace {

const QString kOpenDataSet = QStringLiteral(ZORBAN_SOURCE_DIR "/../shared/data/pdd_russia");

const tickets::TicketBank& Bank() {
  static const tickets::TicketBank bank = [] {
    if (!QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir())
      return tickets_test::MakeBank(40);
    QTemporaryDir dir;
    tickets::ImportTickets(kOpenDataSet, "A_B", dir.path());
    return tickets::LoadTicketBank(dir.path());
  }();
  return bank;
}

// 10^5 answers of one learner over the whole bank and 200 days, folded into
// one memory per question as the store keeps them.
std::vector<learning::QuestionMemory> Memories() {
  const tickets::TicketBank& bank = Bank();
  std::vector<std::optional<learning::QuestionMemory>> byQuestion(bank.questions.size());
  std::mt19937 random(1);
  const QDate first(2026, 1, 1);
  for (int a = 0; a < 100000; ++a) {
    const size_t q = random() % bank.questions.size();
    byQuestion[q] = learning::Remember(byQuestion[q], bank.questions[q].id, random() % 4 != 0,
                                       first.addDays(a / 500));
  }
  std::vector<learning::QuestionMemory> memories;
  for (const auto& m : byQuestion)
    if (m) memories.push_back(*m);
  return memories;
}

void BM_DueQuestions(benchmark::State& state) {
  const std::vector<learning::QuestionMemory> memories = Memories();
  const QDate today(2026, 7, 25);
  qsizetype due = 0;
  for (auto _ : state) due = learning::DueQuestions(memories, today).size();
  state.SetLabel(QStringLiteral("%1 due of %2").arg(due).arg(memories.size()).toStdString());
}
BENCHMARK(BM_DueQuestions)->Unit(benchmark::kMillisecond);

void BM_PassChance(benchmark::State& state) {
  const tickets::TicketBank& bank = Bank();
  std::vector<double> recall;
  std::mt19937 random(2);
  for (size_t i = 0; i < bank.questions.size(); ++i)
    recall.push_back(0.5 + (random() % 50) / 100.0);
  double chance = 0;
  for (auto _ : state) chance = learning::ExamPassChance(bank, recall);
  state.SetLabel(QStringLiteral("%1 questions, chance %2")
                     .arg(bank.questions.size())
                     .arg(chance)
                     .toStdString());
}
BENCHMARK(BM_PassChance)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state) {
  tickets::TicketBank twice = Bank();
  for (const tickets::TicketQuestion& q : Bank().questions) {
    twice.questions.push_back(q);
    twice.questions.back().id += "-copy";
  }
  twice.index();
  learning::SearchIndex index(twice);
  const QStringList queries = {"перекрестке",       "обгон запрещен",     "знаки приоритета",
                               "остановка стоянка", "пешеходный переход", "ремень безопасности"};
  int next = 0;
  size_t found = 0;
  for (auto _ : state) found += index.find(queries[next++ % queries.size()]).size();
  state.SetLabel(QStringLiteral("%1 questions").arg(twice.questions.size()).toStdString());
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMicrosecond);

}  // namespace
