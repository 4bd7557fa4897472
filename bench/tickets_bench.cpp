// Timing of the ticket bank: loading the 800-question file, refusing
// hostile files at the size limit, showing one question in the "Билеты ПДД"
// window (picture decoded and scaled, texts set) and setting up an exam. The bank is the open data
// set imported into a scratch tree when it is beside the project, else 800 made-up questions with
// full-colour pictures of the data set's size.

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "platform/testplatform.h"
#include "tickets/examrules.h"
#include "tickets/ticketbank.h"
#include "tickets/ticketimport.h"
#include "tickets/ticketswindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTemporaryDir>

#include "bench/support/latencies.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

const QString kOpenDataSet = QStringLiteral(ZORBAN_SOURCE_DIR "/../shared/data/pdd_russia");

class BenchTree {
 public:
  BenchTree() {
    ProgramDir = dir_.path();
    if (QFileInfo(kOpenDataSet + "/questions/A_B/tickets").isDir()) {
      tickets::ImportTickets(kOpenDataSet, "A_B", dir_.path());
      source_ = "open data set";
      return;
    }
    QDir(dir_.path()).mkpath("lists");
    QDir(dir_.path()).mkpath("FILE/tickets");
    tickets::TicketBank bank;
    bank.category = "A,B";
    QImage picture(800, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 800; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    for (int t = 1; t <= 40; ++t)
      for (int n = 1; n <= 20; ++n) {
        tickets::TicketQuestion q;
        q.id = QStringLiteral("%1-%2").arg(t).arg(n);
        q.ticket = t;
        q.number = n;
        q.topics = {QStringLiteral("Тема %1").arg(n % 7)};
        q.text =
            QStringLiteral("В каком случае водитель совершит вынужденную остановку? %1").arg(q.id);
        for (int a = 1; a <= 2 + n % 4; ++a)
          q.answers << QStringLiteral(
                           "Остановившись на проезжей части из-за неисправности, ответ %1")
                           .arg(a);
        q.right = 1;
        q.explanation = QString(400, QChar(0x0436));
        if (n % 3 != 0) {
          q.picture = QStringLiteral("FILE/tickets/%1.jpg").arg(q.id);
          picture.save(dir_.path() + '/' + q.picture, "JPG", 90);
        }
        bank.questions.push_back(q);
      }
    QSaveFile file(dir_.path() + "/lists/tickets.json");
    file.open(QIODevice::WriteOnly);
    file.write(tickets::TicketBankJson(bank));
    file.commit();
    source_ = "made-up bank";
  }
  QString root() const { return dir_.path(); }
  const char* source() const { return source_; }

 private:
  QTemporaryDir dir_;
  const char* source_ = "";
};

BenchTree& Tree() {
  static BenchTree tree;
  return tree;
}

void BM_LoadTicketBank(benchmark::State& state) {
  const QString root = Tree().root();
  size_t questions = 0;
  for (auto _ : state) questions = tickets::LoadTicketBank(root).questions.size();
  state.SetLabel(
      QStringLiteral("%1 questions, %2").arg(questions).arg(Tree().source()).toStdString());
}
BENCHMARK(BM_LoadTicketBank)->Unit(benchmark::kMillisecond);

// The window on the bench tree's bank, at the size of a learner's screen.
void ShowWithTheBank(TTicketsWindow& window) {
  window.setBank(tickets::LoadTicketBank(Tree().root()));
  window.resize(1280, 1000);
  window.show();
}

// One question after another of the bank, those with pictures first; the
// median is the figure to hold to.
void BM_ShowQuestion(benchmark::State& state) {
  platform::ScopedTestPlatform platform;
  platform->contentRoot = Tree().root();
  TTicketsWindow window;
  ShowWithTheBank(window);
  QStringList ids;
  for (const auto& q : window.bank().questions)
    if (!q.picture.isEmpty()) ids << q.id;
  std::vector<double> times;
  int next = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    window.startQuestions({ids[next++ % ids.size()]}, QStringLiteral("Вопрос"),
                          tickets::StudyMode::Ticket);
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  CountLatencies(state, times);
  state.SetLabel("questions with pictures");
}
BENCHMARK(BM_ShowQuestion)->Unit(benchmark::kMillisecond)->Iterations(400);

// Hostile banks at the size limit (32 MB), each of one shape no real bank
// has; the figure to hold to: refused (or, the largest sound shape, loaded)
// in under a second.
QByteArray HostileBank(int shape) {
  const QByteArray head = R"({"version": 1, "category": "A,B", "questions": [)";
  const QByteArray entry =
      R"({"id": "q%1", "ticket": %2, "number": %3, "topics": [%4], "text": "%5", "picture": "",
      "answers": [%6], "right": 1, "explanation": "%7"})";
  const auto question = [&](int i, const QByteArray& topics, const QByteArray& text,
                            const QByteArray& answers, const QByteArray& explanation) {
    return QByteArray(entry)
        .replace("%1", QByteArray::number(i))
        .replace("%2", QByteArray::number(1 + i % 40))
        .replace("%3", QByteArray::number(1 + i / 40 % 20))
        .replace("%4", topics)
        .replace("%5", text)
        .replace("%6", answers)
        .replace("%7", explanation);
  };
  const qsizetype room = tickets::kMaxBankBytes - 4096;
  const QByteArray yesNo = R"("Да", "Нет")";
  QByteArray body;
  switch (shape) {
    case 0: {  // one question with millions of topics
      QByteArray topics = QByteArray(room, 'x').replace("xxxx", R"("a",)");
      topics.chop(topics.size() - topics.lastIndexOf(','));
      body = question(0, topics, "?", yesNo, "");
      break;
    }
    case 1:  // one text of 32 MB
      body = question(0, "", QByteArray(room, 'x'), yesNo, "");
      break;
    case 2:  // hundreds of thousands of small questions
      for (int i = 0; body.size() < room - 300; ++i)
        body += (i ? "," : "") + question(i, "", "?", yesNo, "");
      break;
    default: {  // the largest sound bank: 800 questions, texts near the limit
      const QByteArray answer = '"' + QByteArray(4000, 'x') + '"';
      const QByteArray answers = answer + ',' + answer + ',' + answer + ',' + answer;
      for (int i = 0; i < 800; ++i)
        body += (i ? "," : "") +
                question(i, R"("Знаки")", QByteArray(10000, 'x'), answers, QByteArray(9000, 'x'));
    }
  }
  return head + body + "]}";
}

