#include "tools/zorban-content/checker.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "tickets/ticketbank.h"
#include "tools/zorban-content/contentrules.h"
#include "tools/zorban-content/linkchecks.h"
#include "tools/zorban-content/pagechecks.h"
#include "tools/zorban-content/ticketchecks.h"
#include "training/leaderboard.h"
#include "training/listfile.h"
#include "users/registration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace content_tool {

QString FormatFinding(const Finding& finding) {
  QString text = finding.path;
  if (finding.line > 0) text += QStringLiteral(":%1").arg(finding.line);
  text += QStringLiteral(": ");
  if (finding.warning) text += QStringLiteral("warning: ");
  return text + finding.message;
}

int CheckResult::problems() const {
  int count = 0;
  for (const Finding& finding : findings)
    if (!finding.warning) ++count;
  return count;
}

int CheckResult::warnings() const { return static_cast<int>(findings.size()) - problems(); }

QString CheckResult::summary() const {
  const int p = problems();
  const int w = warnings();
  QString text = p == 0 ? QStringLiteral("content tree is sound")
                        : QStringLiteral("%1 problem%2").arg(p).arg(p == 1 ? "" : "s");
  if (w > 0) text += QStringLiteral(", %1 warning%2").arg(w).arg(w == 1 ? "" : "s");
  return text;
}

namespace {

// How many rules of one group the placement check names before it only
// counts the rest.
constexpr int kRulesNamed = 3;

struct RequiredEntry {
  const char* path;
  bool folder;
};

const RequiredEntry kRequired[] = {
    {"Base", true},
    {"Base/spisok.000", false},
    {"Base/nomer.000", false},
    {"Base/base.000", false},
    {"Base/result1.cds", false},
    {"lists", true},
    {"lists/trafficslist.html", false},
    {"lists/markingslist.html", false},
    {"lists/trafficsingsplace.html", false},
    {"lists/markingplace.html", false},
    {"lists/tsmarkexamen.html", false},
    {"lists/repair.html", false},
    {"lists/med.html", false},
    {"FILE", true},
    {"FILE/PDD", true},
    {"FILE/TrafficSigns", true},
    {"FILE/TrafficSigns/images", true},
    {"FILE/Marking", true},
    {"FILE/Marking/images", true},
    {"FILE/Disrepair", true},
    {"FILE/Records", true},
    {"Designe", true},
    {"Designe/help.html", false},
};

// A FIFO, a device or a folder where a file belongs: never opened.
const QString kNotRegular = QStringLiteral("не обычный файл");

QString TooLarge(qint64 size) {
  return QStringLiteral("%1 bytes: the program reads no content file larger than %2 bytes")
      .arg(size)
      .arg(platform::kMaxContentFileBytes);
}

const char* const kOptionalMedia[] = {"Designe/fon.gif", "Designe/fon.jpg", "Designe/start.wav"};

qint32 intAt(const QByteArray& bytes, int index) {
  qint32 value = 0;
  std::memcpy(&value, bytes.constData() + index * 4, 4);
  return value;
}

QString codeOf(const QString& line) { return training::ItemCode(line); }
QString nameOf(const QString& line) { return training::ItemName(line); }

class Checker {
 public:
  explicit Checker(const QString& root) : root_(QDir(root).absolutePath()) {}

  CheckResult run() {
    if (!QFileInfo(root_).isDir()) {
      problem(QStringLiteral("."), 0, QStringLiteral("not a folder: %1").arg(root_));
      return result_;
    }
    CheckLinksLeavingTree(root_, result_.findings);
    checkRequired();
    checkUserFiles();
    checkLeaderboard();
    for (const ListFile& list : ListFiles()) checkList(list);
    checkBanks();
    for (const Collection& collection : Collections()) checkCollection(collection);
    checkDesign();
    CheckTicketBankFile(root_, result_.findings);
    CheckSharedSignPictures(root_, result_.findings);
    checkEveryFile();
    return result_;
  }

 private:
  void problem(const QString& path, int line, const QString& message) {
    result_.findings.push_back({path, line, message, false});
  }
  void warn(const QString& path, int line, const QString& message) {
    result_.findings.push_back({path, line, message, true});
  }

