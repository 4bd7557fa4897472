#include "tools/zorban-content/importer.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentlocation.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "tickets/datasetpictures.h"
#include "tickets/ticketimport.h"
#include "tools/zorban-content/contentrules.h"
#include "tools/zorban-content/importrules.h"
#include "tools/zorban-content/picturereaders.h"
#include "tools/zorban-content/pictures.h"
#include "training/leaderboard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <future>
#include <map>
#include <optional>

namespace content_tool {

int ImportReport::skippedCount(const QString& reason) const {
  for (const auto& [what, count] : skipped)
    if (what == reason) return count;
  return 0;
}

int ImportReport::importedCount(const QString& what) const {
  for (const auto& [name, count] : imported)
    if (name == what) return count;
  return 0;
}

QString ImportReport::text() const {
  QString text = QStringLiteral("imported:\n");
  for (const auto& [what, count] : imported)
    text += QStringLiteral("  %1: %2\n").arg(what).arg(count);
  text += skipped.empty() ? QStringLiteral("skipped: nothing\n") : QStringLiteral("skipped:\n");
  for (const auto& [why, count] : skipped) text += QStringLiteral("  %1: %2\n").arg(why).arg(count);
  for (const QString& note : notes) text += QStringLiteral("note: %1\n").arg(note);
  return text;
}

// Beside a built tool, or share/zorban of an installed one.
QString DefaultSampleTree() {
  const QString shipped = platform::ShippedContentTree(QCoreApplication::applicationDirPath());
  return shipped.isEmpty() ? QCoreApplication::applicationDirPath() : shipped;
}

namespace {

// Largest pictures: the drills stack three pictures beside their texts; the
// question pictures stand in the question page.
const QSize kItemBox(240, 120);
const QSize kQuestionBox(640, 400);

// Reasons of skipping, as the report names them.
const QString kMoreAnswers = QStringLiteral("questions with more than three answers");
const QString kFewAnswers = QStringLiteral("questions with fewer than two answers");
const QString kNoSingleRight = QStringLiteral("questions without exactly one right answer");
const QString kEmptyText = QStringLiteral("questions with an empty question or answer text");
const QString kOtherTopic = QStringLiteral("questions of other topics (--all-topics takes them)");
const QString kQuestionPictureMissing =
    QStringLiteral("questions whose picture the data set lacks");
const QString kQuestionPictureBad = QStringLiteral("questions whose picture cannot be read");
const QString kUnreadableFile = QStringLiteral("question files that cannot be read");
const QString kUnknownCategory = QStringLiteral("signs and markings of an unknown category");
const QString kItemPictureMissing =
    QStringLiteral("signs and markings whose picture the data set lacks");
const QString kItemPictureBad = QStringLiteral("signs and markings whose picture cannot be read");
const QString kRepeatedRule =
    QStringLiteral("rule sentences another sign or marking of the group already has");
const QString kNoRule = QStringLiteral("signs and markings without a description (no rule)");
const QString kBadPenalty = QStringLiteral("penalty entries that cannot be read");
const QString kReplaced = QStringLiteral("characters without a Windows-1251 form (replaced)");

struct Item {
  int group = 0;
  QString number;
  QString code;
  QString nameHtml;         // the text of the name drill
  QString descriptionHtml;  // for the reader's page
  QStringList rulesHtml;    // for the placement drill
  QString source;           // picture of the data set; empty for items of the sample
  int job = -1;
  bool pictured = false;
};

struct Question {
  QString questionHtml;
  QStringList answersHtml;
  int option = 0;
  QuestionBank bank = QuestionBank::Other;
  QString source;   // picture of the data set, may be empty
  QString picture;  // "images/q....gif" relative to FILE/
  int job = -1;
};

struct Penalty {
  QString part;
  QString textHtml;
  QString penaltyHtml;
};

struct Article {
  QString law;
  QString number;
  std::vector<Penalty> parts;
};

QString pageHead(const QString& title) {
  return QStringLiteral(
             "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
             "charset=windows-1251\">\n<title>%1</title>\n</head>\n"
             "<body bgcolor=\"#fffff4\" text=\"#000040\">\n<h2>%1</h2>")
      .arg(title);
}

QStringList pageLines(const QString& text) { return text.split('\n'); }

bool sameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

int ticketNumber(const QString& fileName) {
  static const QRegularExpression digits(QStringLiteral("(\\d+)"));
  const auto match = digits.match(fileName);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

class Importer {
 public:
  explicit Importer(const ImportOptions& options) : options_(options) {}

  ImportReport run() {
    validate();
    say(QStringLiteral("reading the data set %1").arg(dataset_));
    pictures_.emplace(dataset_);
    readItems(QStringLiteral("signs/signs.json"), false, signs_);
    readItems(QStringLiteral("markup/markup.json"), true, markings_);
    startTickets();
    readQuestions();
    readPenalties();
    prepareFolders();
    takeSampleSignGroup();
    convertPictures();
    writeLists();
    writeItemPages();
    writeRecords();
    writeBanks();
    writePages();
    copyFromSample();
    copyAll();
    writeTickets();
    if (sampleFiles_)
      imported(QStringLiteral("files taken from the sample tree"
                              " (rules, faults, help, splash, number pictures)"),
               *sampleFiles_);
    markImported();
    finishReport();
    return report_;
  }

 private:
  void say(const QString& line) {
    if (options_.progress) options_.progress(line);
  }

  void skip(const QString& reason, int count = 1) {
    if (count <= 0) return;
    for (auto& [why, n] : report_.skipped)
      if (why == reason) {
        n += count;
        return;
      }
    report_.skipped.emplace_back(reason, count);
  }

  void imported(const QString& what, int count) { report_.imported.emplace_back(what, count); }

  // A build copies the sample tree beside the program; this mark tells it
  // that the tree there was imported and must be left as it is.
  void markImported() {
    QFile mark(target_ + QStringLiteral("/.zorban-imported"));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
      mark.write("Imported by zorban-content; the build leaves this tree alone.\n");
  }

  QString clean(const QString& text) { return CleanText(text, &replaced_); }
  QString html(const QString& text) { return EscapeHtml(clean(text)); }

  // ---- Setting out ------------------------------------------------------

  void validate() {
    dataset_ = QDir(options_.dataset).absolutePath();
    target_ = QDir(options_.target).absolutePath();
    sample_ = options_.sample.isEmpty() ? QString() : QDir(options_.sample).absolutePath();
    if (!QFileInfo(dataset_).isDir())
      throw platform::ContentError(QStringLiteral("the data set %1 is not a folder").arg(dataset_));
    for (const char* needed : {"signs/signs.json", "markup/markup.json"})
      if (!QFileInfo(dataset_ + '/' + needed).isFile())
        throw platform::ContentError(
            QStringLiteral("the data set lacks %1").arg(QLatin1String(needed)));
    questions_ = dataset_ + QStringLiteral("/questions/") + options_.category;
    if (!QFileInfo(questions_).isDir())
      throw platform::ContentError(
          QStringLiteral("the data set lacks questions/%1").arg(options_.category));
    if (QFileInfo(target_).exists() && !QFileInfo(target_).isDir())
      throw platform::ContentError(QStringLiteral("%1 is not a folder").arg(target_));
    if (sameFolder(dataset_, target_) || target_.startsWith(dataset_ + '/'))
      throw platform::ContentError(
          QStringLiteral("the content tree must not lie inside the data set"));
    if (sample_.isEmpty() || !QFileInfo(sample_ + QStringLiteral("/FILE")).isDir())
      throw platform::ContentError(
          QStringLiteral(
              "no sample tree at \"%1\" (the parts the data set lacks come from it; name it "
              "with --sample DIR)")
              .arg(sample_));
    CheckPictureReaders(dataset_ + QStringLiteral("/images"), options_.readableFormats);
    if (!QDir().mkpath(target_))
      throw platform::ContentError(QStringLiteral("cannot create %1").arg(target_));
    sampleIsTarget_ = sameFolder(sample_, target_);
  }

  QString targetPath(const QString& relative) const {
    return platform::ResolveContentPath(target_, relative);
  }
  QString samplePath(const QString& relative) const {
    return platform::ResolveContentPath(sample_, relative);
  }
  bool inTarget(const QString& relative) const { return QFileInfo::exists(targetPath(relative)); }

  void prepareFolders() {
    for (const char* folder :
         {"Base", "lists", "FILE/PDD", "FILE/TrafficSigns/images", "FILE/Marking/images",
          "FILE/Disrepair", "FILE/Records", "FILE/images", "Designe"}) {
      const QString path = targetPath(QString::fromLatin1(folder));
      if (!QDir().mkpath(path))
        throw platform::ContentError(QStringLiteral("cannot create %1").arg(path));
    }
  }

  QJsonDocument readJson(const QString& path) {
    const platform::ContentFile file = platform::ReadContentFile(path);
    if (!file.read()) throw platform::ContentError(file.error);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
    if (document.isNull())
      throw platform::ContentError(
          QStringLiteral("%1: %2 at byte %3").arg(path, error.errorString()).arg(error.offset));
    return document;
  }

  // ---- Signs and markings -----------------------------------------------

  void readItems(const QString& file, bool markings, std::vector<Item>& items) {
    const QJsonObject categories = readJson(dataset_ + '/' + file).object();
    for (auto category = categories.begin(); category != categories.end(); ++category) {
      const QJsonObject entries = category.value().toObject();
      const int group =
          markings ? MarkingGroupOfCategory(category.key()) : SignGroupOfCategory(category.key());
      if (group == 0) {
        skip(kUnknownCategory, static_cast<int>(entries.size()));
        continue;
      }
      for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const QJsonObject object = entry.value().toObject();
        Item item;
        item.group = group;
        item.number = clean(object.value(QStringLiteral("number")).toString(entry.key()));
        item.source = pictures_->file(object.value(QStringLiteral("image")).toString());
        if (item.source.isEmpty()) {
          skip(kItemPictureMissing);
          continue;
        }
        const QString description = object.value(QStringLiteral("description")).toString();
        if (markings) {
          item.nameHtml = html(MarkingName(item.number, description));
        } else {
          const QString title = clean(object.value(QStringLiteral("title")).toString());
          item.nameHtml = EscapeHtml(title.isEmpty() ? item.number : item.number + ' ' + title);
        }
        item.descriptionHtml = describe(description);
        for (const QString& sentence : RuleSentences(description))
          item.rulesHtml << EscapeHtml(sentence);
        items.push_back(std::move(item));
      }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.group != b.group ? a.group < b.group : NumberLess(a.number, b.number);
    });
    // Numbers of three or four parts keep their own code before a number of
    // two parts can take it ("6.2.1" before "6.2").
    CodeBook book(markings);
    for (Item& item : items) {
      if (NumberParts(item.number).size() < 3) continue;
      const QString natural = book.naturalCode(item.group, item.number);
      if (!natural.isEmpty() && !book.taken(natural))
        item.code = book.assign(item.group, item.number);
    }
    for (Item& item : items)
      if (item.code.isEmpty()) item.code = book.assign(item.group, item.number);
  }

