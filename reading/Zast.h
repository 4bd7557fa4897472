#pragma once
// The splash: fills the main window with the background picture while no
// other child window is open.

#include "platform/notices.h"

#include <QMdiSubWindow>

class TRxGIFAnimator;
class QLabel;

class TZastavka : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TZastavka(QWidget* parent = nullptr);

  void SetOwnerWnd(platform::OwnerWnd handle) { FOwnerWnd = handle; }
  void CloseSplash();

  TRxGIFAnimator* RxGIFAnimator1 = nullptr;
  TRxGIFAnimator* Image1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();

  platform::OwnerWnd FOwnerWnd = nullptr;
};
