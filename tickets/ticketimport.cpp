#include "tickets/ticketimport.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "tickets/datasetpictures.h"
#include "tickets/ticketbank.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace tickets {

namespace {

int numberIn(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("(\\d+)"));
  const auto match = digits.match(text);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

struct PictureJob {
  QString source;
  QString target;   // relative to the tree, without its extension
  QString folder;   // the full path of the target's folder
  QString written;  // relative path written; empty when unreadable
  QString error{};
};

// Copies a picture the program shows as it is, keeping its bytes and its
// file's extension (the data set names its WebP pictures ".jpg"; pictures
// are read by content).
bool keep(PictureJob& job, ShowablePictures& showable) {
  const std::shared_ptr<const ShowablePictures::Picture> picture = showable.read(job.source);
  if (!picture->showable) return false;
  const QString suffix = QFileInfo(job.source).suffix().toLower();
  const QString relative = job.target + '.' + (suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
  QSaveFile file(job.folder + '/' + QFileInfo(relative).fileName());
  if (!file.open(QIODevice::WriteOnly) || file.write(picture->bytes) != picture->bytes.size() ||
      !file.commit()) {
    job.error = file.errorString();
    return true;
  }
  job.written = relative;
  return true;
}

// Writes one picture: kept as it is where the program shows it, else
// decoded and written as JPEG, PNG when it has transparency. Runs on
// several threads, so it touches nothing but its job.
void convert(PictureJob& job, ShowablePictures& showable) {
  if (keep(job, showable)) return;
  // Only a regular file of bounded size: a FIFO would block the read.
  platform::ContentFile input = platform::ReadContentFile(job.source);
  if (!input.read()) {
    job.error = input.status == platform::ContentFile::Status::TooLarge
                    ? QStringLiteral("larger than %1 bytes").arg(platform::kMaxContentFileBytes)
                    : QStringLiteral("not a readable file");
    return;
  }
  QByteArray bytes = std::move(input.bytes);
  if (IsJpegCutShort(bytes)) {
    job.error = kCutShort;
    return;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    job.error = reader.errorString();
    return;
  }
  const bool png = image.hasAlphaChannel();
  const QString relative = job.target + (png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
  QSaveFile file(job.folder + '/' + QFileInfo(relative).fileName());
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, png ? "PNG" : "JPG", png ? -1 : 90) ||
      !file.commit()) {
    job.error = file.errorString();
    return;
  }
  job.written = relative;
}

class Importer {
 public:
  Importer(const QString& dataset, const QString& category, const QString& target,
           const TicketImportShare& share)
      : dataset_(QDir(dataset).absolutePath()),
        category_(category),
        target_(target),
        share_(share) {
    if (!share_.pictures) share_.pictures = &ownPictures_.emplace(dataset_);
    if (!share_.showable) share_.showable = &ownShowable_;
  }

