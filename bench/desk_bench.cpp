// The instructor's report with the desk's figures over 100 learners of
// 10 000 answers each (the bank's 800 questions, 30 exams and 30 tickets a
// learner, homework of every kind for everyone and for each one, four
// groups): the rows read, with and without the chance of passing, for the
// whole time and for a period and a group, and the window's first paint.

#include "desk/deskstore.h"
#include "desk/passchances.h"
#include "progress/backgroundread.h"
#include "progress/deskrows.h"
#include "progress/progressstore.h"
#include "progress/reportwindow.h"

#include "bench/support/benchstores.h"
#include "bench/support/paintwatch.h"
#include "tests/tickets/ticketfixture.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace progress;

constexpr int kLearners = 100;
constexpr int kAnswersPerLearner = 10000;
const QDateTime kStart(QDate(2026, 1, 10), QTime(10, 0));
const QDate kToday(2026, 3, 1);

const tickets::TicketBank& Bank() {
  static const tickets::TicketBank bank = tickets_test::MakeBank(40);
  return bank;
}

const QuestionCatalog& Catalog() {
  static const QuestionCatalog catalog = [] {
    QuestionCatalog questions;
    for (const tickets::TicketQuestion& q : Bank().questions)
      questions.push_back({q.id, q.ticket, q.topics});
    return questions;
  }();
  return catalog;
}

void AddLearnerWork(ProgressStore& store, int learner, std::mt19937& random) {
  std::uniform_int_distribution<int> question(0, 799);
  std::bernoulli_distribution right(0.8);
  std::vector<TicketAnswerEvent> answers;
  answers.reserve(kAnswersPerLearner);
  for (int i = 0; i < kAnswersPerLearner; ++i) {
    const bool isRight = right(random);
    answers.push_back({Bank().questions[static_cast<size_t>(question(random))].id, isRight ? 1 : 2,
                       isRight, tickets::StudyMode::Ticket, kStart.addSecs(20 * i)});
  }
  store.recordAnswers(learner, answers);
  for (int day = 0; day < 30; ++day) {
    const bool passed = right(random);
    const QDateTime at = kStart.addDays(day);
    store.recordSet(learner, {tickets::StudyMode::Exam, 0, at, at.addSecs(900), passed,
                              passed         ? tickets::ExamReason::None
                              : day % 7 == 0 ? tickets::ExamReason::Interrupted
                                             : tickets::ExamReason::ThreeMistakes,
                              passed ? 0 : 3, passed ? 0 : 10});
    store.recordSet(learner, {tickets::StudyMode::Ticket, day % 40 + 1, at, at.addSecs(600), false,
                              tickets::ExamReason::None, day % 5, 0});
  }
}

desk::Homework Task(std::optional<int> learner, desk::TaskKind kind, QStringList items,
                    int amount = 0) {
  desk::Homework task;
  task.learner = learner;
  task.kind = kind;
  task.items = std::move(items);
  task.amount = amount;
  task.setAt = kStart.addDays(10).toUTC();
  task.due = kStart.date().addDays(20);
  return task;
}

const KeptStore& Store() {
  static const KeptStore store(
      std::make_unique<ProgressStore>(QDir::temp().filePath(
          QStringLiteral("zorban-desk-bench-v%1-%2.sqlite").arg(kSchemaVersion).arg(kLearners))),
      kLearners, [](ProgressStore& store) {
        std::mt19937 random(23);
        std::vector<int> ids;
        for (int i = 1; i <= kLearners; ++i) {
          ids.push_back(*store.addRegistration(i, QStringLiteral("Ученик %1").arg(i), {}));
          AddLearnerWork(store, ids.back(), random);
        }
        store.flush();
        const QSqlDatabase db = store.database();
        QStringList hardest;
        for (int i = 0; i < 20; ++i) hardest << Bank().questions[static_cast<size_t>(i * 37)].id;
        for (const desk::Homework& task :
             {Task({}, desk::TaskKind::Tickets, {"1", "5", "9"}),
              Task({}, desk::TaskKind::Topics, {"Знаки"}), Task({}, desk::TaskKind::Exams, {}, 3),
              Task({}, desk::TaskKind::Review, {}), Task({}, desk::TaskKind::Questions, hardest)})
          desk::AddHomework(db, task, nullptr);
        for (int id : ids) {
          desk::AddHomework(db, Task(id, desk::TaskKind::Tickets, {QString::number(id % 40 + 1)}),
                            nullptr);
          desk::WriteGroup(db, id, QStringLiteral("Группа %1").arg(id % 4 + 1), nullptr);
        }
      });
  return store;
}

// What the window waits for: the rows with every figure but the chance
// of passing.
void BM_DeskReportRows(benchmark::State& state) {
  ProgressStore& store = *Store().store;
  size_t rows = 0;
  for (auto _ : state) rows = DeskReportRows(store, Catalog(), {}, kToday).size();
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_DeskReportRows)->Unit(benchmark::kMillisecond);

// A period of two weeks and one group of the four.
void BM_DeskReportRowsFiltered(benchmark::State& state) {
  ProgressStore& store = *Store().store;
  const desk::DeskFilter filter{{kStart.date().addDays(7), kStart.date().addDays(20)},
                                QStringLiteral("Группа 2")};
  size_t rows = 0;
  for (auto _ : state) rows = DeskReportRows(store, Catalog(), filter, kToday).size();
  state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_DeskReportRowsFiltered)->Unit(benchmark::kMillisecond);

// From the click to the report's first paint.
void BM_DeskReportFirstPaint(benchmark::State& state) {
  ProgressStore& store = *Store().store;
  for (auto _ : state) {
    progress::ReportWindow window(DeskReportRows(store, Catalog(), {}, kToday), {});
    PaintWatch painted({&window});
    window.show();
    painted.wait();
  }
}
BENCHMARK(BM_DeskReportFirstPaint)->Unit(benchmark::kMillisecond);

// The chance of passing of every learner, read apart on its own thread and
// connection: how long the column waits after the first paint.
void BM_PassChancesApart(benchmark::State& state) {
  ProgressStore& store = *Store().store;
  std::vector<int> learners(Store().learners.begin(), Store().learners.end());
  BackgroundReads reads;
  QObject owner;
  size_t given = 0;
  for (auto _ : state) {
    reads.start(
        store.location(),
        [&learners](const QSqlDatabase& db) {
          return desk::PassChances(db, Bank(), learners, kToday);
        },
        &owner, [&given](std::map<int, double> chances) { given = chances.size(); });
    reads.finish();
  }
  state.SetLabel(std::to_string(given) + " learners");
}
BENCHMARK(BM_PassChancesApart)->Unit(benchmark::kMillisecond);

}  // namespace
