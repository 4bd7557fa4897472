#pragma once
// The HTML view of pages of the content tree.

#include <QTextBrowser>

class TCppWebBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TCppWebBrowser(QWidget* parent = nullptr);

  void Navigate(const QString& path);
  void GoBack();
  void GoForward();
};
