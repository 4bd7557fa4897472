#pragma once
// Where each section and point of the rules stands in the tree's rules
// pages ("\FILE\PDD\pdd001.html", ...): a page holds its points as anchors
// named by their keys (rules/citations.h), <a name="p8.1"></a> in front of
// the point's text. A section is the page that names it by an anchor
// "s8", or else the first page that holds one of its points. The pages are
// read as the reader reads them (its encoding rule, its page limits), up
// to the first missing number. Pure: no widgets.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace rules {

struct RulePoint {
  QString key;     // "p8.1", "s8", "op11", "f7.3"
  QString number;  // "8.1", "8", "11", "7.3": as a learner reads it
  int page = 0;    // from 1
  QString text;    // plain text from its anchor to the next one
};

// "Пункт 8.1 ПДД", "Раздел 10 ПДД", "Пункт 11 Основных положений",
// "Пункт 7.3 Перечня неисправностей".
QString CaptionOf(const RulePoint& point);

class RulesIndex {
 public:
  // The pages' HTML texts, page 1 first.
  static RulesIndex FromPages(const QStringList& pages);
  // The rules pages of the tree at `root`.
  static RulesIndex Scan(const QString& root);

  // The point or section a key names; for "p9.1(1)" without a point of its
  // own, the point 9.1. Null when the pages have none.
  const RulePoint* find(const QString& key) const;
  const std::vector<RulePoint>& points() const { return points_; }
  const QStringList& titles() const { return titles_; }  // per page
  // The page file of a page number, relative to ProgramDir.
  static QString PageFile(int page);
  // One Russian message per page that could not be read, naming the file.
  const QStringList& errors() const { return errors_; }

 private:
  void addPage(int page, const QString& html);

  std::vector<RulePoint> points_;  // in page order, sections included
  QHash<QString, int> byKey_;      // the first place of a key
  QStringList titles_;
  QStringList errors_;
};

// A page's text as a learner reads it: tags dropped, entities read, blanks
// run together.
QString PlainText(QStringView html);

// How many citations of some texts lead to a point the index holds.
struct CitationTally {
  int resolved = 0;
  int unresolved = 0;
  QStringList unknown;  // the points cited that the index lacks, each once, as cited
};
CitationTally TallyCitations(const QStringList& texts, const RulesIndex& index);

// The index of the tree at `root`, scanned again only when a rules page
// changed (its name, size or modification time).
std::shared_ptr<const RulesIndex> SharedRulesIndex(const QString& root);

}  // namespace rules
