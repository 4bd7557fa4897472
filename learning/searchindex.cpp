#include "learning/searchindex.h"

#include "platform/osfacilities.h"

#include <libstemmer.h>

#include <algorithm>

namespace learning {
namespace {

// libstemmer is opened when the first stemmer is made, not with the
// program: its tables, relocated at load, cost every start some 650 KiB.
// Without it words are matched by their folded form alone.
struct StemmerLibrary {
  decltype(&sb_stemmer_new) create = nullptr;
  decltype(&sb_stemmer_delete) destroy = nullptr;
  decltype(&sb_stemmer_stem) stem = nullptr;
  decltype(&sb_stemmer_length) length = nullptr;
};

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(platform::LibrarySymbol(library, name));
}

const StemmerLibrary& Library() {
  static const StemmerLibrary library = [] {
    StemmerLibrary found;
    void* handle = platform::OpenLibrary("libstemmer.so.0d", "libstemmer-0.dll");
    if (!handle) return found;
    Resolve(handle, "sb_stemmer_new", found.create);
    Resolve(handle, "sb_stemmer_delete", found.destroy);
    Resolve(handle, "sb_stemmer_stem", found.stem);
    Resolve(handle, "sb_stemmer_length", found.length);
    if (found.create && found.destroy && found.stem && found.length) return found;
    return StemmerLibrary{};
  }();
  return library;
}

}  // namespace

Stemmer::Stemmer() : stemmer_(Library().create ? Library().create("russian", "UTF_8") : nullptr) {}

Stemmer::~Stemmer() {
  if (stemmer_) Library().destroy(stemmer_);
}

QString Stemmer::stem(const QString& word) {
  const QString folded = FoldWord(word);
  if (const auto known = cache_.constFind(folded); known != cache_.constEnd()) return *known;
  QString stemmed = folded;
  if (stemmer_) {
    const QByteArray utf8 = folded.toUtf8();
    const sb_symbol* out =
        Library().stem(stemmer_, reinterpret_cast<const sb_symbol*>(utf8.constData()), utf8.size());
    if (out)
      stemmed = QString::fromUtf8(reinterpret_cast<const char*>(out), Library().length(stemmer_));
  }
  cache_.insert(folded, stemmed);
  return stemmed;
}

QString FoldWord(const QString& word) {
  QString folded = word.toLower();
  folded.replace(QChar(0x0451), QChar(0x0435));  // ё → е
  return folded;
}

std::vector<WordSpan> WordsOf(const QString& text) {
  std::vector<WordSpan> words;
  int start = -1;
  for (int i = 0; i <= text.size(); ++i) {
    const bool inWord = i < text.size() && text[i].isLetterOrNumber();
    if (inWord && start < 0) start = i;
    if (!inWord && start >= 0) {
      words.push_back({start, i - start});
      start = -1;
    }
  }
  return words;
}

SearchIndex::SearchIndex(const tickets::TicketBank& bank) {
  WordCounts words;
  for (int q = 0; q < static_cast<int>(bank.questions.size()); ++q) {
    const tickets::TicketQuestion& question = bank.questions[static_cast<size_t>(q)];
    QStringList texts = question.answers;
    texts << question.text << question.explanation;
    for (const QString& text : texts) add(q, text, words);
  }
  keepWords(words);
}

SearchIndex::SearchIndex(const QStringList& texts) {
  WordCounts words;
  for (int i = 0; i < texts.size(); ++i) add(i, texts[i], words);
  keepWords(words);
}

void SearchIndex::add(int item, const QString& text, WordCounts& words) {
  for (const WordSpan& w : WordsOf(text)) {
    const QString word = text.mid(w.start, w.length);
    std::vector<int>& list = questionsByStem_[stemmer_.stem(word)];
    if (list.empty() || list.back() != item) list.push_back(item);
    auto& [count, last] = words[FoldWord(word)];
    if (count == 0 || last != item) ++count;
    last = item;
  }
}

void SearchIndex::keepWords(const WordCounts& words) {
  for (auto w = words.cbegin(); w != words.cend(); ++w)
    wordsByLength_[static_cast<int>(w.key().size())].push_back({w.key(), w.value().first});
}

namespace {

// "ремен" → "ремн", "перекресток" → "перекрестк": the stem without an о or е
// before its last consonant; empty when it has none.
QString WithoutFleetingVowel(const QString& stem) {
  static const QString kVowels = QStringLiteral("аеиоуыэюяй");
  if (stem.size() < 4) return {};
  const QChar last = stem.back();
  const QChar before = stem[stem.size() - 2];
  if (kVowels.contains(last) || (before != QChar(0x043E) && before != QChar(0x0435))) return {};
  return stem.left(stem.size() - 2) + last;
}

}  // namespace

