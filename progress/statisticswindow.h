#pragma once
// The window "Моя статистика — <name>": one learner's tickets, topics,
// exams and readiness, as the statistics queries computed them.

#include "progress/statistics.h"
#include "progress/ticketmarks.h"
#include "widgets/textscale.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;
class QProgressBar;
class QTableView;
class QVBoxLayout;
class QChartView;

inline const QString kStatisticsTitle = QStringLiteral("Моя статистика");

namespace progress {

class StatisticsWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  StatisticsWindow(const QString& learnerName, const progress::LearnerStatistics& statistics,
                   QWidget* parent = nullptr);

  // Follows "Вид → Увеличить/Уменьшить на один пункт"; invokable, as the
  // window lives in a module the program only loads.
  Q_INVOKABLE void setViewFontSize(int points);
  // A panel of another part of the program, under the readiness; the
  // window takes it.
  Q_INVOKABLE void addPanel(QWidget* panel);

  // --- for the tests ---
  QLabel* ticketCell(int ticket) const { return tickets_.at(static_cast<size_t>(ticket - 1)); }
  const std::vector<QProgressBar*>& topicBars() const { return topicBars_; }
  QTableView* examTable() const { return examTable_; }
  QChartView* examChart() const { return examChart_; }
  QLabel* bankReadiness() const { return bankReadiness_; }
  QLabel* examReadiness() const { return examReadiness_; }
  QLabel* passChance() const { return passChance_; }
  const std::vector<QLabel*>& passHints() const { return passHints_; }
  const std::vector<QLabel*>& taskLines() const { return tasks_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildReadiness(const progress::Readiness& readiness, std::optional<double> passChance,
                          const QStringList& hints);
  QWidget* buildTickets(const std::vector<progress::TicketState>& states);
  QWidget* buildTopics(const std::vector<progress::TopicShare>& topics);
  QWidget* buildExams(const std::vector<progress::ExamRecord>& exams);
  void applyTextScale();
  void refitText();
  // Row height and column widths from the font, never from every row.
  void sizeExamTable();
  // The rows to the page's width: the tickets, and the captions beside
  // a control.
  void fitRows();
  // As many tickets a row as the page's width holds, eight at most.
  void reflowTickets();

  TextScale textScale_;
  QVBoxLayout* column_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QGridLayout* ticketGrid_ = nullptr;
  int ticketsPerRow_ = 0;
  std::vector<QLabel*> tickets_;
  std::vector<QProgressBar*> topicBars_;
  QTableView* examTable_ = nullptr;
  QChartView* examChart_ = nullptr;
  QLabel* bankReadiness_ = nullptr;
  QLabel* examReadiness_ = nullptr;
  QLabel* passChance_ = nullptr;
  std::vector<QLabel*> passHints_;
  std::vector<QLabel*> tasks_;
  std::vector<QPointer<QLabel>> besideLabels_;
};

}  // namespace progress