  // The description as the reader's page shows it.
  QString describe(const QString& description) {
    QString text = EscapeHtml(WithoutFootnotes(clean(description)));
    const QString penalties = QStringLiteral("Наказание за нарушение");
    const qsizetype at = text.indexOf(penalties, 0, Qt::CaseInsensitive);
    if (at > 0)
      text = text.left(at) + QStringLiteral("<br><i>") + text.mid(at) + QStringLiteral("</i>");
    return text;
  }

  // The identification signs of vehicles are not in the data set: their
  // names, rules and pictures come from the sample tree.
  void takeSampleSignGroup() {
    for (const Item& item : signs_)
      if (item.group == 9) return;
    std::map<QString, Item> byCode;
    QStringList order;
    auto read = [this](const QString& list) -> QStringList {
      const QString path = samplePath(list);
      if (!QFileInfo::exists(path)) return {};
      return platform::ReadContentLines(path);
    };
    for (const QString& line : read(QStringLiteral("lists/trafficslist.html"))) {
      const auto parsed = ParseListLine(line, nullptr);
      if (!parsed || parsed->group != 9 || byCode.count(parsed->code)) continue;
      Item item;
      item.group = 9;
      item.code = parsed->code;
      item.nameHtml = parsed->name;
      byCode.emplace(item.code, item);
      order << item.code;
    }
    for (const QString& line : read(QStringLiteral("lists/trafficsingsplace.html"))) {
      const auto parsed = ParseListLine(line, nullptr);
      if (parsed && parsed->group == 9 && byCode.count(parsed->code))
        byCode[parsed->code].rulesHtml << parsed->name;
    }
    int taken = 0;
    for (const QString& code : order) {
      Item item = byCode[code];
      item.descriptionHtml = item.rulesHtml.join(QStringLiteral(" "));
      const QString picture = SignPicture(code);
      if (!QFileInfo::exists(samplePath(picture))) continue;
      if (!sampleIsTarget_) {
        QDir().mkpath(QFileInfo(targetPath(picture)).path());
        copies_.push_back({samplePath(picture), targetPath(picture), true});
      }
      item.pictured = true;
      signs_.push_back(item);
      ++taken;
    }
    if (taken > 0)
      report_.notes
          << QStringLiteral(
                 "the %1 identification signs of vehicles (group 9) come from the sample tree")
                 .arg(taken);
    else
      report_.notes << QStringLiteral("the sample tree has no identification signs (group 9)");
  }

