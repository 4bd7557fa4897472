#include "tickets/ticketbank.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tickets {

std::vector<int> TicketBank::ticketQuestions(int ticket) const {
  std::vector<int> found;
  for (int number = 1; number <= kQuestionsPerTicket; ++number)
    if (const int i = at(ticket, number); i >= 0) found.push_back(i);
  return found;
}

bool TicketBank::isFull(int ticket) const {
  return static_cast<int>(ticketQuestions(ticket).size()) == kQuestionsPerTicket;
}

std::vector<int> TicketBank::fullTickets() const {
  std::vector<int> full;
  for (int ticket = 1; ticket <= kTicketCount; ++ticket)
    if (isFull(ticket)) full.push_back(ticket);
  return full;
}

std::vector<std::pair<QString, int>> TicketBank::topics() const {
  std::map<QString, int> counts;
  for (const TicketQuestion& question : questions)
    for (const QString& topic : question.topics) ++counts[topic];
  std::vector<std::pair<QString, int>> list(counts.begin(), counts.end());
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return QString::localeAwareCompare(a.first, b.first) < 0;
  });
  return list;
}

std::vector<int> TicketBank::topicQuestions(const QString& topic) const {
  std::vector<int> found;
  for (int i = 0; i < static_cast<int>(questions.size()); ++i)
    if (questions[static_cast<size_t>(i)].topics.contains(topic)) found.push_back(i);
  return found;
}

void TicketBank::index() {
  byId_.clear();
  byPlace_.clear();
  for (int i = 0; i < static_cast<int>(questions.size()); ++i) {
    const TicketQuestion& question = questions[static_cast<size_t>(i)];
    byId_.insert(question.id, i);
    byPlace_.insert(place(question.ticket, question.number), i);
  }
}

bool IsInsideTree(const QString& picture) {
  QString path = picture;
  path.replace('\\', '/');
  if (path.startsWith('/') || (path.size() > 1 && path.at(1) == ':')) return false;
  for (const QString& part : path.split('/'))
    if (part == QLatin1String("..")) return false;
  return true;
}

namespace {

// A text of the file as the bank keeps it. The JSON reader converts from
// UTF-8 into room for one character per byte, which is twice the text for
// Cyrillic; the bank holds its texts for as long as the program runs.
QString Kept(QString text) {
  text.squeeze();
  return text;
}

// One entry read field by field; the first fault stops it.
class EntryReader {
 public:
  explicit EntryReader(const QJsonObject& object) : object_(object) {}

  QString fault;

  QString string(const char* name) {
    const QJsonValue value = field(name);
    if (!fault.isEmpty()) return {};
    if (!value.isString()) fail(QStringLiteral("поле \"%1\" не строка").arg(QLatin1String(name)));
    return Kept(value.toString());
  }

  int integer(const char* name) {
    const QJsonValue value = field(name);
    if (!fault.isEmpty()) return 0;
    const double number = value.toDouble(-1.5);
    // The range is checked before the conversion: a double beyond int has
    // no int value (and NaN fails every comparison).
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    if (!value.isDouble() || !(number >= kLowest && number <= kHighest) ||
        number != std::trunc(number)) {
      fail(QStringLiteral("поле \"%1\" не целое число").arg(QLatin1String(name)));
      return 0;
    }
    return static_cast<int>(number);
  }

  // The length of a list field, -1 when it is none: a list's size is
  // judged before its items are converted.
  qsizetype listSize(const char* name) const {
    const QJsonValue value = object_.value(QLatin1String(name));
    return value.isArray() ? value.toArray().size() : -1;
  }

  QStringList strings(const char* name) {
    const QJsonValue value = field(name);
    if (!fault.isEmpty()) return {};
    QStringList list;
    if (value.isArray()) {
      for (const QJsonValue item : value.toArray()) {
        if (!item.isString()) break;
        list << Kept(item.toString());
      }
      if (list.size() == value.toArray().size()) return list;
    }
    fail(QStringLiteral("поле \"%1\" не список строк").arg(QLatin1String(name)));
    return {};
  }

  void fail(const QString& text) {
    if (fault.isEmpty()) fault = text;
  }

 private:
  QJsonValue field(const char* name) {
    const QJsonValue value = object_.value(QLatin1String(name));
    if (value.isUndefined()) fail(QStringLiteral("нет поля \"%1\"").arg(QLatin1String(name)));
    return value;
  }

