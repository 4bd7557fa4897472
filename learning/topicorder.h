#pragma once
// The bank's topics in the order of the rules' sections (Общие положения,
// Общие обязанности водителей, …, then the signs, the markings, the
// admission of vehicles and the topics beyond the rules), each with the
// learner's coverage. Pure: no widgets.

#include "tickets/ticketbank.h"

#include <QString>

#include <vector>

namespace learning {

// The place of a topic among the rules' sections; topics not in the rules
// come after all of them.
int RulesOrderOf(const QString& topic);

// The bank's topics with their question counts, in the rules' order (topics
// of the same place alphabetically).
std::vector<std::pair<QString, int>> TopicsInRulesOrder(const tickets::TicketBank& bank);

struct TopicCoverage {
  int answered = 0;  // questions of the topic answered at least once
  int total = 0;
  int right = 0;  // of those, the latest answer right
};

// "отвечено 12 из 31, верно 9"
QString CoverageText(const TopicCoverage& coverage);

}  // namespace learning
