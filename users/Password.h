#pragma once
// The two-step log-in dialog. Each step is its own instance: the number
// step stores the typed user number, the check step shows the name under
// that number and tests the password.

#include "platform/notices.h"
#include "users/recordfileio.h"
#include "users/userfileslock.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace users {
class LearnersLookUp;
}

// A number of one or two decimal digits at the start of `text`: the first
// character must be a digit, a second digit makes it 10 * first + second;
// whatever follows is ignored. Nothing when the text does not begin with a
// digit.
std::optional<int> ReadTwoDigitNumber(const QString& text);

class TPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  // `records` reads and writes the number file and clears the record.
  explicit TPasswordDlg(users::RecordFileIO& records, QWidget* parent = nullptr);

  void PrepareNumberStep(platform::OwnerWnd handle);
  void PrepareCheckStep(platform::OwnerWnd handle);

  void FormActivate();
  void OKBtnClick();
  void CancelBtnClick();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Password = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QComboBox* ComboBox1 = nullptr;

  bool FCheckStep = false;
  int FUserNumber = 0;

  // The lock of the user files from the number step's write to the check
  // step's reads, so that the check step reads back the number this log-in
  // stored, not one another program stored in between: the number step
  // keeps it once the number is stored, the main window hands it on, the
  // check step lets it go once it has read.
  std::optional<users::UserFilesLock> TakeUserFilesLock() { return std::exchange(FLock, {}); }
  void HoldUserFilesLock(std::optional<users::UserFilesLock> lock) { FLock = std::move(lock); }

  // Esc (through QDialog) and a close through the window frame end here:
  // both count as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetStepSize();
  // Label1 and Label2 show their whole text across the dialog.
  void SetLabel1(const QString& text);
  void FitLabel2();
  void PlaceButtons();
  void LoadNames();
  void Finish(int message);
  // The number step's write and outcome, once the number may log in.
  void AcceptTypedNumber(const QString& typed);
  // With a classroom server, a number this PC's names list lacks is looked
  // up on the server first (the dialog busy meanwhile); true when it is.
  bool LookUpOnServer(const QString& typed);
  void LookedUp(int number, const QString& typed);
  bool Busy() const { return FLookUp != nullptr; }

  users::RecordFileIO& FRecords;
  platform::OwnerWnd FOwnerWnd = nullptr;
  std::optional<users::UserFilesLock> FLock;
  // Set once the outcome has been sent: nothing further is sent, whatever
  // closes the dialog afterwards.
  bool FFinished = false;
  users::LearnersLookUp* FLookUp = nullptr;
};