  const QJsonObject object_;
};

// A few dozen topics name hundreds of questions: each question's names
// become the one copy of that name.
void ShareTopicNames(QStringList& topics, QSet<QString>& names) {
  for (QString& topic : topics) {
    const auto known = names.constFind(topic);
    if (known == names.constEnd())
      names.insert(topic);
    else
      topic = *known;
  }
}

QString entryName(int index, const QString& id) {
  return id.isEmpty() ? QStringLiteral("вопрос %1").arg(index + 1)
                      : QStringLiteral("вопрос %1 (id %2)").arg(index + 1).arg(id);
}

// "текст длиннее 10 000 знаков (12 345)" when a text is over the limit.
QString lengthFault(const QString& what, const QString& text) {
  if (text.size() <= kMaxTextLength) return {};
  return QStringLiteral("%1 длиннее %2 знаков (%3)")
      .arg(what, QLocale(QLocale::Russian).toString(kMaxTextLength),
           QLocale(QLocale::Russian).toString(text.size()));
}

// The first text of the question over the length limit, or "".
QString firstLengthFault(const TicketQuestion& question) {
  QString fault = lengthFault(QStringLiteral("текст"), question.text);
  for (int i = 0; fault.isEmpty() && i < question.answers.size(); ++i)
    fault = lengthFault(QStringLiteral("ответ %1").arg(i + 1), question.answers[i]);
  if (fault.isEmpty()) fault = lengthFault(QStringLiteral("пояснение"), question.explanation);
  return fault;
}

// The question of one entry, or the fault that makes it unusable.
TicketQuestion readQuestion(const QJsonValue& value, QString* fault) {
  TicketQuestion question;
  if (!value.isObject()) {
    *fault = QStringLiteral("не объект");
    return question;
  }
  EntryReader reader(value.toObject());
  question.id = reader.string("id");
  if (reader.fault.isEmpty() && question.id.trimmed().isEmpty()) reader.fail("пустой id");
  question.ticket = reader.integer("ticket");
  if (reader.fault.isEmpty() && (question.ticket < 1 || question.ticket > kTicketCount))
    reader.fail(QStringLiteral("номер билета %1 вне 1–%2").arg(question.ticket).arg(kTicketCount));
  question.number = reader.integer("number");
  if (reader.fault.isEmpty() && (question.number < 1 || question.number > kQuestionsPerTicket))
    reader.fail(
        QStringLiteral("номер вопроса %1 вне 1–%2").arg(question.number).arg(kQuestionsPerTicket));
  if (const qsizetype topics = reader.listSize("topics"); topics > kMaxTopics)
    reader.fail(QStringLiteral("%1 тем, а можно не больше %2").arg(topics).arg(kMaxTopics));
  question.topics = reader.strings("topics");
  question.text = reader.string("text");
  question.picture = reader.string("picture");
  question.picture.replace('\\', '/');
  if (reader.fault.isEmpty() && !IsInsideTree(question.picture))
    reader.fail(QStringLiteral("рисунок \"%1\" вне дерева содержимого").arg(question.picture));
  if (const qsizetype answers = reader.listSize("answers");
      answers >= 0 && (answers < kMinAnswers || answers > kMaxAnswers))
    reader.fail(QStringLiteral("%1 ответов, а нужно от %2 до %3")
                    .arg(answers)
                    .arg(kMinAnswers)
                    .arg(kMaxAnswers));
  question.answers = reader.strings("answers");
  question.right = reader.integer("right");
  if (reader.fault.isEmpty() && (question.right < 1 || question.right > question.answers.size()))
    reader.fail(QStringLiteral("правильный ответ %1 вне 1–%2")
                    .arg(question.right)
                    .arg(question.answers.size()));
  question.explanation = reader.string("explanation");
  if (reader.fault.isEmpty()) reader.fail(firstLengthFault(question));
  *fault = reader.fault;
  if (!fault->isEmpty()) {
    question.id = value.toObject().value(QLatin1String("id")).toString();
    return question;
  }
  const QString asked = question.text.simplified() + '\n' +
                        question.answers.join('\n').simplified() + '\n' +
                        question.picture.toLower();
  question.sameness = QString::fromLatin1(
      QCryptographicHash::hash(asked.toUtf8(), QCryptographicHash::Sha256).toBase64());
  return question;
}

// The parser's fault in Russian, for the box a learner sees.
QString JsonFault(QJsonParseError::ParseError error) {
  switch (error) {
    case QJsonParseError::UnterminatedObject:
      return QStringLiteral("объект не закрыт");
    case QJsonParseError::MissingNameSeparator:
      return QStringLiteral("нет двоеточия после имени поля");
    case QJsonParseError::UnterminatedArray:
      return QStringLiteral("список не закрыт");
    case QJsonParseError::MissingValueSeparator:
      return QStringLiteral("нет запятой между значениями");
    case QJsonParseError::IllegalValue:
    case QJsonParseError::TerminationByNumber:
    case QJsonParseError::IllegalNumber:
      return QStringLiteral("недопустимое значение");
    case QJsonParseError::IllegalEscapeSequence:
    case QJsonParseError::IllegalUTF8String:
    case QJsonParseError::UnterminatedString:
      return QStringLiteral("испорченная строка");
    case QJsonParseError::MissingObject:
      return QStringLiteral("нет объекта");
    case QJsonParseError::DeepNesting:
      return QStringLiteral("слишком глубокая вложенность");
    case QJsonParseError::DocumentTooLarge:
      return QStringLiteral("файл слишком велик");
    case QJsonParseError::GarbageAtEnd:
      return QStringLiteral("лишний текст после конца");
    default:
      return QStringLiteral("ошибка разбора");
  }
}

QString tooLarge() {
  return QStringLiteral("файл больше %1 МБ").arg(kMaxBankBytes / (1024 * 1024));
}

// The bank of a parsed file; `error` says why a null document is none.
ParsedBank BankOfDocument(const QJsonDocument& document, const QJsonParseError& error) {
  ParsedBank parsed;
  if (document.isNull()) {
    parsed.problems
        << QStringLiteral("не JSON: %1 (байт %2)").arg(JsonFault(error.error)).arg(error.offset);
    return parsed;
  }
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value(QLatin1String("version")).toInt() != 1)
    parsed.problems << QStringLiteral("нет \"version\": 1 (другой формат файла)");
  const QJsonValue category = root.value(QLatin1String("category"));
  if (!category.isString()) parsed.problems << QStringLiteral("поле \"category\" не строка");
  parsed.bank.category = category.toString();
  const QJsonValue questions = root.value(QLatin1String("questions"));
  if (!questions.isArray()) {
    parsed.problems << QStringLiteral("поле \"questions\" не список");
    return parsed;
  }
  const QJsonArray entries = questions.toArray();
  if (entries.isEmpty()) {
    parsed.problems << QStringLiteral("в файле нет вопросов");
    return parsed;
  }
  if (entries.size() > kMaxQuestions) {
    parsed.problems << QStringLiteral("%1 вопросов, а можно не больше %2")
                           .arg(entries.size())
                           .arg(kMaxQuestions);
    return parsed;
  }
  QSet<QString> ids;
  QSet<int> places;
  QSet<QString> topicNames;
  for (int i = 0; i < entries.size(); ++i) {
    QString fault;
    TicketQuestion question = readQuestion(entries[i], &fault);
    if (fault.isEmpty() && ids.contains(question.id)) fault = QStringLiteral("id повторяется");
    if (fault.isEmpty() && places.contains(question.ticket * 100 + question.number))
      fault = QStringLiteral("в билете %1 уже есть вопрос %2")
                  .arg(question.ticket)
                  .arg(question.number);
    if (!fault.isEmpty()) {
      parsed.problems << entryName(i, question.id) + QStringLiteral(": ") + fault;
      continue;
    }
    ids.insert(question.id);
    places.insert(question.ticket * 100 + question.number);
    ShareTopicNames(question.topics, topicNames);
    parsed.bank.questions.push_back(std::move(question));
  }
  parsed.bank.index();
  return parsed;
}

}  // namespace

