// Timing of the learning aids on the open data set's A/B bank (imported
// into a scratch tree) or, without it, on 800 made-up questions: the due
// list of a learner with 10^5 answers, the chance of passing, and a search
// over 1600 questions (the bank twice, under other ids).

#include "learning/abilitymodel.h"
#include "learning/firstanswers.h"
#include "learning/fsrsoptimizer.h"
#include "learning/learningstore.h"
#include "learning/memoryplan.h"
#include "learning/passchance.h"
#include "learning/searchindex.h"
#include "progress/progressstore.h"
#include "tests/tickets/ticketfixture.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketimport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/support/benchstores.h"
#include "bench/support/latencies.h"
#include "tests/support/opendataset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

const tickets::TicketBank& Bank() {
  static const tickets::TicketBank bank = [] {
    const QString dataSet = testing_support::OpenDataSet();
    if (!testing_support::HasOpenDataSet(dataSet)) return tickets_test::MakeBank(40);
    QTemporaryDir dir;
    tickets::ImportTickets(dataSet, "A_B", dir.path());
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

// What "Моя статистика" computes for one learner of a class of 30 who have
// each answered every question once: the fit of the class's first answers,
// then the learner's chance over his ability with the hints. The learner
// has seen 300 questions.
void BM_PassEstimate(benchmark::State& state) {
  const tickets::TicketBank& bank = Bank();
  const int questions = static_cast<int>(bank.questions.size());
  std::mt19937 random(3);
  std::vector<learning::FirstAnswer> firsts;
  for (int l = 0; l < 30; ++l)
    for (int q = 0; q < questions; ++q) firsts.push_back({l, q, random() % 5 != 0});
  const QDate today(2026, 7, 25);
  std::vector<learning::QuestionMemory> memories;
  for (int q = 0; q < 300; ++q)
    memories.push_back(learning::Remember(std::nullopt, bank.questions[static_cast<size_t>(q)].id,
                                          random() % 5 != 0, today.addDays(-(q % 20))));
  const learning::ExamOdds odds(bank);
  learning::PassEstimate estimate;
  for (auto _ : state) {
    const learning::AbilityModel model = learning::FitAbilityModel(firsts, 30, questions);
    estimate = learning::EstimatePass(odds, bank, model, model.abilities[0], memories, today);
  }
  state.SetLabel(QStringLiteral("%1 first answers, chance %2, %3 hints")
                     .arg(firsts.size())
                     .arg(estimate.chance)
                     .arg(estimate.hints.size())
                     .toStdString());
}
BENCHMARK(BM_PassEstimate)->Unit(benchmark::kMillisecond);

// The bank twice over, under other ids: a search over a larger bank.
tickets::TicketBank TwiceTheBank() {
  tickets::TicketBank twice = Bank();
  for (const tickets::TicketQuestion& q : Bank().questions) {
    twice.questions.push_back(q);
    twice.questions.back().id += "-copy";
  }
  twice.index();
  return twice;
}

void BM_Search(benchmark::State& state) {
  const tickets::TicketBank twice = TwiceTheBank();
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

// A query with one typo that finds nothing, and the word suggested instead.
void BM_Suggestion(benchmark::State& state) {
  const tickets::TicketBank twice = TwiceTheBank();
  learning::SearchIndex index(twice);
  const QStringList queries = {"обгн",      "пешиходный переход", "перекрестак",
                               "остоновка", "ремнь безопасности", "светафор"};
  int next = 0;
  qsizetype suggested = 0;
  for (auto _ : state) suggested += index.suggestion(queries[next++ % queries.size()]).size();
  state.SetLabel(QStringLiteral("%1 questions").arg(twice.questions.size()).toStdString());
  benchmark::DoNotOptimize(suggested);
}
BENCHMARK(BM_Suggestion)->Unit(benchmark::kMicrosecond);

// A class whose memory is not the defaults': a first mistake remembered
// longer, a first right answer shorter, a steeper curve.
learning::fsrs::Weights ClassTruth() {
  learning::fsrs::Weights w = learning::fsrs::kDefaultWeights;
  w[0] = 0.6;
  w[2] = 1.2;
  w[8] = 1.4;
  w[11] = 0.9;
  w[20] = 0.35;
  return w;
}

// Fitting a simulated log of 10^5 scored answers (the work the program
// runs off the GUI thread).
void BM_FitReviews(benchmark::State& state) {
  std::vector<learning::fsrs::AnswerHistory> log;
  for (unsigned seed = 1; learning::fsrs::ScoredReviews(log) < 100000; ++seed) {
    auto more = learning::fsrs::SimulateLog(ClassTruth(), 2000, seed);
    log.insert(log.end(), more.begin(), more.end());
  }
  learning::fsrs::FitResult fit;
  for (auto _ : state) fit = learning::fsrs::Fit(log);
  state.SetLabel(QStringLiteral("%1 scored answers").arg(fit.before.reviews).toStdString());
}
BENCHMARK(BM_FitReviews)->Unit(benchmark::kMillisecond)->Iterations(3);

void Report(benchmark::State& state, const std::vector<learning::fsrs::AnswerHistory>& train,
            const std::vector<learning::fsrs::AnswerHistory>& held) {
  learning::fsrs::FitResult fit;
  for (auto _ : state) fit = learning::fsrs::Fit(train);
  const auto byDefaults = learning::fsrs::Evaluate(held, learning::fsrs::kDefaultWeights);
  const auto byFit = learning::fsrs::Evaluate(held, fit.weights);
  state.counters["held_out"] = static_cast<double>(byFit.reviews);
  state.counters["logloss_defaults"] = byDefaults.logLoss;
  state.counters["logloss_fitted"] = byFit.logLoss;
  state.counters["rmse_defaults"] = byDefaults.rmseBins;
  state.counters["rmse_fitted"] = byFit.rmseBins;
}

// Defaults against fitted weights on a held-out fifth of a simulated log.
void BM_FitQualitySimulated(benchmark::State& state) {
  const auto train = learning::fsrs::SimulateLog(ClassTruth(), 20000, 11);
  const auto held = learning::fsrs::SimulateLog(ClassTruth(), 5000, 12);
  Report(state, train, held);
}
BENCHMARK(BM_FitQualitySimulated)->Unit(benchmark::kMillisecond)->Iterations(1);

// A class of 25 answering the real bank through a real store file for 60
// days: each day the questions due (by its own memory, at 90 %) and 20 new
// ones, a first try right by the question's own difficulty. The log is read
// back from the store as the program reads it; a fifth of the learners are
// held out.
void BM_FitQualityOfAClassOnTheBank(benchmark::State& state) {
  const tickets::TicketBank& bank = Bank();
  ScratchStore scratch;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> ease(bank.questions.size());
  for (double& e : ease) e = 0.45 + 0.5 * unit(random);
  const learning::fsrs::Weights truth = ClassTruth();
  const QDateTime first(QDate(2026, 1, 5), QTime(9, 0));
  std::vector<int> learners;
  for (int l = 0; l < 25; ++l) {
    const int learner =
        *scratch.store.addRegistration(l + 2, QStringLiteral("Ученик %1").arg(l + 2), first);
    learners.push_back(learner);
    std::vector<std::optional<learning::QuestionMemory>> memory(bank.questions.size());
    size_t nextNew = static_cast<size_t>(random() % bank.questions.size());
    for (int day = 0; day < 60; ++day) {
      const QDate today = first.date().addDays(day);
      std::vector<size_t> todays;
      for (size_t q = 0; q < memory.size(); ++q)
        if (memory[q] && learning::DueDay(*memory[q], {truth, 0.9}) <= today) todays.push_back(q);
      for (int n = 0; n < 20; ++n, nextNew = (nextNew + 1) % bank.questions.size())
        if (!memory[nextNew]) todays.push_back(nextNew);
      std::vector<TicketAnswerEvent> batch;
      int second = 0;
      for (const size_t q : todays) {
        const double chance =
            memory[q] ? (memory[q]->relearning ? 0.8 : learning::RecallOn(*memory[q], today, truth))
                      : ease[q];
        const bool right = unit(random) < chance;
        memory[q] = learning::Remember(memory[q], bank.questions[q].id, right, today, truth);
        batch.push_back({bank.questions[q].id, 1, right, tickets::StudyMode::Review,
                         QDateTime(today, QTime(9, 0)).addSecs(second += 20)});
      }
      scratch.store.recordAnswers(learner, batch);
    }
  }
  scratch.store.flush();
  std::vector<learning::fsrs::AnswerHistory> train, held;
  scratch.store.readTables([&](const QSqlDatabase& db) {
    for (size_t i = 0; i < learners.size(); ++i)
      for (auto& h : learning::ReviewLog(db, learners[i])) (i % 5 == 4 ? held : train).push_back(h);
  });
  state.counters["answers"] = static_cast<double>(learning::fsrs::ScoredReviews(train));
  state.counters["questions"] = static_cast<double>(bank.questions.size());
  Report(state, train, held);
}
BENCHMARK(BM_FitQualityOfAClassOnTheBank)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same learner in a real store file: the answers written in batches
// through the store (each updates its memory), then the due list read.
struct StoreWithAnswers : ScratchStore {
  StoreWithAnswers() {
    const tickets::TicketBank& bank = Bank();
    std::mt19937 random(1);
    const QDateTime first(QDate(2026, 1, 1), QTime(9, 0));
    std::vector<TicketAnswerEvent> batch;
    for (int a = 0; a < 100000; ++a) {
      const size_t q = random() % bank.questions.size();
      batch.push_back({bank.questions[q].id, 1, random() % 4 != 0, tickets::StudyMode::Ticket,
                       first.addSecs(a * 150)});
      if (batch.size() == 5000) {
        store.recordAnswers(learner, batch);
        batch.clear();
      }
    }
    store.flush();
  }
};

StoreWithAnswers& Answered() {
  static StoreWithAnswers store;
  return store;
}

void BM_DueTodayFromTheStore(benchmark::State& state) {
  StoreWithAnswers& s = Answered();
  const QDate today(2026, 7, 25);
  qsizetype due = 0;
  for (auto _ : state) due = learning::DueToday(s.store.database(), s.learner, today).size();
  state.SetLabel(QStringLiteral("10^5 answers, %1 due").arg(due).toStdString());
}
BENCHMARK(BM_DueTodayFromTheStore)->Unit(benchmark::kMillisecond);

// The class's first answers as the chance of passing reads them: one row
// per learner and question out of 10^5 answers.
void BM_FirstAnswersFromTheStore(benchmark::State& state) {
  StoreWithAnswers& s = Answered();
  size_t rows = 0;
  for (auto _ : state)
    rows = learning::FirstAnswersOf(s.store.database(), Bank(), s.learner).answers.size();
  state.SetLabel(QStringLiteral("10^5 answers, %1 first ones").arg(rows).toStdString());
}
BENCHMARK(BM_FirstAnswersFromTheStore)->Unit(benchmark::kMillisecond);

// The review log the fit reads (on its own thread): 10^5 answers.
void BM_ReviewLogFromTheStore(benchmark::State& state) {
  StoreWithAnswers& s = Answered();
  size_t histories = 0;
  for (auto _ : state) histories = learning::ReviewLog(s.store.database(), 0).size();
  state.SetLabel(QStringLiteral("10^5 answers, %1 histories").arg(histories).toStdString());
}
BENCHMARK(BM_ReviewLogFromTheStore)->Unit(benchmark::kMillisecond);

// What the window waits for: the call that queues the write.
void BM_StarAndPlaceWrites(benchmark::State& state) {
  StoreWithAnswers& s = Answered();
  std::vector<double> millis;
  int n = 0;
  s.store.recordMarathon(s.learner, {learning::ShuffledOrder(Bank(), 1), 0, 0});
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const bool written = n % 2 ? s.store.recordMarathonPlace(s.learner, n, n / 4)
                               : s.store.recordStar(s.learner, Bank().questions[n % 800].id,
                                                    n % 4 == 0, QDateTime::currentDateTime());
    millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    ++n;
    if (!written) state.SkipWithError("not written");
  }
  QElapsedTimer flush;
  flush.start();
  s.store.flush();
  CountLatencies(state, millis);
  state.counters["flush_all_ms"] = static_cast<double>(flush.nsecsElapsed()) / 1e6;
}
BENCHMARK(BM_StarAndPlaceWrites)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace
