#pragma once
// "Лист ученика": one learner's sheet on A4 pages, for a file (PDF) or a
// printer. Name, period, figures, every exam attempt with its reason, and
// the questions still wrong, each with its picture, the learner's answer,
// the right one and the explanation. Every line wraps inside the page
// (a word longer than a line is broken), pictures are scaled down with
// their aspect ratio kept, and each page carries its number. The PDF is
// PDF/A-1b, fonts embedded, so that every viewer shows the same. No
// widgets: Qt's text layout and paint devices only.

#include "desk/deskstore.h"
#include "desk/homework.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace desk {

struct SheetQuestion {
  int ticket = 0;
  int number = 0;
  QString text;
  QImage picture;  // null: the question has none, or it could not be read
  QString chosen;  // the learner's last answer; empty when not known
  QString right;
  QString explanation;
};

struct Sheet {
  QString name;
  int number = 0;
  QString group;
  Period period;
  QDateTime made;  // local time
  int questionsSeen = 0;
  int answered = 0;
  int right = 0;
  int examsTaken = 0;
  int examsPassed = 0;
  std::optional<double> passChance;
  int reviewsDue = 0;
  std::vector<TaskProgress> tasks;
  std::vector<ExamAttempt> attempts;
  std::vector<SheetQuestion> wrong;
};

// "Лист ученика — Иванов Иван.pdf": a file name the name cannot spoil.
QString SheetFileName(const Sheet& sheet);

// Lays the sheet out on the device's pages (A4 is set where the device
// lets its page be set) and paints them; the number of pages.
int PaintSheet(QPagedPaintDevice& device, const Sheet& sheet);

// Writes the PDF; throws platform::ContentError naming the file.
void WriteSheetPdf(const Sheet& sheet, const QString& path);

}  // namespace desk
