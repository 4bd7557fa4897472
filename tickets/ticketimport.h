#pragma once
// Builds lists/tickets.json of a content tree from the tickets of the open
// exam data set (questions/<category>/tickets/*.json): every question of
// every ticket, whatever its number of answers, with its topics and its
// explanation. Question pictures keep their full colour: JPEG, or PNG where
// they are transparent, in FILE/tickets/. Pure: no widgets.

#include <QString>
#include <QStringList>

namespace tickets {

class DatasetPictures;
class ShowablePictures;

inline const QString kTicketPictureFolder = QStringLiteral("FILE/tickets");

struct TicketImport {
  int tickets = 0;
  int questions = 0;
  int pictures = 0;
  int skipped = 0;    // entries no program could ask (no answer, not one right answer)
  QStringList notes;  // one line for each skipped entry or unreadable picture
};

// What an import of the same data set lends the ticket import, so that the
// data set's pictures are indexed and decoded once. Null: its own.
struct TicketImportShare {
  const DatasetPictures* pictures = nullptr;
  ShowablePictures* showable = nullptr;
  int threads = 0;  // for the pictures; 0: one for each core
};

// `category` names the folder (A_B, C_D); the bank's category reads "A,B".
// Throws platform::ContentError when the category has no tickets or the
// tree cannot be written.
TicketImport ImportTickets(const QString& dataset, const QString& category, const QString& target,
                           const TicketImportShare& share = {});

}  // namespace tickets
