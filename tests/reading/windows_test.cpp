// The about box, the help window, the splash and the main window's handling
// of the reader and the splash.

#include "platform/contentpaths.h"
#include "platform/gifwriter.h"
#include "platform/notices.h"
#include "platform/rxgifanimator.h"
#include "reading/ABOUT.h"
#include "reading/CppWebBrowser.h"
#include "reading/HELP.h"
#include "reading/PDD.h"
#include "reading/Zast.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"
#include "widgets/speedbutton.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testing_support::ContentTree;

struct NoticeRecorder : platform::NoticeTarget {
  void receiveNotice(int message) override { notices.push_back(message); }
  std::vector<int> notices;
};

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QImage Frame(const QColor& color) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

void WriteAnimatedBackground(ContentTree& tree) {
  QDir().mkpath(tree.path("Designe"));
  ASSERT_TRUE(platform::WriteAnimatedGif(tree.path("Designe/fon.gif"),
                                         {Frame(Qt::red), Frame(Qt::green), Frame(Qt::blue)}, 10));
}

void WriteStillBackground(ContentTree& tree) {
  QDir().mkpath(tree.path("Designe"));
  ASSERT_TRUE(Frame(Qt::darkCyan).save(tree.path("Designe/fon.jpg"), "JPG"));
}

TEST(AboutBoxTest, IsAsDesigned) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.size(), QSize(519, 156));
  EXPECT_EQ(box.Panel1->geometry(), QRect(6, 8, 507, 105));
  EXPECT_EQ(box.ProductName->text(), QStringLiteral("Zorban-дорознай"));
  EXPECT_EQ(box.ProductName->font().pixelSize(), 16);
  EXPECT_EQ(box.Version->text(), QStringLiteral("  Версия     1.6"));
  EXPECT_EQ(
      box.StaticText2->text(),
      QStringLiteral(
          "(В 6й версии все о знаках ,  разметке, допуске ТС, медицине, соревнование и экзамен)"));
  EXPECT_EQ(box.StaticText2->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_EQ(box.OKButton->geometry(), QRect(231, 120, 77, 27));
  EXPECT_TRUE(box.OKButton->isDefault());
  box.OKButton->click();
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

// A desktop without Arial puts another font in its place, often a wider
// one: the texts are still shown whole in their fixed places.
TEST(AboutBoxTest, ItsTextsFitWhateverFontStandsInForArial) {
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Mono"));
  {
    TAboutBox box;
    for (const QLabel* label : {box.ProductName, box.Version, box.StaticText2}) {
      SCOPED_TRACE(label->objectName().toStdString());
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
      EXPECT_GE(label->font().pixelSize(), 8);
    }
  }
  QFont::removeSubstitutions(QStringLiteral("Arial"));
}

TEST(HelpWindowTest, ShowsTheHelpPageOfTheTree) {
  ContentTree tree;
  tree.writeLines("designe/HELP.html",
                  {QStringLiteral("<html><body>Как работать с программой</body></html>")});
  TAboutBox1 help;
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Помощь"));
  EXPECT_EQ(help.size(), QSize(792, 514));
  EXPECT_EQ(help.CppWebBrowser1->CurrentPath(), ProgramDir() + "\\Designe\\help.html");
  EXPECT_EQ(help.CppWebBrowser1->toPlainText().trimmed(),
            QStringLiteral("Как работать с программой"));
  EXPECT_EQ(help.Panel2->palette().color(QPalette::Window), QColor(255, 128, 128));
  EXPECT_EQ(help.OKButton->geometry(), QRect(352, 485, 75, 25));
  EXPECT_TRUE(help.OKButton->isDefault());
}

TEST(HelpWindowTest, MissingHelpPageGivesAnEmptyView) {
  ContentTree tree;
  TAboutBox1 help;
  EXPECT_EQ(help.CppWebBrowser1->toPlainText(), "");
  EXPECT_TRUE(tree.platform().boxes.empty());
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::ClearSettings(); }
  // The splash as the main window makes it.
  TZastavka* Make(SplashMotion motion = SplashMotion::Animated) {
    auto* splash = new TZastavka(motion);
    splash->SetOwnerWnd(&owner);
    splash->show();
    return splash;
  }
  ContentTree tree;
  NoticeRecorder owner;
};

