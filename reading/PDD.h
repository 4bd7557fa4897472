#pragma once
// The document reader: one collection of numbered HTML pages, a chapter box
// of their titles and six buttons to leaf through them.

#include "platform/notices.h"
#include "reading/dockind.h"

#include <QMdiSubWindow>

class TFormPdd : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TFormPdd(QWidget* parent = nullptr);

  void ShowKind(platform::OwnerWnd handle, int kind);
  void CloseReader();

  int FKind = 0;
  int FPage = 0;
  int FPageCount = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  platform::OwnerWnd FOwnerWnd = nullptr;
};