  // ---- Questions ----------------------------------------------------------

  void readQuestions() {
    QStringList files;
    QStringList tickets = QDir(questions_ + QStringLiteral("/tickets"))
                              .entryList({QStringLiteral("*.json")}, QDir::Files);
    std::stable_sort(tickets.begin(), tickets.end(), [](const QString& a, const QString& b) {
      return ticketNumber(a) != ticketNumber(b) ? ticketNumber(a) < ticketNumber(b) : a < b;
    });
    for (const QString& name : tickets) files << questions_ + QStringLiteral("/tickets/") + name;
    const QStringList topics = QDir(questions_ + QStringLiteral("/topics"))
                                   .entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : topics) files << questions_ + QStringLiteral("/topics/") + name;
    QSet<QString> seen;
    int read = 0;
    for (const QString& file : files) {
      QJsonDocument document;
      try {
        document = readJson(file);
      } catch (const platform::ContentError& error) {
        skip(kUnreadableFile);
        report_.notes << error.message();
        continue;
      }
      for (const QJsonValue value : document.array()) {
        const QJsonObject object = value.toObject();
        ++read;
        QString id = object.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
          id = QString::fromLatin1(
              QCryptographicHash::hash(QJsonDocument(object).toJson(QJsonDocument::Compact),
                                       QCryptographicHash::Md5)
                  .toHex());
        if (seen.contains(id)) continue;
        seen.insert(id);
        takeQuestion(object);
      }
    }
    distinctQuestions_ = static_cast<int>(seen.size());
    questionsRead_ = read;
  }