TEST_F(SplashTest, AnimatedPictureIsPreferredAndAnimatesUnlessSwitchedOff) {
  WriteAnimatedBackground(tree);
  WriteStillBackground(tree);
  {
    std::unique_ptr<TZastavka> splash(Make());
    EXPECT_FALSE(splash->RxGIFAnimator1->isHidden());
    EXPECT_TRUE(splash->Image1->isHidden());
    EXPECT_EQ(QDir::fromNativeSeparators(splash->RxGIFAnimator1->FileName()),
              tree.path("Designe/fon.gif"));
    EXPECT_TRUE(splash->RxGIFAnimator1->hasScaledContents());
    EXPECT_TRUE(splash->RxGIFAnimator1->IsAnimating());
  }
  {
    std::unique_ptr<TZastavka> splash(Make(SplashMotion::Still));
    EXPECT_EQ(QDir::fromNativeSeparators(splash->RxGIFAnimator1->FileName()),
              tree.path("Designe/fon.gif"));
    EXPECT_FALSE(splash->RxGIFAnimator1->IsAnimating());
  }
  // The main window makes the splash as its menu says.
  for (bool switchedOff : {false, true}) {
    TRalver ralver;
    ralver.Animate1->setChecked(switchedOff);
    ralver.Timer1Timer();
    ASSERT_TRUE(ralver.SplashWindow);
    EXPECT_EQ(ralver.SplashWindow->RxGIFAnimator1->IsAnimating(), !switchedOff);
  }
}

TEST_F(SplashTest, StillPictureWhenThereIsNoAnimation) {
  WriteStillBackground(tree);
  std::unique_ptr<TZastavka> splash(Make());
  EXPECT_TRUE(splash->RxGIFAnimator1->isHidden());
  EXPECT_FALSE(splash->Image1->isHidden());
  EXPECT_EQ(splash->Image1->pixmap().size(), QSize(32, 24));
  EXPECT_TRUE(splash->Image1->hasScaledContents());
  splash->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(splash->Image1->size(), splash->widget()->size());
}

TEST_F(SplashTest, EmptyWithoutPictures) {
  std::unique_ptr<TZastavka> splash(Make());
  EXPECT_TRUE(splash->RxGIFAnimator1->IsEmpty());
  EXPECT_TRUE(splash->Image1->pixmap().isNull());
  EXPECT_TRUE(tree.platform().boxes.empty());
}

TEST_F(SplashTest, BrokenAnimationIsNamedOnceAndTheStillPictureShown) {
  tree.writeBytes("Designe/fon.gif", "GIF89a broken");
  WriteStillBackground(tree);
  std::unique_ptr<TZastavka> splash(Make());
  ASSERT_EQ(tree.platform().boxes.size(), 1u);
  EXPECT_TRUE(tree.platform().boxes[0].text.contains("fon.gif"));
  EXPECT_FALSE(splash->Image1->isHidden());
  EXPECT_FALSE(splash->Image1->pixmap().isNull());
  splash.reset(Make());
  EXPECT_EQ(tree.platform().boxes.size(), 1u);
}

TEST_F(SplashTest, ClosingSendsTheNoticeOnceAndFreesIt) {
  QPointer<TZastavka> splash = Make();
  splash->CloseSplash();
  splash->close();
  EXPECT_EQ(owner.notices, std::vector<int>({platform::UM_SPLASHCLOSED}));
  FlushDeletes();
  EXPECT_TRUE(splash.isNull());
}

// The main window with a content tree holding every collection.
class HubTest : public ::testing::Test {
 protected:
  HubTest() {
    testing_support::ClearSettings();
    const char* pages[] = {"FILE/PDD/pdd%03d.html", "FILE/TrafficSigns/ts%03d.html",
                           "FILE/Marking/mrk%03d.html", "FILE/Disrepair/dsr%03d.html",
                           "FILE/Records/rec%03d.html"};
    for (const char* pattern : pages)
      for (int k = 1; k <= 2; ++k)
        tree.writeLines(QString::asprintf(pattern, k),
                        {QStringLiteral("<title>Глава %1</title>").arg(k)});
    WriteAnimatedBackground(tree);
    ralver = std::make_unique<TRalver>();
  }
  ~HubTest() override {
    ralver.reset();
    FlushDeletes();
  }