ParsedBank ParseTicketBank(const QByteArray& json) {
  if (json.size() > kMaxBankBytes) return {{}, {tooLarge()}};
  QJsonParseError error;
  return BankOfDocument(QJsonDocument::fromJson(json, &error), error);
}

ParsedBank ReadTicketBankFile(const QString& path) {
  QJsonParseError error;
  QJsonDocument document;
  {
    // A FIFO or a device would block open() or never end.
    const platform::ContentFile file = platform::ReadContentFile(path, kMaxBankBytes);
    using Status = platform::ContentFile::Status;
    if (file.status == Status::NotRegular) return {{}, {QStringLiteral("не обычный файл")}};
    if (file.status == Status::TooLarge) return {{}, {tooLarge()}};
    if (!file.read()) return {{}, {QStringLiteral("не читается: %1").arg(file.error)}};
    document = QJsonDocument::fromJson(file.bytes, &error);
  }  // the file's text goes before the questions are built: a lower peak
  return BankOfDocument(document, error);
}

TicketBank LoadTicketBank(const QString& root) {
  const QString path = platform::ResolveContentPath(root, kTicketsFile);
  if (!QFileInfo::exists(path))
    throw platform::ContentError(QStringLiteral("нет файла %1").arg(kTicketsFile));
  ParsedBank parsed = ReadTicketBankFile(path);
  if (!parsed.problems.isEmpty()) {
    QString text = kTicketsFile + QStringLiteral(": ") + parsed.problems.first();
    if (parsed.problems.size() > 1)
      text += QStringLiteral(" (и ещё ошибок: %1)").arg(parsed.problems.size() - 1);
    throw platform::ContentError(text);
  }
  return std::move(parsed.bank);
}

QByteArray TicketBankJson(const TicketBank& bank) {
  QJsonArray questions;
  for (const TicketQuestion& q : bank.questions)
    questions.append(QJsonObject{{"id", q.id},
                                 {"ticket", q.ticket},
                                 {"number", q.number},
                                 {"topics", QJsonArray::fromStringList(q.topics)},
                                 {"text", q.text},
                                 {"picture", q.picture},
                                 {"answers", QJsonArray::fromStringList(q.answers)},
                                 {"right", q.right},
                                 {"explanation", q.explanation}});
  const QJsonObject root{{"version", 1}, {"category", bank.category}, {"questions", questions}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace tickets
