#pragma once
// Finding questions by their words: the question, its answers and its
// explanation, without regard to letter case, "ё" read as "е", and Russian
// word forms matched by their stem (the Russian Snowball stemmer of
// libstemmer). A query finds the questions that hold every one of its
// words. Snowball keeps a fleeting vowel that other forms drop ("ремень",
// "ремнями"), so a query word also tries its stem without that vowel.
// Pure: no widgets.

#include "tickets/ticketbank.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct sb_stemmer;

namespace learning {

// One word of a text: where it stands.
struct WordSpan {
  int start = 0;
  int length = 0;
};

// The stems of words; one stemmer, not shared between threads.
class Stemmer {
 public:
  Stemmer();
  ~Stemmer();
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;
  // The stem of one word after folding case and "ё".
  QString stem(const QString& word);

 private:
  sb_stemmer* stemmer_ = nullptr;
  QHash<QString, QString> cache_;
};

// Lower case, "ё" as "е".
QString FoldWord(const QString& word);
// The words of a text (letters and digits).
std::vector<WordSpan> WordsOf(const QString& text);

class SearchIndex {
 public:
  explicit SearchIndex(const tickets::TicketBank& bank);
  // Any texts by the same rules (the points of the rules): find() then
  // answers indices into `texts`.
  explicit SearchIndex(const QStringList& texts);

  // Questions (indices into the bank, in its order) holding every word of
  // the query; none for a query without words.
  std::vector<int> find(const QString& query);
  // The words of `text` that match a word of the query.
  std::vector<WordSpan> matches(const QString& text, const QString& query);
  // For a query that finds nothing: the query with each word that finds
  // nothing replaced by the nearest word of the index, one typo away (a
  // letter missing, extra, wrong, or two letters swapped; the word in more
  // questions first, then alphabetically); empty when no such query finds
  // anything.
  QString suggestion(const QString& query);

 private:
  // Folded word: the items holding it, and the last item counted.
  using WordCounts = QHash<QString, std::pair<int, int>>;
  void add(int item, const QString& text, WordCounts& words);
  void keepWords(const WordCounts& words);
  // Per word of the query: the stems it may stand for.
  std::vector<QStringList> queryStems(const QString& query);
  // The questions holding one of `stems`, ascending.
  std::vector<int> questionsOf(const QStringList& stems) const;

  // The nearest word one typo away from `word` (folded), empty for none.
  QString nearestWord(const QString& word) const;

  Stemmer stemmer_;
  QHash<QString, std::vector<int>> questionsByStem_;  // each list ascending, no repeats
  // Every folded word of the bank with the number of questions holding it,
  // grouped by length, so that a suggestion looks only at words of about
  // the length typed.
  QHash<int, std::vector<std::pair<QString, int>>> wordsByLength_;
};

// The edit distance of two words (insertions, deletions, substitutions and
// swaps of two neighbours, each 1), or `limit` + 1 once it is certain to
// be beyond `limit`.
int EditDistance(const QString& a, const QString& b, int limit);

// The text as rich text with the spans in bold; everything else escaped,
// so the text can never be read as markup.
QString HighlightedHtml(const QString& text, const std::vector<WordSpan>& spans);

}  // namespace learning
