#include "tools/zorban-content/ticketchecks.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contentpaths.h"
#include "platform/contenttext.h"
#include "rules/rulesindex.h"
#include "tickets/ticketbank.h"
#include "training/listfile.h"
#include "training/sharedpictures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace content_tool {

namespace {

// The existing file of a relative path, without regard to case; empty
// when there is none.
QString existing(const QString& root, const QString& relative) {
  try {
    const QString full = platform::ResolveContentPath(root, relative);
    return QFileInfo(full).isFile() ? full : QString();
  } catch (const platform::ContentError&) {
    return {};
  }
}

// The full path of a relative one, without regard to case; empty when
// nothing is there.
QString present(const QString& root, const QString& relative) {
  try {
    const QString full = platform::ResolveContentPath(root, relative);
    return QFileInfo::exists(full) ? full : QString();
  } catch (const platform::ContentError&) {
    return {};
  }
}

// What keeps a question's picture from being shown, "" when nothing does.
// Only a regular file is opened: a FIFO or a device would block the read.
QString pictureFault(const QString& root, const QString& relative) {
  const QString picture = present(root, relative);
  if (picture.isEmpty()) return QStringLiteral("missing");
  platform::ContentFile file = platform::ReadContentFile(picture);
  using Status = platform::ContentFile::Status;
  if (file.status == Status::NotRegular) return QStringLiteral("не обычный файл");
  if (file.status == Status::TooLarge)
    return QStringLiteral("larger than %1 bytes").arg(platform::kMaxContentFileBytes);
  if (!file.read()) return QStringLiteral("cannot be read (%1)").arg(file.error);
  QBuffer buffer(&file.bytes);
  QImageReader reader(&buffer);
  if (reader.read().isNull())
    return QStringLiteral("cannot be read (%1)").arg(reader.errorString());
  return {};
}

}  // namespace

// A citation of a point the rules pages lack is shown as plain text.
static void CheckCitations(const QString& root, const tickets::TicketBank& bank,
                           std::vector<Finding>& findings) {
  QStringList explanations;
  for (const tickets::TicketQuestion& question : bank.questions)
    explanations << question.explanation;
  const rules::RulesIndex index = rules::RulesIndex::Scan(root);
  // A page the index cannot read is a finding of the page checks already.
  const rules::CitationTally tally = rules::TallyCitations(explanations, index);
  if (tally.unresolved == 0) return;
  QStringList shown = tally.unknown.mid(0, 10);
  if (tally.unknown.size() > shown.size()) shown << QStringLiteral("…");
  findings.push_back(
      {tickets::kTicketsFile, 0,
       QStringLiteral("ссылок пояснений на пункты правил, которых нет в FILE/PDD: %1 из %2 "
                      "(%3); они показываются текстом")
           .arg(tally.unresolved)
           .arg(tally.resolved + tally.unresolved)
           .arg(shown.join(QStringLiteral(", "))),
       true});
}

void CheckTicketBankFile(const QString& root, std::vector<Finding>& findings) {
  const QString& shown = tickets::kTicketsFile;
  const QString path = present(root, shown);
  // The bank is optional: without it only the menu "Билеты" says so.
  if (path.isEmpty()) return;
  const tickets::ParsedBank parsed = tickets::ReadTicketBankFile(path);
  for (const QString& problem : parsed.problems) findings.push_back({shown, 0, problem});
  // Each picture once, however many questions show it.
  QHash<QString, QString> faults;
  for (size_t i = 0; i < parsed.bank.questions.size(); ++i) {
    const tickets::TicketQuestion& question = parsed.bank.questions[i];
    if (question.picture.isEmpty()) continue;
    auto fault = faults.constFind(question.picture.toLower());
    if (fault == faults.constEnd())
      fault = faults.insert(question.picture.toLower(), pictureFault(root, question.picture));
    if (!fault->isEmpty())
      findings.push_back({shown, 0,
                          QStringLiteral("ticket %1, question %2 (id %3): picture %4 %5; the "
                                         "question is shown without it")
                              .arg(question.ticket)
                              .arg(question.number)
                              .arg(question.id, question.picture, *fault)});
  }
  CheckCitations(root, parsed.bank, findings);
  if (parsed.problems.isEmpty() && parsed.bank.fullTickets().size() < 2)
    findings.push_back({shown, 0,
                        QStringLiteral("fewer than two full tickets of 20 questions: the drills "
                                       "run, the exam does not"),
                        true});
}

void CheckSharedSignPictures(const QString& root, std::vector<Finding>& findings) {
  const QString list = QStringLiteral("lists/trafficslist.html");
  const QString path = existing(root, list);
  if (path.isEmpty()) return;
  const QStringList lines = platform::ReadContentLines(path);
  QStringList codes;
  QHash<QString, int> lineOf;
  for (int i = 0; i < lines.size(); ++i) {
    const QString code = training::ItemCode(lines[i]);
    if (code.isEmpty() || !platform::IsSafeFileName(code)) continue;
    codes << code;
    if (!lineOf.contains(code)) lineOf.insert(code, i + 1);
  }
  const auto groups = training::SharedPictureGroups(codes, [&](const QString& code) {
    return existing(root, QStringLiteral("FILE/TrafficSigns/images/ts%1.gif").arg(code));
  });
  for (const QStringList& group : groups)
    findings.push_back({list, lineOf.value(group[1]),
                        QStringLiteral("signs %1 share one picture; the name drill offers none "
                                       "of them as a wrong answer")
                            .arg(group.join(QStringLiteral(", "))),
                        true});
}

}  // namespace content_tool
