// The document reader on a small content tree: chapter lists, leafing,
// history, the enabled buttons after each step, kind switching, the closing
// notice and the guarded click at the pointer.

#include "reading/PDD.h"

#include "platform/notices.h"
#include "reading/CppWebBrowser.h"
#include "tests/support/contentfixture.h"
#include "widgets/speedbutton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::ContentTree;

struct NoticeRecorder : platform::NoticeTarget {
  void receiveNotice(int message) override { notices.push_back(message); }
  std::vector<int> notices;
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reader = new TFormPdd();
    reader->show();
  }
  void TearDown() override {
    delete reader.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void WritePage(const QString& relative, const QString& title, const QString& body = "текст") {
    tree.writeLines(relative, {"<html>", "<head>", "<title>" + title + "</title>", "</head>",
                               "<body>" + body + "</body>", "</html>"});
  }
  void WriteRules(int count) {
    for (int k = 1; k <= count; ++k)
      WritePage(QString::asprintf("FILE/PDD/pdd%03d.html", k), QStringLiteral("Раздел %1").arg(k));
  }
  QString RulesPage(int k) const {
    return tree.path(QString::asprintf("FILE/PDD/pdd%03d.html", k));
  }
  QString Shown() const { return reader->CppWebBrowser1->LoadedPath(); }
  QStringList Entries() const {
    QStringList entries;
    for (int i = 0; i < reader->ComboBox1->count(); ++i) entries << reader->ComboBox1->itemText(i);
    return entries;
  }
  // The enabled buttons as a string of their numbers, "56" for 5 and 6.
  std::string EnabledButtons() const {
    std::string enabled;
    SpeedButton* buttons[] = {reader->SpeedButton1, reader->SpeedButton2, reader->SpeedButton3,
                              reader->SpeedButton4, reader->SpeedButton5, reader->SpeedButton6};
    for (int i = 0; i < 6; ++i)
      if (buttons[i]->isEnabled()) enabled += char('1' + i);
    return enabled;
  }

  ContentTree tree;
  NoticeRecorder owner;
  QPointer<TFormPdd> reader;
};

struct KindCase {
  int kind;
  const char* folder;  // as written in the tree, letter case differing on purpose
  const char* stem;
  const char* caption;
  const char* prompt;
};

const KindCase kKinds[] = {
    {dkRules, "FILE/PDD", "pdd", "Правила дорожного движения",
     "Выберите интересующий Вас раздел ПДД"},
    {dkSigns, "FILE/trafficsigns", "TS", "Приложение 1 к ПДД. Дорожные знаки",
     "Выберите интересующую Вас группу знаков"},
    {dkMarkings, "FILE/Marking", "mrk", "Приложение 2 к ПДД. Дорожная разметка",
     "Выберите интересующую Вас разметку"},
    {dkFaults, "FILE/DISREPAIR", "dsr",
     "Перечень неисправностей и условий запрещающих эксплуатацию ТС",
     "Выберите интересующую Вас группу неисправностей"},
    {dkRecords, "FILE/Records", "rec", "Различные документы, связанные с эксплуатацией ТС",
     "Выберите интересующий Вас документ"},
};

TEST_F(ReaderTest, EachKindShowsItsCaptionPromptChaptersAndFirstPage) {
  for (const KindCase& c : kKinds) {
    for (int k = 1; k <= 3; ++k)
      WritePage(QString::asprintf("%s/%s%03d.html", c.folder, c.stem, k),
                QStringLiteral("%1 %2").arg(c.stem).arg(k));
  }
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.kind);
    reader->ShowKind(&owner, c.kind);
    EXPECT_EQ(reader->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(reader->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(reader->ComboBox1->placeholderText(), QString::fromUtf8(c.prompt));
    const QString stem = QString::fromLatin1(c.stem);
    EXPECT_EQ(Entries(), QStringList({stem + " 1", stem + " 2", stem + " 3"}));
    EXPECT_EQ(reader->FKind, c.kind);
    EXPECT_EQ(reader->FPageCount, 3);
    EXPECT_EQ(reader->FPage, 1);
    EXPECT_EQ(Shown(), tree.path(QString::asprintf("%s/%s001.html", c.folder, c.stem)));
    EXPECT_EQ(EnabledButtons(), "56");
  }
}

TEST_F(ReaderTest, ButtonsCarryTheirTagsAndTwoPartHints) {
  EXPECT_EQ(reader->SpeedButton1->Tag, 1);
  EXPECT_EQ(reader->SpeedButton5->Tag, 5);
  EXPECT_EQ(reader->SpeedButton6->Tag, 0);
  EXPECT_EQ(reader->SpeedButton1->shortHint(), QStringLiteral("К первому  листу"));
  EXPECT_EQ(reader->SpeedButton1->longHint(),
            QStringLiteral("Переход к первому листу просматриваемых документов"));
  EXPECT_EQ(reader->SpeedButton2->longHint(), QStringLiteral("Преедыдущая страница(шаг назад)"));
  EXPECT_EQ(reader->SpeedButton3->shortHint(), QStringLiteral("Вперед"));
  EXPECT_EQ(reader->SpeedButton4->shortHint(), QStringLiteral("Листать назад"));
  EXPECT_EQ(reader->SpeedButton5->longHint(), QStringLiteral("Листать книгу вперед"));
  EXPECT_EQ(reader->SpeedButton6->shortHint(), QStringLiteral("Закрыть"));
  EXPECT_EQ(reader->SpeedButton6->longHint(), QStringLiteral("Завершить работу"));
}

TEST_F(ReaderTest, LeafingWrapsAroundAtBothEnds) {
  WriteRules(3);
  reader->ShowKind(&owner, dkRules);
  reader->SpeedButton4->click();  // still disabled: nothing happens
  EXPECT_EQ(reader->FPage, 1);
  reader->SpeedButton5->click();
  EXPECT_EQ(EnabledButtons(), "123456");
  EXPECT_EQ(Shown(), RulesPage(2));
  reader->SpeedButton5->click();
  reader->SpeedButton5->click();  // past the last page: the first
  EXPECT_EQ(reader->FPage, 1);
  EXPECT_EQ(Shown(), RulesPage(1));
  reader->SpeedButton4->click();  // back from the first page: the last
  EXPECT_EQ(reader->FPage, 3);
  EXPECT_EQ(Shown(), RulesPage(3));
  reader->SpeedButton4->click();
  EXPECT_EQ(Shown(), RulesPage(2));
  reader->SpeedButton1->click();
  EXPECT_EQ(reader->FPage, 1);
  EXPECT_EQ(Shown(), RulesPage(1));
}

TEST_F(ReaderTest, HistoryButtonsWalkTheViewsSteps) {
  WriteRules(3);
  reader->ShowKind(&owner, dkRules);
  reader->SpeedButton5->click();
  reader->SpeedButton5->click();
  ASSERT_EQ(Shown(), RulesPage(3));
  reader->SpeedButton3->click();  // at the end: nothing
  EXPECT_EQ(Shown(), RulesPage(3));
  reader->SpeedButton2->click();
  EXPECT_EQ(Shown(), RulesPage(2));
  EXPECT_EQ(reader->FPage, 3);  // history steps do not move the page number
  reader->SpeedButton2->click();
  reader->SpeedButton2->click();  // at the start: nothing
  EXPECT_EQ(Shown(), RulesPage(1));
  reader->SpeedButton3->click();
  EXPECT_EQ(Shown(), RulesPage(2));
  EXPECT_EQ(EnabledButtons(), "123456");
}

TEST_F(ReaderTest, ChoosingAnEntryShowsThePageOfThatPosition) {
  WriteRules(2);
  tree.writeLines("FILE/PDD/pdd003.html", {"<html><body>без заголовка</body></html>"});
  WritePage("FILE/PDD/pdd004.html", QStringLiteral("Раздел 4"));
  reader->ShowKind(&owner, dkRules);
  EXPECT_EQ(reader->FPageCount, 4);
  // The untitled page adds no entry, so the fourth page's entry is the third.
  EXPECT_EQ(Entries(), QStringList({"Раздел 1", "Раздел 2", "Раздел 4"}));
  reader->ComboBox1->setCurrentIndex(2);
  reader->ComboBox1Change(2);
  EXPECT_EQ(reader->FPage, 3);
  EXPECT_EQ(Shown(), RulesPage(3));
  EXPECT_EQ(EnabledButtons(), "123456");
}

