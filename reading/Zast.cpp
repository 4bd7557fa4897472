#include "reading/Zast.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "platform/errorhandler.h"
#include "platform/rxgifanimator.h"
#include "widgets/glyphs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSet>

namespace {

// A broken background picture is reported once per run, not every time the
// splash comes back.
void ReportOnce(const QString& path, const QString& message) {
  static QSet<QString> reported;
  if (reported.contains(path)) return;
  reported.insert(path);
  platform::ReportError(message);
}

}  // namespace

TZastavka::TZastavka(SplashMotion motion, QWidget* parent)
    : QMdiSubWindow(parent), FMotion(motion) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Заставка"));
  setWindowIcon(WindowIcon());
  resize(544, 375);

  auto* client = new QWidget(this);
  auto* cell = new QGridLayout(client);
  cell->setContentsMargins(0, 0, 0, 0);
  RxGIFAnimator1 = new TRxGIFAnimator(client);
  RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
  Image1 = new QLabel(client);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  // Both fill the window; a picture never makes the window grow.
  for (QLabel* picture : {static_cast<QLabel*>(RxGIFAnimator1), Image1}) {
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture->setMinimumSize(0, 0);
    cell->addWidget(picture, 0, 0);
  }
  setWidget(client);
  FormCreate();
}

void TZastavka::FormCreate() {
  // Qt reads GIF (and JPEG, through libjpeg) with its own image plugins;
  // there is no picture format to register.
  const QString gif = platform::ContentPath(QStringLiteral("\\Designe\\fon.gif"));
  if (QFileInfo(gif).isFile() && ShowAnimation(gif)) return;
  const QString jpg = platform::ContentPath(QStringLiteral("\\Designe\\fon.jpg"));
  if (QFileInfo(jpg).isFile()) ShowStill(jpg);
}

bool TZastavka::ShowAnimation(const QString& path) {
  Image1->hide();
  RxGIFAnimator1->show();
  try {
    RxGIFAnimator1->LoadFromFile(path);
  } catch (const platform::ContentError& error) {
    ReportOnce(path, error.message());
    RxGIFAnimator1->Clear();
    return false;
  }
  RxGIFAnimator1->SetStretch(true);
  RxGIFAnimator1->SetAnimate(FMotion == SplashMotion::Animated);
  return true;
}

bool TZastavka::ShowStill(const QString& path) {
  RxGIFAnimator1->hide();
  Image1->show();
  QString error;
  const QImage picture = platform::ReadContentPicture(path, &error);
  if (picture.isNull()) {
    ReportOnce(path, error);
    return false;
  }
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setScaledContents(true);
  return true;
}

void TZastavka::CloseSplash() { close(); }

void TZastavka::closeEvent(QCloseEvent* event) {
  if (!FClosingNoticeSent) {
    FClosingNoticeSent = true;
    platform::SendNotice(FOwnerWnd, platform::UM_SPLASHCLOSED);
  }
  QMdiSubWindow::closeEvent(event);
}