std::vector<QStringList> SearchIndex::queryStems(const QString& query) {
  std::vector<QStringList> words;
  for (const WordSpan& w : WordsOf(query)) {
    const QString stem = stemmer_.stem(query.mid(w.start, w.length));
    QStringList forms{stem};
    if (const QString shorter = WithoutFleetingVowel(stem); !shorter.isEmpty()) forms << shorter;
    if (std::find(words.begin(), words.end(), forms) == words.end()) words.push_back(forms);
  }
  return words;
}

std::vector<int> SearchIndex::questionsOf(const QStringList& stems) const {
  std::vector<int> found;
  for (const QString& stem : stems) {
    const auto list = questionsByStem_.constFind(stem);
    if (list == questionsByStem_.constEnd()) continue;
    std::vector<int> either;
    std::set_union(found.begin(), found.end(), list->begin(), list->end(),
                   std::back_inserter(either));
    found.swap(either);
  }
  return found;
}

std::vector<int> SearchIndex::find(const QString& query) {
  const std::vector<QStringList> words = queryStems(query);
  if (words.empty()) return {};
  std::vector<int> found = questionsOf(words.front());
  for (size_t i = 1; i < words.size() && !found.empty(); ++i) {
    const std::vector<int> more = questionsOf(words[i]);
    std::vector<int> both;
    std::set_intersection(found.begin(), found.end(), more.begin(), more.end(),
                          std::back_inserter(both));
    found.swap(both);
  }
  return found;
}

std::vector<WordSpan> SearchIndex::matches(const QString& text, const QString& query) {
  QStringList stems;
  for (const QStringList& forms : queryStems(query)) stems << forms;
  std::vector<WordSpan> spans;
  for (const WordSpan& w : WordsOf(text))
    if (stems.contains(stemmer_.stem(text.mid(w.start, w.length)))) spans.push_back(w);
  return spans;
}

int EditDistance(const QString& a, const QString& b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  // Three rows of the optimal string alignment table.
  std::vector<int> before(static_cast<size_t>(m + 1)), previous(static_cast<size_t>(m + 1)),
      row(static_cast<size_t>(m + 1));
  for (int j = 0; j <= m; ++j) previous[static_cast<size_t>(j)] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int least = row[0];
    for (int j = 1; j <= m; ++j) {
      const auto J = static_cast<size_t>(j);
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({previous[J] + 1, row[J - 1] + 1, previous[J - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, before[J - 2] + 1);
      row[J] = d;
      least = std::min(least, d);
    }
    if (least > limit) return limit + 1;
    std::swap(before, previous);
    std::swap(previous, row);
  }
  return std::min(previous[static_cast<size_t>(m)], limit + 1);
}

QString SearchIndex::nearestWord(const QString& word) const {
  constexpr int kTypos = 1;
  QString best;
  int bestCount = 0;
  for (int length = static_cast<int>(word.size()) - kTypos;
       length <= static_cast<int>(word.size()) + kTypos; ++length) {
    const auto words = wordsByLength_.constFind(length);
    if (words == wordsByLength_.constEnd()) continue;
    for (const auto& [candidate, count] : *words) {
      if (count < bestCount || (count == bestCount && !best.isEmpty() && candidate > best))
        continue;
      if (EditDistance(word, candidate, kTypos) > kTypos) continue;
      best = candidate;
      bestCount = count;
    }
  }
  return best;
}

QString SearchIndex::suggestion(const QString& query) {
  if (WordsOf(query).empty() || !find(query).empty()) return {};
  QString corrected;
  int at = 0;
  bool changed = false;
  for (const WordSpan& w : WordsOf(query)) {
    const QString word = query.mid(w.start, w.length);
    corrected += query.mid(at, w.start - at);
    at = w.start + w.length;
    QString replacement = word;
    if (find(word).empty())
      if (const QString nearest = nearestWord(FoldWord(word)); !nearest.isEmpty()) {
        replacement = nearest;
        changed = true;
      }
    corrected += replacement;
  }
  corrected += query.mid(at);
  if (!changed || find(corrected).empty()) return {};
  return corrected.trimmed();
}

QString HighlightedHtml(const QString& text, const std::vector<WordSpan>& spans) {
  QString html;
  int at = 0;
  for (const WordSpan& s : spans) {
    html += text.mid(at, s.start - at).toHtmlEscaped();
    html += QStringLiteral("<b>") + text.mid(s.start, s.length).toHtmlEscaped() +
            QStringLiteral("</b>");
    at = s.start + s.length;
  }
  html += text.mid(at).toHtmlEscaped();
  return html;
}

}  // namespace learning