void BM_RefuseHostileBank(benchmark::State& state) {
  static const char* const kShapes[] = {"millions of topics", "a 32 MB text", "200 000 questions",
                                        "800 long questions"};
  QTemporaryDir tree;
  QDir(tree.path()).mkpath("lists");
  QFile file(tree.path() + "/lists/tickets.json");
  file.open(QIODevice::WriteOnly);
  const QByteArray bytes = HostileBank(static_cast<int>(state.range(0)));
  file.write(bytes);
  file.close();
  QString outcome;
  for (auto _ : state) {
    try {
      outcome =
          QStringLiteral("%1 questions").arg(tickets::LoadTicketBank(tree.path()).questions.size());
    } catch (const platform::ContentError& error) {
      outcome = error.message().left(60);
    }
  }
  state.SetLabel(QStringLiteral("%1, %2 MB: %3")
                     .arg(kShapes[state.range(0)])
                     .arg(bytes.size() / (1024.0 * 1024.0), 0, 'f', 1)
                     .arg(outcome)
                     .toStdString());
}
BENCHMARK(BM_RefuseHostileBank)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExamSetUp(benchmark::State& state) {
  const tickets::TicketBank bank = tickets::LoadTicketBank(Tree().root());
  std::mt19937 random(7);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const QDateTime now = QDateTime::currentDateTime();
  for (auto _ : state) {
    auto exam = tickets::ExamSession::Start(bank, below, now, nullptr);
    benchmark::DoNotOptimize(exam);
  }
}
BENCHMARK(BM_ExamSetUp)->Unit(benchmark::kMicrosecond);

// The exam as the learner starts it: the draw, the page and its first
// question with its picture. Each start leaves the one before by its box.
void BM_ExamStartInWindow(benchmark::State& state) {
  platform::ScopedTestPlatform platform;
  platform->contentRoot = Tree().root();
  TTicketsWindow window;
  ShowWithTheBank(window);
  for (auto _ : state) {
    platform->answers = {platform::Answer::Yes};
    platform->now = platform->now.addMSecs(1);  // another draw each time
    window.startExam();
  }
}
BENCHMARK(BM_ExamStartInWindow)->Unit(benchmark::kMillisecond);

}  // namespace
