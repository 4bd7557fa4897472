#pragma once
// The HTML view of the content tree's pages, on QTextBrowser (no browser
// engine). Navigate reads the file anew on every call, so a page rewritten
// just before is shown with its current contents. The view keeps its own
// back/forward history: every Navigate and every followed link is a step.
// Pages, pictures and links are looked up without regard to letter case;
// nothing outside the content tree (ProgramDir) is read.

#include <QTextBrowser>

#include <memory>
#include <vector>

namespace reading {
class KeptPages;
class PictureCache;
}  // namespace reading

class TCppWebBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TCppWebBrowser(QWidget* parent = nullptr);
  ~TCppWebBrowser() override;

  // For a view whose pages are shown again (the reader): keeps the last
  // pages shown and shares the reader's picture cache. Off by default, so a
  // view of pages rewritten before every showing keeps nothing of them.
  void KeepShownPages();

  // Shows the HTML file at a full local path (ProgramDir followed by a
  // relative path with either separator). A missing file shows an empty
  // view; a file that exists but cannot be read shows a line naming it.
  void Navigate(const QString& path);
  // One step back or forward in the history; nothing at its ends.
  void GoBack();
  void GoForward();
  bool CanGoBack() const { return FStep > 0; }
  bool CanGoForward() const { return FStep + 1 < static_cast<int>(FHistory.size()); }
  int HistoryLength() const { return static_cast<int>(FHistory.size()); }

  // The path of the step shown: as given to Navigate, or the file a
  // followed link led to.
  QString CurrentPath() const;
  // The file actually read for the step shown (letter case resolved);
  // empty when it is missing.
  QString LoadedPath() const { return FLoadedPath; }

  // Alt+Left / Alt+Right and the mouse's back and forward buttons walk our
  // history too.
  void backward() override { GoBack(); }
  void forward() override { GoForward(); }

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  struct Step {
    QString path;
    QString fragment;
  };

  void AddStep(const QString& path, const QString& fragment);
  void ShowStep();
  // The page's bytes key the kept pages; its decoded text is what is shown.
  void ShowPage(const QByteArray& bytes, const QString& html);
  void LeaveKeptPage();
  void FollowLink(const QUrl& link);
  // The full path a reference inside the shown page stands for, or empty
  // when it leaves the content tree or is not a local file.
  QString ResolveReference(const QUrl& reference) const;

  std::vector<Step> FHistory;
  int FStep = -1;
  QString FLoadedPath;
  std::unique_ptr<reading::KeptPages> FKeptPages;
  // The decoded pictures shared with the other views that keep pages.
  std::shared_ptr<reading::PictureCache> FPictures;
  // The document shown while no kept page is: messages and empty views.
  QTextDocument* FScratch = nullptr;
};
