#pragma once
// The splash: fills the main window with the background picture while no
// other child window is open. The animated "\Designe\fon.gif" is preferred,
// the still "\Designe\fon.jpg" is the fallback; without either the window
// stays empty. It frees itself when closed and tells the main window so
// (UM_SPLASHCLOSED).

#include "platform/notices.h"

#include <QMdiSubWindow>

class QLabel;
class TRxGIFAnimator;

// Whether the animated picture moves ("Отключить анимацию заставки"), as the
// menu says when the splash is created.
enum class SplashMotion { Animated, Still };

class TZastavka : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TZastavka(SplashMotion motion = SplashMotion::Animated, QWidget* parent = nullptr);

  void SetOwnerWnd(platform::OwnerWnd handle) { FOwnerWnd = handle; }
  void CloseSplash();

  // The animated picture and the still picture; both fill the window, one
  // of them is shown.
  TRxGIFAnimator* RxGIFAnimator1 = nullptr;
  QLabel* Image1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  bool ShowAnimation(const QString& path);
  bool ShowStill(const QString& path);

  SplashMotion FMotion;
  platform::OwnerWnd FOwnerWnd = nullptr;
  bool FClosingNoticeSent = false;
};
