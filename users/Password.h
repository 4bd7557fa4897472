#pragma once
// The two-step log-in dialog: the user number, then the password.

#include "platform/notices.h"

#include <QDialog>

class TPasswordDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPasswordDlg(QWidget* parent = nullptr);

  void PrepareNumberStep(platform::OwnerWnd handle);
  void PrepareCheckStep(platform::OwnerWnd handle);

  bool FCheckStep = false;
  int FUserNumber = 0;

 private:
  platform::OwnerWnd FOwnerWnd = nullptr;
};