  // The full path of an existing entry, matched without regard to case;
  // empty when there is none.
  QString resolve(const QString& relative) const {
    try {
      const QString full =
          QDir::fromNativeSeparators(platform::ResolveContentPath(root_, relative));
      return QFileInfo::exists(full) ? full : QString();
    } catch (const platform::ContentError&) {
      return {};
    }
  }

  QString shown(const QString& full) const { return QDir(root_).relativeFilePath(full); }

  // The bytes of an existing file, found without regard to case; a finding
  // when it cannot be read. `shownPath` is set whenever the file exists.
  std::optional<QByteArray> readBytes(const QString& relative, QString* shownPath) {
    const QString full = resolve(relative);
    if (full.isEmpty()) return std::nullopt;
    *shownPath = shown(full);
    // A FIFO or a device would block open() or never end.
    platform::ContentFile file = platform::ReadContentFile(full);
    using Status = platform::ContentFile::Status;
    if (file.status == Status::NotRegular) {
      problem(*shownPath, 0, kNotRegular);
      return std::nullopt;
    }
    if (file.status == Status::TooLarge) {
      problem(*shownPath, 0, TooLarge(file.size));
      return std::nullopt;
    }
    if (!file.read()) {
      problem(*shownPath, 0, QStringLiteral("cannot be read: %1").arg(file.error));
      return std::nullopt;
    }
    return std::move(file.bytes);
  }

  // The lines of a text file, and a finding for every line that cannot be
  // Windows-1251.
  std::optional<QStringList> readText(const QString& relative, QString* shownPath) {
    const std::optional<QByteArray> read = readBytes(relative, shownPath);
    if (!read) return std::nullopt;
    const QByteArray& bytes = *read;
    if (const int line = Utf8TextLine(bytes))
      problem(*shownPath, line,
              QStringLiteral("the text is UTF-8, not Windows-1251: the program shows "
                             "its letters garbled"));
    else
      for (int badLine : UndefinedCp1251Lines(bytes))
        problem(*shownPath, badLine, QStringLiteral("byte 0x98 is no Windows-1251 character"));
    return platform::SplitContentLines(platform::DecodeCp1251(bytes));
  }

  // An HTML page as the view reads it (its encoding, its size limits).
  std::optional<QStringList> readPage(const QString& relative, QString* shownPath) {
    const std::optional<QByteArray> bytes = readBytes(relative, shownPath);
    if (!bytes) return std::nullopt;
    return CheckPageBytes(*bytes, *shownPath, result_.findings);
  }

  // Files the checks above never reached: a FIFO, a device or a socket
  // anywhere in the tree, and any file too large for the program to read
  // (its own store and backups aside, which it opens as databases). A
  // file already named keeps its one finding.
  void checkEveryFile() {
    QSet<QString> named;
    for (const Finding& finding : result_.findings) named.insert(finding.path);
    const auto namedAnywhere = [&](const QString& relative) {
      if (named.contains(relative)) return true;
      return std::any_of(result_.findings.begin(), result_.findings.end(),
                         [&](const Finding& f) { return f.message.contains(relative); });
    };
    // By path: one order, whatever the file system lists first.
    std::map<QString, QString> found;
    QDirIterator entries(root_,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
      entries.next();
      const QFileInfo info = entries.fileInfo();
      if (info.isDir() || info.isSymLink()) continue;  // links: CheckLinksLeavingTree
      const QString relative = shown(info.filePath());
      const QString lower = info.fileName().toLower();
      if (!info.isFile()) {
        if (!namedAnywhere(relative)) found[relative] = kNotRegular;
        continue;
      }
      const bool database =
          lower.contains(QLatin1String(".sqlite")) || lower.endsWith(QLatin1String(".bak"));
      const bool ownLimit = relative.compare(tickets::kTicketsFile, Qt::CaseInsensitive) == 0;
      if (database || ownLimit || info.size() <= platform::kMaxContentFileBytes) continue;
      if (!namedAnywhere(relative)) found[relative] = TooLarge(info.size());
    }
    for (const auto& [path, message] : found) problem(path, 0, message);
  }

