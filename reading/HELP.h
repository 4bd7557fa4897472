#pragma once
// The help window: the help page of the content tree in an HTML view.

#include <QDialog>

class TAboutBox1 : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox1(QWidget* parent = nullptr);
};