TEST_F(ReaderTest, GapInTheNumbersEndsTheCollection) {
  WriteRules(2);
  WritePage("FILE/PDD/pdd004.html", QStringLiteral("Раздел 4"));
  reader->ShowKind(&owner, dkRules);
  EXPECT_EQ(reader->FPageCount, 2);
  EXPECT_EQ(Entries(), QStringList({"Раздел 1", "Раздел 2"}));
  for (int i = 0; i < 5; ++i) {
    reader->SpeedButton5->click();
    EXPECT_NE(Shown(), RulesPage(4));
  }
  reader->SpeedButton4->click();
  reader->SpeedButton4->click();
  EXPECT_EQ(Shown(), RulesPage(2));
}

TEST_F(ReaderTest, KindWithoutFirstPageShowsNothingAndOnlyCloses) {
  WriteRules(2);
  WritePage("FILE/Marking/mrk002.html", QStringLiteral("Вторая"));
  reader->ShowKind(&owner, dkRules);
  reader->SpeedButton5->click();
  ASSERT_EQ(EnabledButtons(), "123456");
  reader->ShowKind(&owner, dkMarkings);
  EXPECT_EQ(reader->FPageCount, 0);
  EXPECT_EQ(reader->ComboBox1->count(), 0);
  EXPECT_EQ(reader->ComboBox1->placeholderText(),
            QStringLiteral("Выберите интересующую Вас разметку"));
  EXPECT_EQ(EnabledButtons(), "6");
  // The page of the previous kind does not stay on show.
  EXPECT_EQ(reader->CppWebBrowser1->toPlainText(), "");
  EXPECT_EQ(reader->CppWebBrowser1->HistoryLength(), 2);
}

TEST_F(ReaderTest, KindWithOnePage) {
  WriteRules(1);
  reader->ShowKind(&owner, dkRules);
  reader->SpeedButton5->click();
  EXPECT_EQ(reader->FPage, 1);
  EXPECT_EQ(Shown(), RulesPage(1));
  EXPECT_EQ(EnabledButtons(), "56");
  reader->ComboBox1Change(0);
  EXPECT_EQ(Shown(), RulesPage(1));
  EXPECT_EQ(EnabledButtons(), "56");
}

