#include "learning/searchindex.h"

#include <libstemmer.h>

#include <algorithm>

namespace learning {

Stemmer::Stemmer() : stemmer_(sb_stemmer_new("russian", "UTF_8")) {}

Stemmer::~Stemmer() {
  if (stemmer_) sb_stemmer_delete(stemmer_);
}

QString Stemmer::stem(const QString& word) {
  const QString folded = FoldWord(word);
  if (const auto known = cache_.constFind(folded); known != cache_.constEnd()) return *known;
  QString stemmed = folded;
  if (stemmer_) {
    const QByteArray utf8 = folded.toUtf8();
    const sb_symbol* out = sb_stemmer_stem(
        stemmer_, reinterpret_cast<const sb_symbol*>(utf8.constData()), utf8.size());
    if (out)
      stemmed = QString::fromUtf8(reinterpret_cast<const char*>(out), sb_stemmer_length(stemmer_));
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

QStringList SearchIndex::queryStems(const QString& query) {
  QStringList stems;
  for (const WordSpan& w : WordsOf(query)) {
    const QString stem = stemmer_.stem(query.mid(w.start, w.length));
    if (!stems.contains(stem)) stems.push_back(stem);
  }
  return stems;
}

std::vector<int> SearchIndex::find(const QString& query) {
  const QStringList stems = queryStems(query);
  if (stems.isEmpty()) return {};
  std::vector<int> found;
  for (int i = 0; i < stems.size(); ++i) {
    const auto list = questionsByStem_.constFind(stems[i]);
    if (list == questionsByStem_.constEnd()) return {};
    if (i == 0) {
      found = *list;
      continue;
    }
    std::vector<int> both;
    std::set_intersection(found.begin(), found.end(), list->begin(), list->end(),
                          std::back_inserter(both));
    found.swap(both);
  }
  return found;
}

std::vector<WordSpan> SearchIndex::matches(const QString& text, const QString& query) {
  const QStringList stems = queryStems(query);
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
