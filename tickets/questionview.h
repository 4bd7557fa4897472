#pragma once
// One question of the "Билеты ПДД" window: its picture (scaled to the
// width, at most twice its size and 40 % of the window's height), the
// text, one full-width button per answer named "1. <answer>", and after
// an answer the feedback and the explanation, whose citations of the rules
// open the cited point in a panel beside the question. The drills and the exam
// each show their questions in one.

#include "tickets/ticketbank.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class TextScale;
class AnswerButton;
class RulesPanel;

namespace rules {
class RulesIndex;
}

namespace tickets_view {

// Colours of the marks, with black text: all well above 4.5:1.
inline const QString kRightTint = QStringLiteral("#c6efce");
inline const QString kWrongTint = QStringLiteral("#ffc7ce");
inline const QString kAnsweredTint = QStringLiteral("#d9e1f2");
// Borders beside the tints, so a mark does not rest on colour alone.
inline const QString kRightEdge = QStringLiteral("#1b5e20");
inline const QString kWrongEdge = QStringLiteral("#b71c1c");

// A style sheet's colours for a tint with black text.
QString Tinted(const QString& tint);
// Marks take their look from a style sheet set once (on the widget or its
// strip) whose rules select by a property, as QLabel[mark="right"]: a new
// mark restyles just that widget, and only when it changed, instead of
// parsing a sheet again and re-polishing the widget's children.
void SetMark(QWidget* widget, const char* property, const QVariant& value);

}  // namespace tickets_view

class QuestionView : public QWidget {
  Q_OBJECT
 public:
  QuestionView(TextScale& textScale, QWidget* parent);

  // Shows the question; with `reveal` the right answer, the one chosen
  // (0 for none) and the explanation as well.
  void showQuestion(const tickets::TicketQuestion& question, int chosen, bool reveal);
  // Scales the picture again for a window this high.
  void scalePicture(int windowHeight);
  // The focus to the question's text, never to an answer.
  void focusQuestion();

  QLabel* questionLabel() const { return text_; }
  QLabel* pictureLabel() const { return picture_; }
  QLabel* pictureNote() const { return pictureNote_; }
  QLabel* feedbackLabel() const { return feedback_; }
  QLabel* explanationLabel() const { return explanation_; }
  std::vector<QPushButton*> answerButtons() const;
  QScrollArea* scrollArea() const { return scroll_; }
  // Beside the question once a cited point was opened; null before.
  RulesPanel* rulesPanel() const { return rulesPanel_; }
  // Opens the point or section a citation key names in the rules panel.
  void showRule(const QString& key);

 signals:
  void answerChosen(int choice);

 protected:
  // The picture follows the width the layout gives, also on a page shown
  // for the first time.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showPicture(const tickets::TicketQuestion& question);
  void showScaled(const QImage& image);
  void showFeedback(const tickets::TicketQuestion& question, int chosen, bool reveal);

  QScrollArea* scroll_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* pictureNote_ = nullptr;
  QByteArray pictureBytes_;
  QLabel* text_ = nullptr;
  std::vector<AnswerButton*> answers_;
  QLabel* feedback_ = nullptr;
  QLabel* explanation_ = nullptr;
  RulesPanel* rulesPanel_ = nullptr;
  // Read at the first explanation shown, then kept while the view lives.
  std::shared_ptr<const rules::RulesIndex> rulesIndex_;
  int windowHeight_ = 760;
};