  void takeQuestion(const QJsonObject& object) {
    QStringList topics;
    const QJsonValue topic = object.value(QStringLiteral("topic"));
    if (topic.isArray())
      for (const QJsonValue t : topic.toArray()) topics << t.toString();
    else
      topics << topic.toString();
    Question question;
    question.bank = BankOfTopics(topics);
    if (question.bank == QuestionBank::Other) {
      if (!options_.allTopics) return skip(kOtherTopic);
      question.bank = QuestionBank::SignsAndMarkings;
    }
    const QJsonArray answers = object.value(QStringLiteral("answers")).toArray();
    if (answers.size() > 3) return skip(kMoreAnswers);
    if (answers.size() < 2) return skip(kFewAnswers);
    int right = 0;
    for (int i = 0; i < answers.size(); ++i) {
      const QJsonObject answer = answers[i].toObject();
      const QString text = html(answer.value(QStringLiteral("answer_text")).toString());
      if (text.isEmpty()) return skip(kEmptyText);
      question.answersHtml << text;
      if (answer.value(QStringLiteral("is_correct")).toBool()) {
        ++right;
        question.option = i + 1;
      }
    }
    if (right != 1) return skip(kNoSingleRight);
    question.questionHtml = html(object.value(QStringLiteral("question")).toString());
    if (question.questionHtml.isEmpty()) return skip(kEmptyText);
    const QString image = object.value(QStringLiteral("image")).toString();
    if (tickets::DatasetPictures::NamesPicture(image)) {
      question.source = pictures_->file(image);
      if (question.source.isEmpty()) return skip(kQuestionPictureMissing);
      question.picture = QStringLiteral("images/q") + tickets::PictureCopyName(question.source) +
                         QStringLiteral(".gif");
    }
    questionList_.push_back(std::move(question));
  }

  // ---- Penalties ----------------------------------------------------------

