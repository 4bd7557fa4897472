#include "reading/CppWebBrowser.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "reading/pagecache.h"
#include "reading/pagelimits.h"
#include "reading/pagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextDocument>
#include <QUrl>

namespace {

QString ForwardSlashes(QString path) {
  path.replace('\\', '/');
  return path;
}

// The root of the content tree with "/" separators and no trailing one.
QString TreeRoot() {
  QString root = ForwardSlashes(ProgramDir());
  while (root.size() > 1 && root.endsWith('/')) root.chop(1);
  return root;
}

bool IsInside(const QString& path, const QString& root) {
  return !root.isEmpty() && (path == root || path.startsWith(root + '/'));
}

// A path given to Navigate: under ProgramDir its relative part is matched
// without regard to letter case; any other path is taken as it stands.
QString ResolvePagePath(const QString& given) {
  const QString path = ForwardSlashes(given);
  const QString root = TreeRoot();
  if (!IsInside(path, root)) return path;
  try {
    return platform::ResolveContentPath(root, path.mid(root.size()));
  } catch (const platform::ContentError&) {
    return {};  // ".." in a page path: not a page of the tree
  }
}

// Every page set on the view is laid out anew at the viewport's width; a
// long page set while the vertical bar is hidden makes it appear, which
// narrows the viewport and lays the whole page out a second time. Holding
// the bar shown while a page goes in lays a long page out once; a short
// one, cheap to lay out, is laid out again when the bar goes.
class HoldVerticalBar {
 public:
  explicit HoldVerticalBar(QAbstractScrollArea* view)
      : FView(view), FPolicy(view->verticalScrollBarPolicy()) {
    if (FPolicy == Qt::ScrollBarAsNeeded) FView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  ~HoldVerticalBar() { FView->setVerticalScrollBarPolicy(FPolicy); }
  HoldVerticalBar(const HoldVerticalBar&) = delete;
  HoldVerticalBar& operator=(const HoldVerticalBar&) = delete;

 private:
  QAbstractScrollArea* FView;
  Qt::ScrollBarPolicy FPolicy;
};

}  // namespace

TCppWebBrowser::TCppWebBrowser(QWidget* parent) : QTextBrowser(parent) {
  // Links are followed here, through our own history and path rules.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &TCppWebBrowser::FollowLink);
}

// The kept documents go before the view: it lets go of the one on show.
TCppWebBrowser::~TCppWebBrowser() { LeaveKeptPage(); }

void TCppWebBrowser::KeepShownPages() {
  if (FKeptPages) return;
  // The page on show and the two before it: enough for back and forward.
  FKeptPages = std::make_unique<reading::KeptPages>(this, 3);
  FPictures = reading::ReaderPictures();
  FScratch = new QTextDocument(this);
}

QString TCppWebBrowser::CurrentPath() const {
  return FStep >= 0 ? FHistory[FStep].path : QString();
}

void TCppWebBrowser::Navigate(const QString& path) { AddStep(path, {}); }

void TCppWebBrowser::GoBack() {
  if (!CanGoBack()) return;
  --FStep;
  ShowStep();
}

void TCppWebBrowser::GoForward() {
  if (!CanGoForward()) return;
  ++FStep;
  ShowStep();
}

void TCppWebBrowser::AddStep(const QString& path, const QString& fragment) {
  FHistory.resize(FStep + 1);
  FHistory.push_back({path, fragment});
  FStep = static_cast<int>(FHistory.size()) - 1;
  ShowStep();
}

void TCppWebBrowser::ShowStep() {
  const Step& step = FHistory[FStep];
  const QString path = ResolvePagePath(step.path);
  LeaveKeptPage();
  // A fresh document: nothing of the previous page, its pictures included,
  // is kept in the document's cache.
  document()->clear();
  FLoadedPath.clear();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists()) return;
  const platform::ContentFile file = platform::ReadContentFile(path, reading::kMaxPageBytes);
  using Status = platform::ContentFile::Status;
  if (file.status == Status::Missing) return;
  if (file.status != Status::Read && file.status != Status::TooLarge) {
    setPlainText(
        QStringLiteral("Не удается открыть страницу %1").arg(QDir::toNativeSeparators(path)));
    return;
  }
  FLoadedPath = info.absoluteFilePath();
  const QByteArray& bytes = file.bytes;
  // A page Qt cannot lay out in reasonable time would freeze the window.
  const QString html = reading::DecodePage(bytes);
  if (const auto breach = reading::MeasurePage(file.size, html)) {
    setPlainText(reading::RefusedPageText(QDir::toNativeSeparators(path), *breach));
    return;
  }
  ShowPage(bytes, html);
  if (!step.fragment.isEmpty()) scrollToAnchor(step.fragment);
}

