#pragma once
// The document reader: one collection of numbered HTML pages, a chapter box
// of their titles and six buttons to leaf through them. The main window
// keeps at most one and sets it up for a kind with ShowKind; the reader
// frees itself when closed and tells the main window so (UM_DOCCLOSED).

#include "platform/notices.h"
#include "reading/dockind.h"

#include <QMdiSubWindow>

class QComboBox;
class QStackedWidget;
class SpeedButton;
class TCppWebBrowser;

class TFormPdd : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TFormPdd(QWidget* parent = nullptr);

  // Sets the reader up for a kind: caption, prompt, chapter list, page 1.
  void ShowKind(platform::OwnerWnd handle, int kind);
  // Closes the reader as its close button does.
  void CloseReader();

  // The buttons with Tag 1..5 (all but the close button).
  void EnableNavButtons(bool on);
  void BuildChapterList();
  void ShowPage();
  void ComboBox1Change(int index);
  void ArrangeToolbar();
  // Hands the page view the activation a click on it would give, when the
  // pointer is over the page view itself; returns whether it did.
  bool ClickAtCursor();

  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void FormResize() { ArrangeToolbar(); }

  QStackedWidget* Notebook1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  SpeedButton* SpeedButton1 = nullptr;
  SpeedButton* SpeedButton2 = nullptr;
  SpeedButton* SpeedButton3 = nullptr;
  SpeedButton* SpeedButton4 = nullptr;
  SpeedButton* SpeedButton5 = nullptr;
  SpeedButton* SpeedButton6 = nullptr;
  TCppWebBrowser* CppWebBrowser1 = nullptr;

  int FKind = 0;
  int FPage = 0;
  int FPageCount = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SpeedButton* MakeButton(QWidget* page, int number, int tag, const QString& hint);

  platform::OwnerWnd FOwnerWnd = nullptr;
  bool FClosingNoticeSent = false;
};
