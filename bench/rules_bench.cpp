// Timing of the search in the rules over a text the size of the whole
// official rules (some 40 000 words in 1000 points on 25 pages), made of
// the words of the sample tree's summary in a fixed shuffle, and of the
// index of such pages. Target: a search answers within 10 ms.

#include "learning/rulessearch.h"
#include "rules/rulesindex.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

QStringList Pages() {
  const rules::RulesIndex sample =
      rules::RulesIndex::Scan(QStringLiteral(ZORBAN_SOURCE_DIR "/content"));
  QStringList words;
  for (const rules::RulePoint& point : sample.points())
    words << point.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  std::mt19937 random(7);
  QStringList pages;
  for (int section = 1; section <= 25; ++section) {
    QString body;
    for (int point = 1; point <= 40; ++point) {
      body += QStringLiteral("<p><a name=\"p%1.%2\"></a>%1.%2.").arg(section).arg(point);
      for (int w = 0; w < 40; ++w)
        body += QLatin1Char(' ') + words[static_cast<qsizetype>(random() % words.size())];
      body += QStringLiteral("</p>\n");
    }
    pages << QStringLiteral("<html><head><title>Раздел %1</title></head><body>%2</body></html>")
                 .arg(section)
                 .arg(body);
  }
  return pages;
}

std::shared_ptr<const rules::RulesIndex> Index() {
  static const auto index =
      std::make_shared<const rules::RulesIndex>(rules::RulesIndex::FromPages(Pages()));
  return index;
}

void BM_RulesIndex(benchmark::State& state) {
  const QStringList pages = Pages();
  for (auto _ : state) benchmark::DoNotOptimize(rules::RulesIndex::FromPages(pages));
}
BENCHMARK(BM_RulesIndex)->Unit(benchmark::kMillisecond);

// The first search of a window pays for its index of words too.
void BM_RulesSearchFirst(benchmark::State& state) {
  size_t hits = 0;
  for (auto _ : state) {
    learning::RulesSearch search(Index());
    hits = search.find(QStringLiteral("скорость")).size();
  }
  state.SetLabel(std::to_string(hits) + " points");
}
BENCHMARK(BM_RulesSearchFirst)->Unit(benchmark::kMillisecond);

// A word of nearly every point (all of them marked) and a query of three words.
void BM_RulesSearch(benchmark::State& state) {
  learning::RulesSearch search(Index());
  const QString query = state.range(0) == 0 ? QStringLiteral("водитель")
                                            : QStringLiteral("скорость населенных пунктах");
  size_t hits = 0;
  for (auto _ : state) hits = search.find(query).size();
  state.SetLabel(std::to_string(hits) + " of " + std::to_string(Index()->points().size()) +
                 " points");
}
BENCHMARK(BM_RulesSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