  void readPenalties() {
    const QString path = dataset_ + QStringLiteral("/penalties/penalties.json");
    if (!QFileInfo::exists(path)) return;
    const platform::ContentFile file = platform::ReadContentFile(path);
    if (!file.read()) return skip(kBadPenalty);
    const QByteArray& bytes = file.bytes;
    std::vector<QJsonObject> entries;
    const QJsonDocument whole = QJsonDocument::fromJson(bytes);
    if (whole.isArray()) {
      for (const QJsonValue value : whole.array()) entries.push_back(value.toObject());
    } else {
      // One object a line.
      for (const QByteArray& line : bytes.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject()) {
          skip(kBadPenalty);
          continue;
        }
        entries.push_back(document.object());
      }
    }
    static const QRegularExpression partPattern(
        QStringLiteral("^([0-9][0-9.]*)\\s*(?:ч\\.\\s*(.*))?$"));
    for (const QJsonObject& entry : entries) {
      QString key = clean(entry.value(QStringLiteral("article_part")).toString());
      QString law = QStringLiteral("КоАП РФ");
      if (key.contains(QStringLiteral("УК РФ"))) {
        law = QStringLiteral("УК РФ");
        key = TrimControls(key.remove(QStringLiteral("УК РФ")));
      }
      const auto match = partPattern.match(key);
      const QString text = html(entry.value(QStringLiteral("text")).toString());
      if (!match.hasMatch() || text.isEmpty()) {
        skip(kBadPenalty);
        continue;
      }
      QString number = match.captured(1);
      while (number.endsWith('.')) number.chop(1);
      auto found = std::find_if(articles_.begin(), articles_.end(), [&](const Article& a) {
        return a.law == law && a.number == number;
      });
      if (found == articles_.end()) {
        articles_.push_back({law, number, {}});
        found = articles_.end() - 1;
      }
      found->parts.push_back({EscapeHtml(match.captured(2)), text,
                              html(entry.value(QStringLiteral("penalty")).toString())});
      ++penaltyRows_;
    }
  }

  // ---- Pictures -----------------------------------------------------------

  void convertPictures() {
    std::vector<PictureJob> jobs;
    auto addItems = [&](std::vector<Item>& items, bool markings) {
      for (Item& item : items) {
        if (item.source.isEmpty()) continue;
        item.job = static_cast<int>(jobs.size());
        jobs.push_back({item.source,
                        targetPath(markings ? MarkingPicture(item.code) : SignPicture(item.code)),
                        kItemBox, true});
      }
    };
    addItems(signs_, false);
    addItems(markings_, true);
    QHash<QString, int> questionJobs;  // one job for a picture several questions share
    for (Question& question : questionList_) {
      if (question.source.isEmpty()) continue;
      auto known = questionJobs.constFind(question.picture);
      if (known != questionJobs.constEnd()) {
        question.job = *known;
        continue;
      }
      question.job = static_cast<int>(jobs.size());
      questionJobs.insert(question.picture, question.job);
      jobs.push_back({question.source, targetPath(QStringLiteral("FILE/") + question.picture),
                      kQuestionBox, false, true});
    }
    const int total = static_cast<int>(jobs.size());
    say(QStringLiteral("converting %1 pictures").arg(total));
    int shown = 0;
    ConvertPictures(jobs, showable_, options_.threads, [&](int done) {
      if (done - shown >= 100 || done == total) {
        shown = done;
        say(QStringLiteral("  pictures: %1 of %2").arg(done).arg(total));
      }
    });
    for (std::vector<Item>* items : {&signs_, &markings_})
      for (Item& item : *items) {
        if (item.job < 0) continue;
        item.pictured = jobs[static_cast<size_t>(item.job)].done;
        if (!item.pictured) {
          skip(kItemPictureBad);
          report_.notes << QStringLiteral("%1: %2").arg(item.source,
                                                        jobs[static_cast<size_t>(item.job)].error);
        }
      }
    questionPictures_ = static_cast<int>(questionJobs.size());
    QStringList unreadable;  // each damaged picture named once, in a stable order
    for (const int job : std::as_const(questionJobs)) {
      const PictureJob& failed = jobs[static_cast<size_t>(job)];
      if (!failed.done) unreadable << QStringLiteral("%1: %2").arg(failed.source, failed.error);
    }
    unreadable.sort();
    report_.notes << unreadable;
    for (Question& question : questionList_) {
      if (question.job < 0) continue;
      const PictureJob& job = jobs[static_cast<size_t>(question.job)];
      if (!job.done) question.option = 0;
      // A kept picture has the source's extension.
      question.picture = QStringLiteral("images/") + QFileInfo(job.target).fileName();
    }
    const auto failed = std::count_if(questionList_.begin(), questionList_.end(),
                                      [](const Question& q) { return q.option == 0; });
    skip(kQuestionPictureBad, static_cast<int>(failed));
    questionList_.erase(std::remove_if(questionList_.begin(), questionList_.end(),
                                       [](const Question& q) { return q.option == 0; }),
                        questionList_.end());
  }

  // ---- Lists --------------------------------------------------------------

  // Pages and lists are written together by writePages(): each is made
  // durable on its own, and the disk waits overlap.
  void writeLines(const QString& relative, const QStringList& lines) {
    pages_.emplace_back(targetPath(relative), lines);
  }

  void writePages() {
    tickets::RunOnThreads(static_cast<int>(pages_.size()), options_.threads, [this](int i) {
      const auto& [path, lines] = pages_[static_cast<size_t>(i)];
      platform::WriteContentLines(path, lines);
    });
    pages_.clear();
  }

  void writeLists() {
    say(QStringLiteral("writing the drill lists"));
    writeNameList(QStringLiteral("lists/trafficslist.html"), signs_);
    writeNameList(QStringLiteral("lists/markingslist.html"), markings_);
    writeRuleList(QStringLiteral("lists/trafficsingsplace.html"), signs_, false);
    writeRuleList(QStringLiteral("lists/markingplace.html"), markings_, true);
    auto pictured = [](const std::vector<Item>& items) {
      return static_cast<int>(
          std::count_if(items.begin(), items.end(), [](const Item& i) { return i.pictured; }));
    };
    imported(QStringLiteral("signs with pictures and names"), pictured(signs_));
    imported(QStringLiteral("markings with pictures and names"), pictured(markings_));
    imported(QStringLiteral("sign rules (placement drill lines)"), signRules_);
    imported(QStringLiteral("marking rules (rule drill lines)"), markingRules_);
  }

  void writeNameList(const QString& relative, const std::vector<Item>& items) {
    QStringList lines;
    for (const Item& item : items)
      if (item.pictured) lines << item.code + ' ' + item.nameHtml;
    writeLines(relative, lines);
  }

  // Every rule sentence of every pictured item, group after group; a
  // sentence another item of the group already has is left out, since the
  // drill could never offer it as a wrong answer to that item.
  void writeRuleList(const QString& relative, const std::vector<Item>& items, bool markings) {
    QStringList lines;
    const int groups = markings ? 2 : 9;
    for (int group = 1; group <= groups; ++group) {
      QSet<QString> seen;
      for (const Item& item : items) {
        if (item.group != group || !item.pictured) continue;
        if (item.rulesHtml.isEmpty()) {
          skip(kNoRule);
          continue;
        }
        for (const QString& rule : item.rulesHtml) {
          if (seen.contains(rule)) {
            skip(kRepeatedRule);
            continue;
          }
          seen.insert(rule);
          lines << item.code + ' ' + rule;
        }
      }
    }
    (markings ? markingRules_ : signRules_) = static_cast<int>(lines.size());
    writeLines(relative, lines);
  }

  // ---- Pages --------------------------------------------------------------

  // Writes pages 1..n of a collection and removes older pages after them,
  // which the reader would otherwise show as part of the collection.
  void writeCollection(const char* folder, const char* prefix,
                       const std::vector<QStringList>& pages) {
    const Collection collection{folder, prefix};
    const QString relativeFolder = QString::fromLatin1(folder);
    for (size_t i = 0; i < pages.size(); ++i)
      writeLines(relativeFolder + '/' + PageFileName(collection, static_cast<int>(i) + 1),
                 pages[i]);
    const QRegularExpression pattern = PageFilePattern(collection);
    const QString path = targetPath(relativeFolder);
    int removed = 0;
    for (const QString& entry : QDir(path).entryList(QDir::Files)) {
      const auto match = pattern.match(entry);
      if (match.hasMatch() && match.captured(1).toInt() > static_cast<int>(pages.size()) &&
          QFile::remove(path + '/' + entry))
        ++removed;
    }
    if (removed > 0)
      report_.notes << QStringLiteral("%1 older pages after the new ones removed from %2")
                           .arg(removed)
                           .arg(relativeFolder);
  }

  void writeItemPages() {
    say(QStringLiteral("writing the sign and marking pages"));
    const QStringList signGroups = SignGroupNames();
    const QStringList markingGroups = MarkingGroupNames();
    auto pagesOf = [](const std::vector<Item>& items, const QStringList& groupNames, bool signs) {
      std::vector<QStringList> pages;
      for (int group = 1; group <= groupNames.size(); ++group) {
        QString name = groupNames[group - 1];
        name.remove(QRegularExpression(QStringLiteral("^\\d+\\.\\s*")));
        const QString title = signs ? QStringLiteral("Группа %1. %2").arg(group).arg(name)
                                    : QStringLiteral("%1. %2").arg(group).arg(name);
        QString text = pageHead(title) +
                       QStringLiteral("\n<table border=\"0\" cellpadding=\"4\" cellspacing=\"2\">");
        int rows = 0;
        for (const Item& item : items) {
          if (item.group != group || !item.pictured) continue;
          const QString picture =
              (signs ? QStringLiteral("images/ts") : QStringLiteral("images/mark")) + item.code +
              QStringLiteral(".gif");
          text +=
              QStringLiteral(
                  "\n<tr><td align=\"center\" valign=\"middle\"><img src=\"%1\" alt=\"%2\"></td>"
                  "<td valign=\"middle\"><b>%3</b><br>%4</td></tr>")
                  .arg(picture, item.number.isEmpty() ? item.code : EscapeHtml(item.number),
                       item.nameHtml, item.descriptionHtml);
          ++rows;
        }
        if (rows == 0) continue;
        text += QStringLiteral("\n</table>\n</body>\n</html>");
        pages.push_back(pageLines(text));
      }
      return pages;
    };
    const auto signPages = pagesOf(signs_, signGroups, true);
    const auto markingPages = pagesOf(markings_, markingGroups, false);
    writeCollection("FILE/TrafficSigns", "ts", signPages);
    writeCollection("FILE/Marking", "mrk", markingPages);
    imported(QStringLiteral("sign pages"), static_cast<int>(signPages.size()));
    imported(QStringLiteral("marking pages"), static_cast<int>(markingPages.size()));
  }

  void writeRecords() {
    if (articles_.empty()) {
      report_.notes << QStringLiteral(
          "the data set has no penalties: FILE/Records is left as it is");
      return;
    }
    std::vector<QStringList> pages;
    for (const Article& article : articles_) {
      const QString title = QStringLiteral("%1, статья %2").arg(article.law, article.number);
      QString text = pageHead(EscapeHtml(title)) +
                     QStringLiteral(
                         "\n<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\">\n"
                         "<tr><th>Часть</th><th>Нарушение</th><th>Наказание</th></tr>");
      for (const Penalty& part : article.parts)
        text += QStringLiteral(
                    "\n<tr><td valign=\"top\">%1</td><td valign=\"top\">%2</td><td "
                    "valign=\"top\">%3</td></tr>")
                    .arg(part.part.isEmpty() ? QStringLiteral("&nbsp;") : part.part, part.textHtml,
                         part.penaltyHtml);
      text += QStringLiteral("\n</table>\n</body>\n</html>");
      pages.push_back(pageLines(text));
    }
    writeCollection("FILE/Records", "rec", pages);
    imported(QStringLiteral("penalties (rows)"), penaltyRows_);
    imported(QStringLiteral("penalty pages of \"Другие документы\""),
             static_cast<int>(pages.size()));
  }

  // ---- Question banks -----------------------------------------------------

  void writeBanks() {
    say(QStringLiteral("writing the question banks"));
    struct Target {
      QuestionBank bank;
      const char* file;
      const char* filler;  // lines 3 and 4, which both loadings keep
      const char* what;
    };
    const Target targets[] = {
        {QuestionBank::SignsAndMarkings, "lists/tsmarkexamen.html", "0",
         "exam questions (tsmarkexamen.html)"},
        {QuestionBank::VehicleAdmission, "lists/repair.html", "0",
         "vehicle-admission questions (repair.html)"},
        {QuestionBank::FirstAid, "lists/med.html", "-", "first-aid questions (med.html)"},
    };
    for (const Target& t : targets) {
      QStringList lines;
      for (const Question& question : questionList_) {
        if (question.bank != t.bank) continue;
        lines << QuestionPageText(question.questionHtml, question.picture, question.answersHtml)
              << NumberKey(question.option) << QLatin1String(t.filler) << QLatin1String(t.filler);
      }
      if (lines.isEmpty()) {
        takeSampleBank(QString::fromLatin1(t.file));
        continue;
      }
      writeLines(QString::fromLatin1(t.file), lines);
      imported(QString::fromLatin1(t.what), static_cast<int>(lines.size() / 4));
    }
    imported(QStringLiteral("question pictures"), questionPictures_);
  }

  // The whole official bank, beside the program's own banks. It shares
  // nothing with the rest but the data set's pictures, so it is built
  // meanwhile, once the data set has been accepted.
  void startTickets() {
    const tickets::TicketImportShare share{&*pictures_, &showable_, options_.threads};
    tickets_ = std::async(std::launch::async, [this, share] {
      return tickets::ImportTickets(dataset_, options_.category, target_, share);
    });
  }

  void writeTickets() {
    say(QStringLiteral("writing the tickets (lists/tickets.json)"));
    const tickets::TicketImport result = tickets_.get();
    imported(QStringLiteral("tickets"), result.tickets);
    imported(QStringLiteral("ticket questions (lists/tickets.json)"), result.questions);
    imported(QStringLiteral("ticket pictures (FILE/tickets)"), result.pictures);
    skip(QStringLiteral("ticket questions no one could answer"), result.skipped);
    report_.notes << result.notes;
  }

  // A bank the data set has no question for stays as the sample has it,
  // with the pictures its questions name.
  void takeSampleBank(const QString& file) {
    report_.notes << QStringLiteral(
                         "the data set has no question for %1: it comes from the sample tree")
                         .arg(file);
    if (sampleIsTarget_ || !QFileInfo::exists(samplePath(file))) return;
    const QStringList lines = platform::ReadContentLines(samplePath(file));
    writeLines(file, lines);
    for (int q = 0; q + 3 < lines.size(); q += 4) {
      if (IsNumberKey(lines[q + 1])) continue;
      for (int i = 1; i <= 3; ++i) {
        const QString picture = QuestionPicture(lines[q + i]);
        if (!picture.isEmpty() && platform::IsSafeFileName(lines[q + i])) copyIfMissing(picture);
      }
    }
  }

  // ---- Parts from the sample tree ------------------------------------------

  // Whether the file is copied from the sample tree: it is missing from
  // the target and no copy of it waits yet.
  bool copyIfMissing(const QString& relative) {
    if (inTarget(relative)) return false;
    const QString source = samplePath(relative);
    if (!QFileInfo(source).isFile()) return false;
    const QString destination = targetPath(relative);
    for (const Copy& copy : copies_)
      if (copy.destination == destination) return false;
    QDir().mkpath(QFileInfo(destination).path());
    copies_.push_back({source, destination, false});
    return true;
  }

  // The copies waiting in copies_, made together on several threads: on a
  // busy disk each new file takes milliseconds, and the waits overlap.
  void copyAll() {
    tickets::RunOnThreads(static_cast<int>(copies_.size()), options_.threads, [this](int i) {
      const Copy& copy = copies_[static_cast<size_t>(i)];
      if (copy.replace) QFile::remove(copy.destination);
      if (!QFile::copy(copy.source, copy.destination) && !copy.replace)
        throw platform::ContentError(
            QStringLiteral("cannot copy %1 to %2").arg(copy.source, copy.destination));
    });
    copies_.clear();
  }

  void copyFromSample() {
    if (sampleIsTarget_) {
      report_.notes << QStringLiteral(
          "the tree is the sample tree: its rules, faults, help and user files stay");
      return;
    }
    say(QStringLiteral("taking the rest from the sample tree %1").arg(sample_));
    int copied = 0;
    for (const char* folder : {"FILE/PDD", "FILE/Disrepair", "Designe"}) {
      const QString source = samplePath(QString::fromLatin1(folder));
      if (!QFileInfo(source).isDir()) {
        report_.notes << QStringLiteral("the sample tree lacks %1").arg(QLatin1String(folder));
        continue;
      }
      QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext())
        if (copyIfMissing(QString::fromLatin1(folder) + '/' +
                          QDir(source).relativeFilePath(it.next())))
          ++copied;
    }
    for (const char* picture : kNumberPictures)
      if (copyIfMissing(QString::fromLatin1(picture))) ++copied;
    sampleFiles_ = copied;
    // The installation's own settings and the learners' files are kept.
    for (const char* file : {"Base/settings.ini", "Base/spisok.000", "Base/nomer.000",
                             "Base/base.000", "Base/result1.cds"}) {
      const QString relative = QString::fromLatin1(file);
      if (inTarget(relative))
        report_.notes << QStringLiteral("%1 kept as it is").arg(relative);
      else if (copyIfMissing(relative))
        report_.notes << QStringLiteral("%1 taken from the sample tree").arg(relative);
      else if (relative == QLatin1String("Base/result1.cds")) {
        // The competition never creates its table; an empty one will do.
        leaderboard::WriteTableFile(targetPath(relative), {});
        report_.notes << QStringLiteral("%1 written as an empty table").arg(relative);
      } else
        report_.notes << QStringLiteral("%1 is missing from the sample tree too").arg(relative);
    }
  }

  void finishReport() {
    report_.notes.prepend(QStringLiteral("%1 questions read, %2 of them distinct")
                              .arg(questionsRead_)
                              .arg(distinctQuestions_));
    skip(kReplaced, replaced_);
  }

  ImportOptions options_;
  ImportReport report_;
  QString dataset_;
  QString target_;
  QString sample_;
  QString questions_;
  bool sampleIsTarget_ = false;
  std::optional<tickets::DatasetPictures> pictures_;    // once the data set is known
  tickets::ShowablePictures showable_;                  // shared with the ticket import
  std::vector<std::pair<QString, QStringList>> pages_;  // full path, lines; see writePages
  struct Copy {
    QString source, destination;  // full paths
    bool replace = false;         // a file there goes first; a failure is not fatal
  };
  std::vector<Copy> copies_;  // see copyAll
  std::vector<Item> signs_;
  std::vector<Item> markings_;
  std::vector<Question> questionList_;
  std::vector<Article> articles_;
  int penaltyRows_ = 0;
  int questionsRead_ = 0;
  int distinctQuestions_ = 0;
  int questionPictures_ = 0;
  int signRules_ = 0;
  int markingRules_ = 0;
  int replaced_ = 0;
  std::optional<int> sampleFiles_;  // copied by copyFromSample, when it ran
  // Last, so that an import given up midway waits for the ticket import
  // before anything it reads goes.
  std::future<tickets::TicketImport> tickets_;
};

}  // namespace

ImportReport ImportDataset(const ImportOptions& options) { return Importer(options).run(); }

}  // namespace content_tool