  // 0 a GIF, 1 missing, 2 not a GIF, 3 no regular file, 4 too large; each picture file
  // is looked at once.
  int gifState(const QString& picture) {
    const QString key = picture.toLower();
    auto cached = gifState_.constFind(key);
    if (cached != gifState_.constEnd()) return *cached;
    int state = 1;
    const QString full = resolve(picture);
    if (!full.isEmpty() && !QFileInfo(full).isFile()) {
      state = 3;
    } else if (!full.isEmpty()) {
      platform::ContentFile refusal;
      const std::unique_ptr<QFile> file = platform::OpenContentFile(full, &refusal);
      const QByteArray head = file ? file->read(6) : QByteArray();
      state = (head == "GIF87a" || head == "GIF89a") ? 0 : 2;
      if (refusal.status == platform::ContentFile::Status::TooLarge) state = 4;
    }
    gifState_.insert(key, state);
    return state;
  }

  // A picture the program loads into a picture control: it must exist and
  // be a GIF. Reported at the line that names it.
  void checkGif(const QString& picture, const QString& from, int line) {
    const int state = gifState(picture);
    if (state == 1) problem(from, line, QStringLiteral("missing picture %1").arg(picture));
    if (state == 2) problem(from, line, QStringLiteral("%1 is not a GIF picture").arg(picture));
    if (state == 3) problem(from, line, QStringLiteral("picture %1: %2").arg(picture, kNotRegular));
    if (state == 4)
      problem(from, line,
              QStringLiteral("picture %1: %2")
                  .arg(picture, TooLarge(QFileInfo(resolve(picture)).size())));
  }

