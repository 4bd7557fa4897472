#pragma once
// The registration dialog of a new learner: the typed full name goes into
// the names list under the next free user number, and the learner is told
// his number and password.

#include "platform/notices.h"
#include "users/recordfileio.h"
#include "users/registration.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace users {
class ServerRegistration;
}

class TRegist : public QDialog {
  Q_OBJECT
 public:
  // `records` writes the number and the record of the new learner.
  explicit TRegist(users::RecordFileIO& records, QWidget* parent = nullptr);

  void SetOwnerWnd(platform::OwnerWnd handle) { FOwnerWnd = handle; }

  void FormActivate();
  // Shared by the form and its three controls: the release of Esc cancels.
  void FormKeyUp(int key);
  void OKBtnClick();
  void CancelBtnClick();

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  // "обновляется…" while the classroom server's answer is awaited (the
  // buttons are disabled then); hidden otherwise.
  QLabel* BusyLabel = nullptr;

  int FUserNumber = 0;
  // The name registered under FUserNumber, as typed.
  QString FUserName;

  // Esc (through QDialog) and a close through the window frame end here:
  // both count as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A registration of the typed name; a names list that cannot be read or
  // written throws ContentError.
  void RegisterTypedName();
  // With a classroom server: the same, the server's steps on a thread of
  // their own; the dialog ends once they have.
  void RegisterThroughServer();
  void ShowOutcome(const users::Registered& registered);
  bool Busy() const { return FServerRegistration != nullptr; }
  void SendCancelledOnce();
  void LoadListPart(const QStringList& names);

  users::RecordFileIO& FRecords;
  platform::OwnerWnd FOwnerWnd = nullptr;
  // Set once the dialog has told the main window its outcome (or has ended
  // without one): nothing further is sent, whatever closes it afterwards.
  bool FFinished = false;
  users::ServerRegistration* FServerRegistration = nullptr;
};
