#pragma once
// The points of the rules an explanation cites: "п. 8.1", "Пункт 8.11 ПДД",
// "пп. 13.3 и 13.9", "пункты 8.1–8.3", "раздел 10", "пункт 11 Основных
// положений", "пункт 7.3 Перечня неисправностей". Each number of a list is
// a citation of its own, so each can be a link; a range is one citation of
// every point from its first to its last. Numbers that name a law, an
// article or a regulation ("п. 2 Федерального закона") are no citation.
// Pure: no widgets, no files.

#include <QString>
#include <QStringList>

#include <vector>

namespace rules {

// Keys name what a citation points at, and the anchors of the rules pages
// carry the same names: "p8.1" a point of the rules, "s10" a section,
// "op11" a point of the Основные положения, "f7.3" a point of the list of
// faults.
QString PointKey(const QString& number);
QString SectionKey(int section);
QString BasicsKey(const QString& number);
QString FaultKey(const QString& number);

struct Citation {
  int start = 0;     // in the text
  int length = 0;    // the number, or the whole range
  QStringList keys;  // the first one is where a link leads; a range holds all of it
};

// In text order, none overlapping.
std::vector<Citation> FindCitations(const QString& text);

// The points from `first` to `last` of one section ("8.1", "8.3" gives
// 8.1, 8.2, 8.3); only `first` and `last` when they differ in anything but
// the last part or the range runs backwards or is longer than 50.
QStringList PointRange(const QString& first, const QString& last);

}  // namespace rules