  TicketImport run() {
    const QString folder =
        dataset_ + QStringLiteral("/questions/") + category_ + QStringLiteral("/tickets");
    QStringList files = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    if (files.isEmpty())
      throw platform::ContentError(
          QStringLiteral("the data set has no tickets in questions/%1/tickets").arg(category_));
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return numberIn(a) < numberIn(b); });
    bank_.category = QString(category_).replace('_', ',');
    for (const QString& name : files) readTicket(folder + '/' + name, numberIn(name));
    writePictures();
    bank_.index();
    report_.questions = static_cast<int>(bank_.questions.size());
    QSet<int> tickets;
    for (const TicketQuestion& q : bank_.questions) tickets.insert(q.ticket);
    report_.tickets = static_cast<int>(tickets.size());
    writeBank();
    return report_;
  }

 private:
  void skip(const QString& where, const QString& why) {
    ++report_.skipped;
    report_.notes << QStringLiteral("%1: %2").arg(where, why);
  }

  void readTicket(const QString& path, int fileTicket) {
    const platform::ContentFile file = platform::ReadContentFile(path);
    if (!file.read()) throw platform::ContentError(QStringLiteral("cannot read %1").arg(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
    if (!document.isArray())
      throw platform::ContentError(
          QStringLiteral("%1: %2 at byte %3").arg(path, error.errorString()).arg(error.offset));
    const QJsonArray entries = document.array();
    for (int i = 0; i < entries.size(); ++i) {
      const QJsonObject entry = entries[i].toObject();
      TicketQuestion q;
      q.ticket = numberIn(entry.value(QStringLiteral("ticket_number")).toString());
      if (q.ticket == 0) q.ticket = fileTicket;
      q.number = numberIn(entry.value(QStringLiteral("title")).toString());
      if (q.number == 0) q.number = i + 1;
      const QString where =
          QStringLiteral("%1, question %2").arg(QFileInfo(path).fileName()).arg(q.number);
      q.text = entry.value(QStringLiteral("question")).toString().trimmed();
      for (const QJsonValue answer : entry.value(QStringLiteral("answers")).toArray()) {
        const QJsonObject object = answer.toObject();
        q.answers << object.value(QStringLiteral("answer_text")).toString().trimmed();
        if (object.value(QStringLiteral("is_correct")).toBool()) {
          if (q.right != 0) q.right = -1;
          if (q.right == 0) q.right = static_cast<int>(q.answers.size());
        }
      }
      if (q.answers.size() < kMinAnswers || q.answers.size() > kMaxAnswers) {
        skip(where, QStringLiteral("%1 answers").arg(q.answers.size()));
        continue;
      }
      if (q.right <= 0) {
        skip(where, QStringLiteral("not exactly one right answer"));
        continue;
      }
      if (q.ticket < 1 || q.ticket > kTicketCount || q.number < 1 ||
          q.number > kQuestionsPerTicket) {
        skip(where,
             QStringLiteral("ticket %1, number %2 outside the bank").arg(q.ticket).arg(q.number));
        continue;
      }
      if (places_.contains(q.ticket * 100 + q.number)) {
        skip(where, QStringLiteral("a second question at this place"));
        continue;
      }
      places_.insert(q.ticket * 100 + q.number);
      const QJsonValue topic = entry.value(QStringLiteral("topic"));
      if (topic.isArray())
        for (const QJsonValue t : topic.toArray()) q.topics << t.toString().trimmed();
      else if (!topic.toString().trimmed().isEmpty())
        q.topics << topic.toString().trimmed();
      q.explanation = entry.value(QStringLiteral("answer_tip")).toString().trimmed();
      // The same question stands in several tickets under one id of the
      // data set; each entry of the bank needs its own.
      q.id = entry.value(QStringLiteral("id")).toString();
      if (q.id.isEmpty()) q.id = QStringLiteral("%1-%2").arg(q.ticket).arg(q.number);
      if (ids_.contains(q.id)) q.id += QStringLiteral("-%1-%2").arg(q.ticket).arg(q.number);
      ids_.insert(q.id);
      const QString image = entry.value(QStringLiteral("image")).toString();
      const QString source = share_.pictures->file(image);
      // Kept without it, so the ticket stays whole; the note says so.
      if (source.isEmpty() && DatasetPictures::NamesPicture(image))
        report_.notes << QStringLiteral("%1, question %2: picture %3 not found")
                             .arg(QFileInfo(path).fileName())
                             .arg(q.number)
                             .arg(image.trimmed());
      if (!source.isEmpty()) {
        auto known = jobOf_.constFind(source);
        if (known == jobOf_.constEnd()) {
          known = jobOf_.insert(source, static_cast<int>(jobs_.size()));
          jobs_.push_back({source, kTicketPictureFolder + '/' + PictureCopyName(source), {}, {}});
        }
        pictureJob_.push_back(*known);
      } else {
        pictureJob_.push_back(-1);
      }
      bank_.questions.push_back(std::move(q));
    }
  }

  void writePictures() {
    const QString folder = platform::ResolveContentPath(target_, kTicketPictureFolder);
    if (!QDir().mkpath(folder))
      throw platform::ContentError(QStringLiteral("cannot create %1").arg(kTicketPictureFolder));
    for (PictureJob& job : jobs_) job.folder = folder;
    RunOnThreads(static_cast<int>(jobs_.size()), share_.threads,
                 [this](int i) { convert(jobs_[static_cast<size_t>(i)], *share_.showable); });
    for (const PictureJob& job : jobs_) {
      if (job.written.isEmpty())
        report_.notes << QStringLiteral("%1: %2 (the question is shown without it)")
                             .arg(job.source, job.error);
      else
        ++report_.pictures;
    }
    for (size_t i = 0; i < bank_.questions.size(); ++i)
      if (pictureJob_[i] >= 0)
        bank_.questions[i].picture = jobs_[static_cast<size_t>(pictureJob_[i])].written;
  }

  void writeBank() {
    const QString path = platform::ResolveContentPath(target_, kTicketsFile);
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(TicketBankJson(bank_)) < 0 || !file.commit())
      throw platform::ContentError(
          QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  }

  QString dataset_;
  QString category_;
  QString target_;
  TicketImportShare share_;
  std::optional<DatasetPictures> ownPictures_;
  ShowablePictures ownShowable_;
  TicketBank bank_;
  TicketImport report_;
  QSet<QString> ids_;
  QSet<int> places_;
  std::vector<PictureJob> jobs_;
  QHash<QString, int> jobOf_;
  std::vector<int> pictureJob_;  // per question, -1 for none
};

}  // namespace

TicketImport ImportTickets(const QString& dataset, const QString& category, const QString& target,
                           const TicketImportShare& share) {
  return Importer(dataset, category, target, share).run();
}

}  // namespace tickets