  // The enabled state of the five document commands, menu item and button
  // alike, as "+" and "-" in kind order.
  std::string DocCommands() const {
    const std::pair<QAction*, int> commands[] = {{ralver->Pdd1, 3},
                                                 {ralver->TS1, 1},
                                                 {ralver->DR1, 8},
                                                 {ralver->ETS1, 9},
                                                 {ralver->Doc1, 10}};
    std::string state;
    for (const auto& [item, button] : commands) {
      EXPECT_EQ(item->isEnabled(), ralver->SpeedButtons[button]->isEnabled());
      state += item->isEnabled() ? '+' : '-';
    }
    return state;
  }
  void OpenKind(int kind) {
    switch (kind) {
      case dkRules:
        ralver->Pdd1Click();
        break;
      case dkSigns:
        ralver->TS1Click();
        break;
      case dkMarkings:
        ralver->DR1Click();
        break;
      case dkFaults:
        ralver->ETS1Click();
        break;
      default:
        ralver->Doc1Click();
        break;
    }
  }

  ContentTree tree;
  std::unique_ptr<TRalver> ralver;
};

TEST_F(HubTest, ClosingTheReaderReenablesExactlyItsKindsCommand) {
  ASSERT_EQ(DocCommands(), "-----");
  for (int kind = dkRules; kind <= dkRecords; ++kind) {
    SCOPED_TRACE(kind);
    OpenKind(kind);
    ASSERT_TRUE(ralver->DocOpen());
    ASSERT_TRUE(ralver->DocWindow);
    EXPECT_EQ(ralver->DocWindow->FKind, kind);
    std::string expected = "+++++";
    expected[kind - 1] = '-';
    EXPECT_EQ(DocCommands(), expected);
    ralver->DocWindow->SpeedButton6->click();
    EXPECT_FALSE(ralver->DocOpen());
    EXPECT_EQ(DocCommands(), "+++++");
    FlushDeletes();
    EXPECT_TRUE(ralver->DocWindow.isNull());
  }
}

TEST_F(HubTest, ASecondDocumentCommandReusesTheReader) {
  ralver->Pdd1Click();
  QPointer<TFormPdd> reader = ralver->DocWindow;
  reader->SpeedButton5->click();
  ralver->TS1Click();
  EXPECT_EQ(ralver->DocWindow, reader);
  EXPECT_EQ(reader->FKind, dkSigns);
  EXPECT_EQ(reader->windowTitle(), QStringLiteral("Приложение 1 к ПДД. Дорожные знаки"));
  EXPECT_EQ(reader->FPage, 1);
  EXPECT_EQ(reader->CppWebBrowser1->LoadedPath(), tree.path("FILE/TrafficSigns/ts001.html"));
  EXPECT_FALSE(reader->SpeedButton1->isEnabled());
  EXPECT_EQ(DocCommands(), "+-+++");
  EXPECT_EQ(ralver->MdiArea()->subWindowList().size(), 1);
  ralver->SpeedButton15Click();
  EXPECT_FALSE(ralver->DocOpen());
  EXPECT_EQ(DocCommands(), "+++++");
}

TEST_F(HubTest, SplashComesOnceAndReturnsAfterItOrTheReaderCloses) {
  ralver->Timer1Timer();
  ASSERT_TRUE(ralver->SplashOpen());
  QPointer<TZastavka> first = ralver->SplashWindow;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->RxGIFAnimator1->IsAnimating());
  ralver->Timer1Timer();
  EXPECT_EQ(ralver->SplashWindow, first);
  EXPECT_EQ(ralver->MdiArea()->subWindowList().size(), 1);

  // Ticking the menu item stops the animation of the splash on show.
  ralver->Animate1->trigger();
  EXPECT_FALSE(first->RxGIFAnimator1->IsAnimating());
  ralver->Animate1->trigger();
  EXPECT_TRUE(first->RxGIFAnimator1->IsAnimating());

  first->close();  // through its frame
  EXPECT_FALSE(ralver->SplashOpen());
  FlushDeletes();
  ralver->Timer1Timer();
  ASSERT_TRUE(ralver->SplashOpen());
  QPointer<TZastavka> second = ralver->SplashWindow;
  EXPECT_NE(second, first);

  ralver->DR1Click();  // the reader closes the splash
  EXPECT_FALSE(ralver->SplashOpen());
  FlushDeletes();
  EXPECT_TRUE(second.isNull());
  ralver->Timer1Timer();
  EXPECT_FALSE(ralver->SplashOpen());
  ralver->DocWindow->CloseReader();
  ralver->Timer1Timer();
  EXPECT_TRUE(ralver->SplashOpen());
  EXPECT_TRUE(ralver->SplashWindow);
}