TEST_F(ReaderTest, SwitchingKindsOnTheOpenReader) {
  WriteRules(3);
  WritePage("FILE/TrafficSigns/ts001.html", QStringLiteral("Предупреждающие знаки"));
  WritePage("FILE/TrafficSigns/ts002.html", QStringLiteral("Знаки приоритета"));
  reader->ShowKind(&owner, dkRules);
  reader->ComboBox1Change(2);
  ASSERT_EQ(EnabledButtons(), "123456");
  reader->ShowKind(&owner, dkSigns);
  EXPECT_EQ(reader->windowTitle(), QStringLiteral("Приложение 1 к ПДД. Дорожные знаки"));
  EXPECT_EQ(Entries(), QStringList({"Предупреждающие знаки", "Знаки приоритета"}));
  EXPECT_EQ(reader->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(reader->FPageCount, 2);
  EXPECT_EQ(reader->FPage, 1);
  EXPECT_EQ(Shown(), tree.path("FILE/TrafficSigns/ts001.html"));
  EXPECT_EQ(EnabledButtons(), "56");
  // The history spans both kinds.
  reader->SpeedButton5->click();
  reader->SpeedButton2->click();
  reader->SpeedButton2->click();
  EXPECT_EQ(Shown(), RulesPage(3));
}

TEST_F(ReaderTest, BadPagesGiveTheirEntriesByTheRuleOrAMessage) {
  // The closing tag on a later line: the whole line is the entry.
  tree.writeLines("FILE/Records/rec001.html",
                  {"<html><head>", "<title>Правила перевозки", "</title>"});
  // Another encoding, declared.
  tree.writeBytes("FILE/Records/rec002.html",
                  QStringLiteral("<meta charset=\"utf-8\"><title>Документ ТС</title>").toUtf8());
  // A page that cannot be read.
  ASSERT_TRUE(QDir().mkpath(tree.path("FILE/Records/rec003.html")));
  WritePage("FILE/Records/rec004.html", QStringLiteral("Страховка"));
  reader->ShowKind(&owner, dkRecords);
  EXPECT_EQ(reader->FPageCount, 4);
  EXPECT_EQ(Entries(), QStringList({"<title>Правила перевозки", "Документ ТС", "Страховка"}));
  ASSERT_EQ(tree.platform().boxes.size(), 1u);
  EXPECT_TRUE(tree.platform().boxes[0].text.contains("rec003.html"))
      << tree.platform().boxes[0].text.toStdString();
  EXPECT_EQ(Shown(), tree.path("FILE/Records/rec001.html"));
  reader->SpeedButton5->click();
  reader->SpeedButton5->click();
  EXPECT_TRUE(reader->CppWebBrowser1->toPlainText().contains("rec003.html"));
  reader->SpeedButton5->click();
  EXPECT_EQ(Shown(), tree.path("FILE/Records/rec004.html"));
}

// Pixels of a picture in bright yellow (the box's text colour) and in pure
// yellow as a background, which only a highlighted entry has.
int YellowPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 220 && c.green() > 220 && c.blue() < 60) ++count;
    }
  return count;
}

TEST_F(ReaderTest, ChapterBoxShowsItsPromptInYellowAndHighlightsTheEntryUnderTheKeys) {
  WriteRules(2);
  reader->ShowKind(&owner, dkRules);
  ASSERT_EQ(reader->ComboBox1->currentIndex(), -1);
  // The prompt is drawn in the box's own yellow, not a dimmed placeholder.
  EXPECT_GT(YellowPixels(reader->ComboBox1->grab().toImage()), 300);

  reader->ComboBox1->showPopup();
  QAbstractItemView* list = reader->ComboBox1->view();
  const QRect second = list->visualRect(reader->ComboBox1->model()->index(1, 0));
  ASSERT_FALSE(second.isEmpty());
  const int unmarked = YellowPixels(list->grab(second).toImage());
  list->selectionModel()->setCurrentIndex(reader->ComboBox1->model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect);
  // The entry taken by Enter stands out: most of its row turns yellow.
  EXPECT_GT(YellowPixels(list->grab(second).toImage()),
            unmarked + second.width() * second.height() / 2);
  reader->ComboBox1->hidePopup();
}

int LeftmostYellowColumn(const QImage& image) {
  for (int x = 0; x < image.width(); ++x)
    if (YellowPixels(image.copy(x, 0, 1, image.height())) > 0) return x;
  return -1;
}

TEST_F(ReaderTest, DroppedListShowsItsLongestEntryWhole) {
  // Titles of the sample signs collection; the fourth is wider than the box
  // at the main window's default width.
  const char* titles[] = {"Группа 1. Предупреждающие знаки",
                          "Группа 4 и 5. Предписывающие знаки и знаки особых предписаний",
                          "Группа 6 и 7. Информационные знаки и знаки сервиса"};
  for (int k = 1; k <= 3; ++k)
    WritePage(QString::asprintf("FILE/TrafficSigns/TS%03d.html", k),
              QString::fromUtf8(titles[k - 1]));
  reader->ShowKind(&owner, dkSigns);
  reader->showNormal();
  reader->resize(740, 400);
  QCoreApplication::processEvents();
  const QSize closed = reader->ComboBox1->size();

  reader->ComboBox1->showPopup();
  QAbstractItemView* list = reader->ComboBox1->view();
  const int room = list->viewport()->width();
  for (int i = 0; i < reader->ComboBox1->count(); ++i) {
    const QModelIndex entry = reader->ComboBox1->model()->index(i, 0);
    const QString text = entry.data().toString();
    // The text starts where its first yellow shows and runs its full advance.
    const int start =
        LeftmostYellowColumn(list->viewport()->grab(list->visualRect(entry)).toImage());
    ASSERT_GE(start, 0) << text.toStdString();
    EXPECT_LE(start + reader->ComboBox1->fontMetrics().horizontalAdvance(text), room)
        << text.toStdString();
  }
  reader->ComboBox1->hidePopup();
  EXPECT_EQ(reader->ComboBox1->size(), closed);
}

