/*
 * Searches the rules by handing the points' texts to a SearchIndex and turning the positions it
 * answers back into points.
 */
#include "learning/rulessearch.h"

namespace learning {
namespace {

// The pointers reach into the index's own points, so they hold only while the index lives;
// RulesSearch shares its ownership for that.
std::vector<const rules::RulePoint*> PointsOf(const rules::RulesIndex& index) {
  std::vector<const rules::RulePoint*> points;
  for (const rules::RulePoint& point : index.points())
    if (!point.key.startsWith(QLatin1Char('s'))) points.push_back(&point);
  return points;
}

QStringList TextsOf(const std::vector<const rules::RulePoint*>& points) {
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(points.size()));
  for (const rules::RulePoint* point : points) texts << point->text;
  return texts;
}

}  // namespace

// Relies on the members' order of declaration: points_ reads index_, and words_ reads points_.
RulesSearch::RulesSearch(std::shared_ptr<const rules::RulesIndex> index)
    : index_(std::move(index)), points_(PointsOf(*index_)), words_(TextsOf(points_)) {}

std::vector<RulesHit> RulesSearch::find(const QString& query) {
  std::vector<RulesHit> hits;
  // The texts were listed in the order of points_, so a position found in words_ is also one in
  // points_.
  for (int i : words_.find(query)) {
    const rules::RulePoint& point = *points_[static_cast<size_t>(i)];
    hits.push_back({point.key, rules::CaptionOf(point),
                    HighlightedHtml(point.text, words_.matches(point.text, query))});
  }
  return hits;
}

}  // namespace learning
