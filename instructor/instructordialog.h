#pragma once
// The instructor's password, asked before the report: "Задайте пароль
// преподавателя" the first time (the password typed twice) while the tree
// keeps it, "Пароль преподавателя" afterwards and always when the system
// does. The dialog only shows what InstructorCheck decides; it stays open
// after a refused entry, so the wait after wrong entries is met inside it.

#include "classroom/serversettings.h"
#include "instructor/instructorcheck.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace instructor {
class InstructorConnection;
enum class ServerVerdict;
}  // namespace instructor

inline const QString kSetInstructorTitle = QStringLiteral("Задайте пароль преподавателя");
inline const QString kAskInstructorTitle = QStringLiteral("Пароль преподавателя");

namespace instructor {

class InstructorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit InstructorDialog(instructor::InstructorCheck& check, QWidget* parent = nullptr);
  // On a classroom installation (`server` configured) the server checks
  // the password, and there is none to set here. The check's connection
  // is `connection`'s, which keeps it open once he is let in; without one
  // the dialog's own, gone with it.
  InstructorDialog(instructor::InstructorCheck& check, const classroom::ServerSettings& server,
                   QWidget* parent = nullptr,
                   instructor::InstructorConnection* connection = nullptr);

  // OK: checks what is typed; accepts once the instructor is let in.
  void OKBtnClick();

  bool settingPassword() const { return setting_; }
  QLineEdit* Password = nullptr;
  QLineEdit* Repeat = nullptr;  // only when setting the password
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  void refuse(const QString& text);
  // A checked password's outcome: the wait, the refusal or the report.
  void settle(instructor::InstructorCheck::Outcome outcome, const QDateTime& now);
  void askServer();
  void serverAnswered(instructor::ServerVerdict verdict, const QString& reason);

  instructor::InstructorCheck& check_;
  bool setting_ = false;
  classroom::ServerSettings server_;
  instructor::InstructorConnection* serverCheck_ = nullptr;
};

}  // namespace instructor

// Lets the instructor in for the rest of the session: at once when he was
// let in already, else through the dialog (via the platform). A system file
// that cannot be used is said in a box and lets nobody in. True when he is
// in. On a classroom installation `connection` keeps the server's
// connection of the check.
bool AdmitInstructor(instructor::InstructorCheck& check, QWidget* owner = nullptr,
                     instructor::InstructorConnection* connection = nullptr);

// The box that says where a password kept by the tree is, that whoever may
// write the tree can reset it, and the command that puts it out of reach.
QString TreeKeepsPasswordText(const instructor::InstructorCheck& check);
// Shows that box over `owner` while the tree keeps the password; nothing
// when the system keeps it. True when it was shown.
bool TellWhereThePasswordIsKept(const instructor::InstructorCheck& check, QWidget* owner,
                                const QString& caption);
