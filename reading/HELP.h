#pragma once
// The help window: the help page of the content tree ("\Designe\help.html")
// in an HTML view.

#include <QDialog>

class QFrame;
class QPushButton;
class TCppWebBrowser;

class TAboutBox1 : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox1(QWidget* parent = nullptr);

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  TCppWebBrowser* CppWebBrowser1 = nullptr;
  QPushButton* OKButton = nullptr;
};