void TCppWebBrowser::ShowPage(const QByteArray& bytes, const QString& html) {
  if (!FKeptPages) {
    setHtml(reading::RepairStyleBlocks(html));
    return;
  }
  QTextDocument* page = FKeptPages->find(FLoadedPath, bytes);
  const bool built = page != nullptr;
  if (!page) page = FKeptPages->add(FLoadedPath, bytes, document());
  // Set only when it differs: every change lays the whole page out again.
  if (page->defaultFont() != font()) page->setDefaultFont(font());
  {
    // Laid out once, at the width it keeps (see HoldVerticalBar).
    const HoldVerticalBar held(this);
    setDocument(page);
    // Built while shown, so the page is laid out at the view's width.
    if (!built) page->setHtml(reading::RepairStyleBlocks(html));
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void TCppWebBrowser::LeaveKeptPage() {
  if (!FKeptPages || !FKeptPages->contains(document())) return;
  if (FScratch->defaultFont() != font()) FScratch->setDefaultFont(font());
  setDocument(FScratch);
}

QString TCppWebBrowser::ResolveReference(const QUrl& reference) const {
  if (FLoadedPath.isEmpty()) return {};
  QString target;
  if (reference.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
    target = reference.toLocalFile();
  } else if (reference.scheme().isEmpty()) {
    target = reference.path(QUrl::FullyDecoded);
  } else {
    return {};  // http, mailto, a drive letter: not a file of the tree
  }
  target = ForwardSlashes(target);
  if (target.isEmpty()) return {};
  const QString pageFolder = QFileInfo(FLoadedPath).absolutePath();
  const QString full = QDir::cleanPath(target.startsWith('/') ? target : pageFolder + '/' + target);
  // The tree is ProgramDir; a page shown from elsewhere may reach only what
  // lies under its own folder.
  QString root = TreeRoot();
  if (!IsInside(FLoadedPath, root)) root = pageFolder;
  if (!IsInside(full, root)) return {};
  try {
    return platform::ResolveContentPath(root, full.mid(root.size()));
  } catch (const platform::ContentError&) {
    return {};
  }
}

QVariant TCppWebBrowser::loadResource(int type, const QUrl& name) {
  // Pictures written into the page itself.
  if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) return {};
  // Anything refused or missing answers with something, never with
  // nothing: given nothing, the document would look for the file on its
  // own. A picture answers with a picture that is not null, since Qt loads
  // the file by name itself after a null one, from outside the tree too.
  const bool picture = type == QTextDocument::ImageResource;
  const QVariant refused = picture ? QVariant(reading::RefusedPicture()) : QVariant(QByteArray());
  const QString path = ResolveReference(name);
  if (path.isEmpty()) return refused;
  if (picture) {
    if (FKeptPages) FKeptPages->notePicture(document(), path);
    const QPixmap shown = FKeptPages ? FPictures->picture(path)
                                     : QPixmap::fromImage(platform::ReadContentPicture(path));
    return shown.isNull() ? refused : QVariant(shown);
  }
  const platform::ContentFile file = platform::ReadContentFile(path);
  if (!file.read()) return refused;
  if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
    return reading::DecodePage(file.bytes);
  return file.bytes;
}

void TCppWebBrowser::FollowLink(const QUrl& link) {
  if (link.scheme().isEmpty() && link.path().isEmpty()) {
    // "#name" within the page shown: a step to the same page.
    if (FStep >= 0) AddStep(FHistory[FStep].path, link.fragment(QUrl::FullyDecoded));
    return;
  }
  const QString target = ResolveReference(link);
  if (target.isEmpty()) return;
  AddStep(target, link.fragment(QUrl::FullyDecoded));
}
