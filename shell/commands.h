#pragma once
// The commands of the main window, one row each: its menu item, its button
// on the button bar, its handler and the groups the command hub enables and
// disables together. Adding a command is a row here plus its handler.

#include <QKeyCombination>

#include <span>

class QAction;
class TRalver;

namespace commands {

// Where a row's menu item goes; the menus appear in the order of their
// first row.
enum class Menu { None, File, Tools, Bar, Tickets, View, Window, Help };

// Commands the hub switches together.
enum Group : unsigned {
  // Usable once a learner has logged in: the documents, the drills, the
  // competition, the exam and the report.
  gContent = 1u << 0,
  // The five documents; the one on show is off.
  gDocuments = 1u << 1,
  // The six drills.
  gDrills = 1u << 2,
  // Only while a learner is logged in, whatever the other groups say: the
  // commands of "Билеты" show and record the learner's own progress.
  gSession = 1u << 3,
};

// A button of the button bar; number 0 is no button.
struct Button {
  int number = 0;
  int left = 0;
  int width = 26;
  const char* hint = "";  // "short|long"
};

using Handler = void (TRalver::*)();

struct Command {
  QAction* TRalver::*item = nullptr;  // none for a button of its own
  Menu menu = Menu::None;
  const char* caption = "";
  bool checkable = false;
  bool separatorBefore = false;
  QKeyCombination shortcut{};
  const char* statusTip = "";  // the menu item's line in the status bar
  Button button{};
  Handler handler = nullptr;  // none for a heading of a menu
  unsigned groups = 0;
  int docKind = 0;  // the document a row of gDocuments shows
};

// Every row, menu items in menu order.
std::span<const Command> Table();
// The row of `rows` whose handler is `handler`.
const Command& Of(std::span<const Command> rows, Handler handler);
// The same in Table().
const Command& Of(Handler handler);

}  // namespace commands