  // Pictures an HTML text shows, relative to the folder of its page. The
  // HTML view looks them up as written, letter case included.
  void checkPageImages(const QString& html, const QString& pageFolder, const QString& from,
                       int line) {
    if (!html.contains(QLatin1String("<img"), Qt::CaseInsensitive)) return;
    const QString actualFolder = resolve(pageFolder);
    for (QString source : ImageSources(html)) {
      source = QUrl::fromPercentEncoding(source.toUtf8());
      const qsizetype cut = source.indexOf(QRegularExpression(QStringLiteral("[?#]")));
      if (cut >= 0) source.truncate(cut);
      if (source.isEmpty()) continue;
      if (source.contains(':') || source.startsWith('/') || source.startsWith('\\')) {
        warn(from, line,
             QStringLiteral("picture \"%1\" is not a path inside the content tree").arg(source));
        continue;
      }
      source.replace('\\', '/');
      const QString relative = QDir::cleanPath(pageFolder + '/' + source);
      if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))) {
        problem(from, line,
                QStringLiteral("picture \"%1\" lies outside the content tree").arg(source));
        continue;
      }
      const QString full = resolve(relative);
      if (full.isEmpty()) {
        problem(from, line, QStringLiteral("missing picture %1").arg(relative));
      } else if (!QFileInfo(full).isFile()) {
        problem(from, line, QStringLiteral("picture %1: %2").arg(relative, kNotRegular));
      } else if (!actualFolder.isEmpty() &&
                 !QFileInfo::exists(QDir::cleanPath(actualFolder + '/' + source))) {
        warn(from, line,
             QStringLiteral("picture \"%1\" exists only as %2; the HTML view matches "
                            "letter case")
                 .arg(source, shown(full)));
      }
    }
  }

  void checkRequired() {
    for (const RequiredEntry& entry : kRequired) {
      const QString relative = QString::fromLatin1(entry.path);
      const QString full = resolve(relative);
      if (full.isEmpty()) {
        problem(relative, 0,
                entry.folder ? QStringLiteral("missing folder") : QStringLiteral("missing file"));
        continue;
      }
      const QFileInfo info(full);
      if (entry.folder && !info.isDir()) problem(shown(full), 0, QStringLiteral("not a folder"));
      if (!entry.folder && !info.isFile()) problem(shown(full), 0, QStringLiteral("not a file"));
    }
    for (const char* name : kNumberPictures) {
      const QString picture = QString::fromLatin1(name);
      const int state = gifState(picture);
      if (state == 1) problem(picture, 0, QStringLiteral("missing number picture"));
      if (state == 2) problem(shown(resolve(picture)), 0, QStringLiteral("not a GIF picture"));
      if (state == 3) problem(shown(resolve(picture)), 0, kNotRegular);
    }
    const QString pages = resolve(QStringLiteral("FILE"));
    if (!pages.isEmpty() && !QFileInfo(pages).isWritable())
      warn(shown(pages), 0,
           QStringLiteral("not writable: the program writes its question pages here"));
    for (const char* optional : kOptionalMedia)
      if (resolve(QString::fromLatin1(optional)).isEmpty())
        warn(QString::fromLatin1(optional), 0, QStringLiteral("missing (optional)"));
  }

  void checkUserFiles() {
    int nameLines = -1;
    QString namesPath;
    if (auto names = readText(QStringLiteral("Base/spisok.000"), &namesPath)) {
      nameLines = static_cast<int>(names->size());
      if (names->isEmpty())
        problem(namesPath, 0, QStringLiteral("the names list has no line for the administrator"));
      else
        administrator_ = names->front();
      if (!QFileInfo(resolve(QStringLiteral("Base/spisok.000"))).isWritable())
        warn(namesPath, 0, QStringLiteral("not writable: registration cannot add a name"));
    }
    QString nomer;
    if (const auto bytes = readBytes(QStringLiteral("Base/nomer.000"), &nomer)) {
      if (bytes->size() < 8) {
        problem(nomer, 0,
                QStringLiteral("holds %1 bytes; the number file needs two 32-bit "
                               "integers (8 bytes)")
                    .arg(bytes->size()));
      } else {
        const int current = intAt(*bytes, 0);
        const int last = intAt(*bytes, 1);
        if (last < 0 || last > 99)
          problem(nomer, 0,
                  QStringLiteral("LastUserNumber is %1, not a user number 0 to 99").arg(last));
        else if (nameLines >= 0 && nameLines < last + 1)
          // A registration cut short: the program hands the number out again.
          warn(nomer, 0,
               QStringLiteral("LastUserNumber is %1 but the names list has only %2 lines; the "
                              "next registration hands out number %3 again")
                   .arg(last)
                   .arg(nameLines)
                   .arg(users::NumberToHandOut(last, nameLines)));
        if (current < 0 || current > 99)
          warn(nomer, 0,
               QStringLiteral("CurrentUserNumber is %1, not a user number 0 to 99").arg(current));
      }
      if (!QFileInfo(resolve(QStringLiteral("Base/nomer.000"))).isWritable())
        warn(nomer, 0, QStringLiteral("not writable: log-in cannot store the number"));
    }
    const QString base = resolve(QStringLiteral("Base/base.000"));
    if (!base.isEmpty()) {
      const qint64 size = QFileInfo(base).size();
      if (size % 4 != 0)
        problem(shown(base), 0,
                QStringLiteral("size %1 bytes is not a whole number of 32-bit integers").arg(size));
      if (!QFileInfo(base).isWritable())
        warn(shown(base), 0, QStringLiteral("not writable: log-in cannot clear the user's record"));
    }
  }

  void checkLeaderboard() {
    const QString board = resolve(QStringLiteral("Base/result1.cds"));
    if (board.isEmpty()) return;
    try {
      const leaderboard::Table table = leaderboard::ReadTableFile(board);
      if (static_cast<int>(table.size()) > leaderboard::kPlaces)
        warn(shown(board), 0,
             QStringLiteral("holds %1 records; the competition keeps %2 places")
                 .arg(table.size())
                 .arg(leaderboard::kPlaces));
      warnOfAdministrator(shown(board), table);
    } catch (const platform::ContentError& error) {
      problem(shown(board), 0,
              QStringLiteral("the competition cannot read its table: %1").arg(error.message()));
    }
    if (!QFileInfo(board).isWritable())
      warn(shown(board), 0, QStringLiteral("not writable: the competition cannot enter a result"));
  }

  // The administrator plays outside the table: a record under his name
  // (as the table cuts it) was entered by mistake.
  void warnOfAdministrator(const QString& board, const leaderboard::Table& table) {
    const QString administrator = leaderboard::MakeRecord(administrator_, 0).fio;
    if (administrator.trimmed().isEmpty()) return;
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].fio == administrator)
        warn(board, 0,
             QStringLiteral("place %1 holds the administrator's name \"%2\" (line 0 of the names "
                            "list); the administrator plays outside the table")
                 .arg(i + 1)
                 .arg(administrator));
  }

  void checkList(const ListFile& list) {
    QString path;
    const auto lines = readText(QString::fromLatin1(list.path), &path);
    if (!lines) return;
    const QStringList groupNames = list.signs ? SignGroupNames() : MarkingGroupNames();
    const int groups = static_cast<int>(groupNames.size());
    int highest = 0;
    for (int i = 0; i < lines->size(); ++i) {
      QString fault;
      const auto parsed = ParseListLine(lines->at(i), &fault);
      if (!parsed) {
        problem(path, i + 1, fault);
        continue;
      }
      if (parsed->group < 1 || parsed->group > groups)
        problem(path, i + 1,
                QStringLiteral("group %1 has no entry in the group box (1 to %2)")
                    .arg(parsed->group)
                    .arg(groups));
      if (parsed->group < highest)
        problem(path, i + 1,
                QStringLiteral("group %1 after group %2: groups must ascend, the drill "
                               "stops reading before this line")
                    .arg(parsed->group)
                    .arg(highest));
      highest = std::max(highest, parsed->group);
      // The text goes into a question page written as FILE/t1.html.
      checkPageImages(parsed->text, QStringLiteral("FILE"), path, i + 1);
      checkGif(list.signs ? SignPicture(parsed->code) : MarkingPicture(parsed->code), path, i + 1);
    }
    // Every entry of the group box, the "all groups" one included, as the
    // drill selects it.
    for (int index = 0; index <= groups; ++index) {
      const training::GroupSelection selection = training::SelectGroup(*lines, index, groups);
      std::vector<int> taken;
      for (int number : selection.lineNumbers) taken.push_back(number - 1);
      const QString label = index < groups ? QStringLiteral("group \"%1\"").arg(groupNames[index])
                                           : QStringLiteral("the entry of all groups");
      const int n = static_cast<int>(taken.size());
      if (n < 3) {
        problem(path, 0,
                QStringLiteral("%1 has %2 %3; a turn needs at least 3")
                    .arg(label)
                    .arg(n)
                    .arg(list.placement ? "rules" : "items"));
        continue;
      }
      const bool distinct = hasDistinctTriple(*lines, taken);
      if (!distinct && list.placement)
        problem(path, 0,
                QStringLiteral("%1 has fewer than 3 items with different codes and names; a "
                               "turn needs two wrong answers")
                    .arg(label));
      else if (!distinct)
        warn(path, 0,
             QStringLiteral("%1 has fewer than 3 items with different codes and names; turns "
                            "show the same item twice")
                 .arg(label));
      else if (list.placement)
        checkWrongAnswers(*lines, path, list.signs, index, index == groups, label, taken);
    }
  }

  static bool hasDistinctTriple(const QStringList& lines, const std::vector<int>& taken) {
    const size_t n = taken.size();
    for (size_t a = 0; a < n; ++a)
      for (size_t b = a + 1; b < n; ++b) {
        const QString& la = lines[taken[a]];
        const QString& lb = lines[taken[b]];
        if (codeOf(la) == codeOf(lb) || nameOf(la) == nameOf(lb)) continue;
        for (size_t c = b + 1; c < n; ++c) {
          const QString& lc = lines[taken[c]];
          if (codeOf(lc) != codeOf(la) && codeOf(lc) != codeOf(lb) && nameOf(lc) != nameOf(la) &&
              nameOf(lc) != nameOf(lb))
            return true;
        }
      }
    return false;
  }

  // The placement drill draws two wrong answers for the rule asked from the
  // lines of the chosen group, each differing in code and in name from the
  // texts already chosen; where none is left, the turn shows fewer texts.
  void checkWrongAnswers(const QStringList& lines, const QString& path, bool signs, int index,
                         bool allGroups, const QString& label, const std::vector<int>& taken) {
    // Codes and names as numbers, so that the loops compare integers.
    QHash<QString, int> ids;
    auto id = [&ids](const QString& text) {
      auto it = ids.constFind(text);
      if (it != ids.constEnd()) return *it;
      const int next = static_cast<int>(ids.size());
      ids.insert(text, next);
      return next;
    };
    struct Entry {
      int line;
      int code;
      int name;
      QString codeText;
    };
    auto entryOf = [&](int line) {
      return Entry{line, id(QStringLiteral("c") + codeOf(lines[line])),
                   id(QStringLiteral("n") + nameOf(lines[line])), codeOf(lines[line])};
    };
    std::vector<Entry> pool;
    for (int line : training::GroupCandidates(lines, index, allGroups))
      pool.push_back(entryOf(line));
    int failed = 0;
    for (int asked : taken) {
      const Entry right = entryOf(asked);
      bool anyFirst = false;
      int stuckAfter = -1;
      for (const Entry& first : pool) {
        if (first.code == right.code || first.name == right.name) continue;
        if (!signs && AreTwinMarkings(right.codeText, first.codeText)) continue;
        anyFirst = true;
        bool second = false;
        for (const Entry& other : pool)
          if (other.code != right.code && other.code != first.code && other.name != right.name &&
              other.name != first.name) {
            second = true;
            break;
          }
        if (!second) {
          stuckAfter = first.line;
          break;
        }
      }
      if (anyFirst && stuckAfter < 0) continue;
      if (++failed > kRulesNamed) continue;
      if (!anyFirst)
        problem(path, asked + 1,
                QStringLiteral("no line of %1 can be a wrong answer to this rule; its turns "
                               "show it alone")
                    .arg(label));
      else
        problem(path, asked + 1,
                QStringLiteral("with line %1 as the first wrong answer no line of %2 can be "
                               "the second; such turns show two texts")
                    .arg(stuckAfter + 1)
                    .arg(label));
    }
    if (failed > kRulesNamed)
      problem(path, 0,
              QStringLiteral("%1 more rules of %2 cannot get two wrong answers")
                  .arg(failed - kRulesNamed)
                  .arg(label));
  }

  void checkBanks() {
    int examLines = 0;
    int banksRead = 0;
    for (const BankFile& bank : BankFiles()) {
      QString path;
      const auto lines = readText(QString::fromLatin1(bank.path), &path);
      if (!lines) continue;
      ++banksRead;
      const std::vector<LoadedLine> exam = LoadBank(*lines, bank.exam);
      examLines += static_cast<int>(exam.size());
      // Lines the exam leaves out but a bank drill keeps.
      bool dropped = false;
      if (bank.drill) {
        size_t next = 0;
        for (int i = 0; i < lines->size(); ++i) {
          if (next < exam.size() && exam[next].source == i) {
            ++next;
            continue;
          }
          dropped = true;
          problem(path, i + 1,
                  bank.exam == BankLoading::DropBlank
                      ? QStringLiteral("blank line: the exam leaves it out but the bank drill "
                                       "keeps it, so they group the questions differently")
                      : QStringLiteral("line \"0\": the exam leaves it out but the bank drill "
                                       "keeps it, so they group the questions differently"));
        }
      }
      const int raw = static_cast<int>(lines->size());
      if (raw % 4 != 0)
        problem(path, 0,
                QStringLiteral("%1 lines are not whole questions of four lines; the last %2 are "
                               "never asked, and the exam, which joins the banks, shifts the "
                               "questions after them")
                    .arg(raw)
                    .arg(raw % 4));
      else if (!dropped && exam.size() % 4 != 0)
        problem(path, 0,
                QStringLiteral("the exam takes %1 of the lines, not whole questions of four lines")
                    .arg(exam.size()));
      if (bank.drill && raw < 4)
        warn(path, 0, QStringLiteral("no question: the bank drill ends at once"));
      for (int q = 0; q + 3 < raw; q += 4) checkQuestion(*lines, q, path, bank);
    }
    const int questions = examLines / 4;
    if (banksRead > 0 && questions < 20)
      warn(QStringLiteral("lists/tsmarkexamen.html"), 0,
           QStringLiteral("the three banks hold %1 questions; an exam asks 20").arg(questions));
  }

  void checkQuestion(const QStringList& lines, int first, const QString& path,
                     const BankFile& bank) {
    const QString& text = lines[first];
    if (TrimControls(text).isEmpty())
      problem(path, first + 1, QStringLiteral("empty question text"));
    // The question page is written as FILE/t1.html.
    checkPageImages(text, QStringLiteral("FILE"), path, first + 1);
    const QString& key = lines[first + 1];
    const int keyLine = first + 2;
    if (IsNumberKey(key)) {
      const int option = NumberKeyOption(key);
      if (option == 0)
        problem(path, keyLine,
                QStringLiteral("key \"%1\" has no digit 1 to 3 in its tenth place").arg(key));
      else if (bank.exam != BankLoading::Unchanged && NumberKeyOption(TrimControls(key)) != option)
        problem(path, keyLine,
                QStringLiteral("key \"%1\" gives another option once the exam trims it").arg(key));
      return;
    }
    if (bank.drill) {
      problem(path, keyLine,
              QStringLiteral("key \"%1\" is no number key (MARK2501, then the right option "
                             "1 to 3 in the tenth place); the bank drill needs one")
                  .arg(key));
      return;
    }
    for (int i = 1; i <= 3; ++i) {
      const QString& name = lines[first + i];
      if (!platform::IsSafeFileName(name) || !IsPictureName(name)) {
        problem(path, first + i + 1,
                QStringLiteral("picture name \"%1\" is not a plain file name").arg(name));
        continue;
      }
      const QString picture = QuestionPicture(name);
      if (picture.isEmpty()) {
        problem(path, first + i + 1,
                QStringLiteral("picture name \"%1\" is neither a sign (TS...) nor a "
                               "marking (MA...) picture; no picture is shown")
                    .arg(name));
        continue;
      }
      checkGif(picture, path, first + i + 1);
    }
  }

  static bool IsPictureName(const QString& name) {
    for (const QChar c : name)
      if (!c.isLetterOrNumber() && c != '_' && c != '-') return false;
    return true;
  }

  void checkCollection(const Collection& collection) {
    const QString folder = resolve(QString::fromLatin1(collection.folder));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    const QString folderShown = shown(folder);
    const QRegularExpression pattern = PageFilePattern(collection);
    std::map<int, QString> pages;
    // System: a FIFO or a device under a page's name is named, not missed.
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name)) {
      const auto match = pattern.match(entry);
      if (!match.hasMatch()) continue;
      const int number = match.captured(1).toInt();
      if (number < 1 || PageFileName(collection, number).compare(entry, Qt::CaseInsensitive) != 0) {
        problem(folderShown + '/' + entry, 0,
                QStringLiteral("not a page name the reader looks for (%1)")
                    .arg(PageFileName(collection, number)));
        continue;
      }
      pages.emplace(number, entry);
    }
    int count = 0;
    while (pages.count(count + 1)) ++count;
    if (count == 0)
      problem(folderShown + '/' + PageFileName(collection, 1), 0,
              QStringLiteral("missing: the collection has no page 1, the reader shows nothing"));
    for (const auto& [number, entry] : pages)
      if (number > count)
        problem(folderShown + '/' + entry, 0,
                QStringLiteral("page %1 follows a gap after page %2; the reader never shows it")
                    .arg(number)
                    .arg(count));
    for (int number = 1; number <= count; ++number) {
      QString path;
      const auto lines =
          readPage(QString::fromLatin1(collection.folder) + '/' + pages[number], &path);
      if (!lines) continue;
      const auto title = TitleOfPage(*lines);
      if (!title)
        problem(path, 0,
                QStringLiteral("no title the chapter list can read (<title> on one line)"));
      else if (!title->title.closed)
        problem(path, title->line + 1,
                QStringLiteral("the title's closing tag is not on this line; the "
                               "chapter list would show the whole line"));
      else if (TrimControls(title->title.entry).isEmpty())
        problem(path, title->line + 1,
                QStringLiteral("empty title: the chapter list shows an empty entry"));
      for (int i = 0; i < lines->size(); ++i)
        checkPageImages(lines->at(i), QString::fromLatin1(collection.folder), path, i + 1);
    }
  }

  void checkDesign() {
    QString path;
    if (const auto lines = readPage(QStringLiteral("Designe/help.html"), &path))
      for (int i = 0; i < lines->size(); ++i)
        checkPageImages(lines->at(i), QStringLiteral("Designe"), path, i + 1);
  }

  QString root_;
  CheckResult result_;
  QHash<QString, int> gifState_;  // 0 a GIF, 1 missing, 2 not a GIF
  QString administrator_;         // line 0 of the names list
};

}  // namespace

CheckResult CheckTree(const QString& root) { return Checker(root).run(); }

}  // namespace content_tool
