#pragma once
// The official question bank, lists/tickets.json (UTF-8 JSON, format in
// docs/TICKETS.md): tickets of twenty numbered questions, each with 2 to 5
// answers, its topics and an explanation. Pure: no widgets.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tickets {

inline const QString kTicketsFile = QStringLiteral("lists/tickets.json");
inline constexpr int kTicketCount = 40;
inline constexpr int kQuestionsPerTicket = 20;
inline constexpr int kMinAnswers = 2;
inline constexpr int kMaxAnswers = 5;
// What no real bank comes near (a category of the data set has 800
// questions, no text of 1 000 characters, at most 2 topics on a question);
// a file beyond them is refused before it costs time or memory.
inline constexpr qint64 kMaxBankBytes = 32 * 1024 * 1024;
inline constexpr int kMaxQuestions = 10000;
inline constexpr int kMaxTextLength = 10000;  // a text, an answer, an explanation
inline constexpr int kMaxTopics = 20;

struct TicketQuestion {
  QString id;
  int ticket = 0;  // 1..40
  int number = 0;  // 1..20, its place in the ticket
  QStringList topics;
  QString text;
  QString picture;  // relative to the tree, "/" separated; empty for none
  QStringList answers;
  int right = 0;  // 1-based
  QString explanation;
  // The same question may stand in several tickets under different ids:
  // text, answers and picture decide whether two entries ask the same (one
  // text with another picture is another question). Kept as a digest of
  // them, not a second copy of every text.
  QString sameness;
};

class TicketBank {
 public:
  QString category;
  std::vector<TicketQuestion> questions;

  // Index into questions; -1 when there is no such id.
  int indexOf(const QString& id) const { return byId_.value(id, -1); }
  // Questions of one ticket in the order of their numbers.
  std::vector<int> ticketQuestions(int ticket) const;
  // The question of a ticket at a number; -1 when the ticket lacks it.
  int at(int ticket, int number) const { return byPlace_.value(place(ticket, number), -1); }
  // True when the ticket holds every number 1..20.
  bool isFull(int ticket) const;
  std::vector<int> fullTickets() const;
  // Every topic with its question count, in alphabetical order.
  std::vector<std::pair<QString, int>> topics() const;
  std::vector<int> topicQuestions(const QString& topic) const;

  // Rebuilds the look-ups after questions changed.
  void index();

 private:
  static int place(int ticket, int number) { return ticket * 100 + number; }
  QHash<QString, int> byId_;
  QHash<int, int> byPlace_;
};

struct ParsedBank {
  TicketBank bank;  // the sound entries
  // "question N (id X): what is wrong", one a problem; a problem of the
  // whole file names no entry.
  QStringList problems;
};

// Reads the bank text, checking every entry; never throws.
ParsedBank ParseTicketBank(const QByteArray& json);

// Reads and parses the bank file at `path`: a file that is no regular
// file, cannot be opened or is over kMaxBankBytes (judged by its size,
// before it is read) is one problem of the whole file.
ParsedBank ReadTicketBankFile(const QString& path);

// Reads lists/tickets.json of the tree at `root`. Throws
// platform::ContentError naming the file and the first bad entry.
TicketBank LoadTicketBank(const QString& root);

// The bank as the file holds it (the shape ParseTicketBank reads).
QByteArray TicketBankJson(const TicketBank& bank);

// True when a picture path stays inside the tree: relative, no "..".
bool IsInsideTree(const QString& picture);

}  // namespace tickets