TEST_F(HubTest, ThePointerOverThePageViewActivatesTheReader) {
  ralver->Pdd1Click();
  QPointer<TFormPdd> reader = ralver->DocWindow;
  auto* other = new QMdiSubWindow();
  ralver->AddChild(other);
  other->show();
  ralver->MdiArea()->setActiveSubWindow(other);
  ASSERT_EQ(ralver->MdiArea()->currentSubWindow(), other);
  tree.platform().widgetUnderCursor = other;
  EXPECT_FALSE(reader->ClickAtCursor());
  EXPECT_EQ(ralver->MdiArea()->currentSubWindow(), other);
  tree.platform().widgetUnderCursor = reader->CppWebBrowser1->viewport();
  EXPECT_TRUE(reader->ClickAtCursor());
  EXPECT_EQ(ralver->MdiArea()->currentSubWindow(), reader);
}

TEST_F(HubTest, HelpAndAboutOpenAndClose) {
  tree.writeLines("Designe/help.html",
                  {QStringLiteral("<html><body>Помощь по программе</body></html>")});
  QString helpText;
  tree.platform().dialogs.push_back([&](QDialog& dialog) {
    auto* help = dynamic_cast<TAboutBox1*>(&dialog);
    EXPECT_NE(help, nullptr);
    if (help) helpText = help->CppWebBrowser1->toPlainText().trimmed();
    EXPECT_FALSE(ralver->SpeedButtons[6]->isEnabled());
    help->OKButton->click();
    return dialog.result();
  });
  ralver->Help2Click();
  EXPECT_EQ(helpText, QStringLiteral("Помощь по программе"));
  EXPECT_TRUE(ralver->SpeedButtons[6]->isEnabled());

  QString aboutCaption;
  tree.platform().dialogs.push_back([&](QDialog& dialog) {
    aboutCaption = dialog.windowTitle();
    EXPECT_NE(dynamic_cast<TAboutBox*>(&dialog), nullptr);
    EXPECT_FALSE(ralver->SpeedButtons[2]->isEnabled());
    return int(QDialog::Accepted);
  });
  ralver->HelpAbout1Execute();
  EXPECT_EQ(aboutCaption, "About");
  EXPECT_TRUE(ralver->SpeedButtons[2]->isEnabled());
  EXPECT_TRUE(tree.platform().dialogs.empty());
}

TEST(SampleTreeTest, EveryCollectionOpensWithATitleForEachPage) {
  testing_support::ClearSettings();
  ContentTree tree;
  tree.copySampleTree();
  TRalver ralver;
  for (int kind = dkRules; kind <= dkRecords; ++kind) {
    SCOPED_TRACE(kind);
    switch (kind) {
      case dkRules:
        ralver.Pdd1Click();
        break;
      case dkSigns:
        ralver.TS1Click();
        break;
      case dkMarkings:
        ralver.DR1Click();
        break;
      case dkFaults:
        ralver.ETS1Click();
        break;
      default:
        ralver.Doc1Click();
        break;
    }
    TFormPdd* reader = ralver.DocWindow;
    ASSERT_NE(reader, nullptr);
    EXPECT_GT(reader->FPageCount, 1);
    EXPECT_EQ(reader->ComboBox1->count(), reader->FPageCount);
    EXPECT_FALSE(reader->CppWebBrowser1->toPlainText().trimmed().isEmpty());
  }
  EXPECT_TRUE(tree.platform().boxes.empty());
  TAboutBox1 help;
  EXPECT_FALSE(help.CppWebBrowser1->toPlainText().trimmed().isEmpty());
  ralver.DocWindow->CloseReader();
  FlushDeletes();
}

}  // namespace
