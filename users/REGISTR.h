#pragma once
// The registration dialog of a new learner.

#include "platform/notices.h"

#include <QDialog>

class TRegist : public QDialog {
  Q_OBJECT
 public:
  explicit TRegist(QWidget* parent = nullptr);

  void SetOwnerWnd(platform::OwnerWnd handle) { FOwnerWnd = handle; }

  int FUserNumber = 0;

 private:
  platform::OwnerWnd FOwnerWnd = nullptr;
};