TEST_F(ReaderTest, ToolbarKeepsTheButtonsAtTheRightEdge) {
  reader->showNormal();
  reader->resize(700, 400);
  QCoreApplication::processEvents();
  const int W = reader->Notebook1->width();
  ASSERT_GT(W, 200);
  const int w = reader->SpeedButton1->width();
  EXPECT_EQ(w, 26);
  EXPECT_EQ(reader->SpeedButton1->x(), W - 6 * w);
  EXPECT_EQ(reader->SpeedButton4->x(), W - 3 * w);
  EXPECT_EQ(reader->SpeedButton6->x(), W - w);
  EXPECT_EQ(reader->ComboBox1->width(), W - 6 * w - 2);
  reader->resize(926, 502);
  QCoreApplication::processEvents();
  EXPECT_EQ(reader->SpeedButton6->x(), reader->Notebook1->width() - w);
  EXPECT_EQ(reader->ComboBox1->width(), reader->Notebook1->width() - 6 * w - 2);
}

TEST_F(ReaderTest, ClickAtCursorActsOnlyOnItsOwnPageView) {
  WriteRules(2);
  reader->ShowKind(&owner, dkRules);
  QPushButton elsewhere;
  int clicks = 0;
  QObject::connect(&elsewhere, &QPushButton::clicked, [&] { ++clicks; });
  tree.platform().widgetUnderCursor = &elsewhere;
  EXPECT_FALSE(reader->ClickAtCursor());
  // The reader's own close button under the pointer is not worked either.
  tree.platform().widgetUnderCursor = reader->SpeedButton6;
  EXPECT_FALSE(reader->ClickAtCursor());
  reader->ComboBox1Change(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(reader.isNull());
  EXPECT_TRUE(owner.notices.empty());
  tree.platform().widgetUnderCursor = nullptr;
  EXPECT_FALSE(reader->ClickAtCursor());
  tree.platform().widgetUnderCursor = reader->CppWebBrowser1->viewport();
  EXPECT_TRUE(reader->ClickAtCursor());
  tree.platform().widgetUnderCursor = reader->CppWebBrowser1;
  EXPECT_TRUE(reader->ClickAtCursor());
}

TEST_F(ReaderTest, ShownPagesTakeTheKeyboardFocus) {
  WriteRules(2);
  QApplication::setActiveWindow(reader);
  reader->ComboBox1->setFocus();
  reader->ShowKind(&owner, dkRules);
  EXPECT_EQ(QApplication::focusWidget(), reader->CppWebBrowser1);
  reader->ComboBox1->setFocus();
  reader->ComboBox1Change(1);
  EXPECT_EQ(QApplication::focusWidget(), reader->CppWebBrowser1);
}

TEST_F(ReaderTest, EveryWayOfClosingSendsTheNoticeOnceAndFreesTheReader) {
  WriteRules(1);
  reader->ShowKind(&owner, dkRules);
  reader->SpeedButton6->click();
  EXPECT_EQ(owner.notices, std::vector<int>({platform::UM_DOCCLOSED}));
  reader->CloseReader();  // already closing: no second notice
  EXPECT_EQ(owner.notices.size(), 1u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(reader.isNull());

  for (int way = 0; way < 2; ++way) {
    NoticeRecorder other;
    QPointer<TFormPdd> second = new TFormPdd();
    second->show();
    second->ShowKind(&other, dkRules);
    if (way == 0)
      second->CloseReader();
    else
      second->close();  // the close box of the frame
    EXPECT_EQ(other.notices, std::vector<int>({platform::UM_DOCCLOSED}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
  }
}

}  // namespace
