#pragma once
// The HTML view of the content tree's pages, on QTextBrowser. Navigate reads
// the file anew on every call, so a page rewritten just before is shown with
// its current contents.

#include <QTextBrowser>

class TCppWebBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TCppWebBrowser(QWidget* parent = nullptr);

  // Shows the HTML file at a full local path; a missing file shows an empty
  // view.
  void Navigate(const QString& path);
  void GoBack();
  void GoForward();

  // The path last navigated to.
  QString CurrentPath() const { return FCurrentPath; }

 private:
  QString FCurrentPath;
};
