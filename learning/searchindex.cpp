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
  for (int q = 0; q < static_cast<int>(bank.questions.size()); ++q) {
    const tickets::TicketQuestion& question = bank.questions[static_cast<size_t>(q)];
    QStringList texts = question.answers;
    texts << question.text << question.explanation;
    for (const QString& text : texts)
      for (const WordSpan& w : WordsOf(text)) {
        std::vector<int>& list = questionsByStem_[stemmer_.stem(text.mid(w.start, w.length))];
        if (list.empty() || list.back() != q) list.push_back(q);
      }
  }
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
