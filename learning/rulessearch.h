#pragma once
// Finding points of the rules by their words, by the question search's
// rules (letter case, "ё" as "е", Russian stems): the points holding every
// word of a query, in the order of the rules, with the words marked. The
// sections' headings are no results of their own. Pure: no widgets.

#include "learning/searchindex.h"
#include "rules/rulesindex.h"

#include <memory>
#include <vector>

namespace learning {

struct RulesHit {
  QString key;      // "p8.1", ...
  QString caption;  // "Пункт 8.1 ПДД"
  QString html;     // the point's text, escaped, the words found in bold
};

class RulesSearch {
 public:
  explicit RulesSearch(std::shared_ptr<const rules::RulesIndex> index);
  std::vector<RulesHit> find(const QString& query);

 private:
  std::shared_ptr<const rules::RulesIndex> index_;
  std::vector<const rules::RulePoint*> points_;
  SearchIndex words_;
};

}  // namespace learning
