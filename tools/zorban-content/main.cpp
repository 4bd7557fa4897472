// zorban-content: checks a content tree, or builds one from the open exam
// data set.
//
//   zorban-content check DIR
//   zorban-content import [--all-topics] [--sample DIR] [--category A_B] DATASET DIR
//   zorban-content import-rules FILE DIR
//   zorban-content classroom init|check [--host H] [--port P] [--database D] [--user U]
//                                       [--sslmode M] [--keep-instructor-password] [DIR]
//   zorban-content reset-instructor-password DIR
//   zorban-content share DIR GROUP | share --check DIR
//   zorban-content set-instructor-password

#include "instructor/instructorsettings.h"
#include "platform/contenterror.h"
#include "tools/zorban-content/checker.h"
#include "tools/zorban-content/classroomsetup.h"
#include "tools/zorban-content/importer.h"
#include "tools/zorban-content/instructorsecret.h"
#include "tools/zorban-content/officialrules.h"
#include "tools/zorban-content/sharetree.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

QTextStream& err() {
  static QTextStream stream(stderr);
  return stream;
}

int usage() {
  err()
      << "usage: zorban-content check DIR\n"
         "       zorban-content import [--all-topics] [--sample DIR] [--category A_B] DATASET DIR\n"
         "       zorban-content import-rules FILE DIR\n"
         "       zorban-content classroom init|check [--host H] [--port P] [--database D]\n"
         "                                           [--user U] [--sslmode M]\n"
         "                                           [--keep-instructor-password] [DIR]\n"
         "       zorban-content reset-instructor-password DIR\n"
         "       zorban-content share DIR GROUP | share --check DIR\n"
         "       zorban-content set-instructor-password\n"
         "\n"
         "check   prints every problem of the content tree DIR as path:line: message;\n"
         "        exit status 0 when the tree is sound, 1 otherwise.\n"
         "import  builds the content tree DIR from the exam data set DATASET; the parts\n"
         "        the data set lacks come from the sample tree (by default the folder of\n"
         "        this program). The learners' files of DIR are kept.\n"
         "  --all-topics    put the questions of every other topic into the exam bank too\n"
         "  --sample DIR    the sample tree\n"
         "  --category C    the question category folder (default A_B)\n"
         "import-rules  makes the rules pages of the tree DIR from the official text FILE\n"
         "        (HTML or plain text, UTF-8 or Windows-1251): one page per section, one\n"
         "        anchor per point; says what it could not place, with line numbers.\n"
         "        Exit status 0 when pages were written, 1 otherwise.\n"
         "classroom init   creates (or upgrades) the progress schema on the classroom\n"
         "                 server; check connects as a PC would and says what it sees.\n"
         "                 The server is the [Classroom] section of DIR/Base/settings.ini,\n"
         "                 the options override it; the password comes from ~/.pgpass.\n"
         "                 init also makes the roles zorban_learner (the PCs) and\n"
         "                 zorban_instructor (the report), and asks twice for the\n"
         "                 instructor's password (lines of standard input when it is\n"
         "                 no terminal) unless --keep-instructor-password is given.\n"
         "reset-instructor-password  forgets the instructor's password of the tree DIR\n"
         "        (it needs write access to DIR); the next report asks for a new one.\n"
         "        Refused once the system keeps the password (set-instructor-password).\n"
         "set-instructor-password  sets or resets the instructor's password outside\n"
         "        every tree, where only an administrator may change it (run as root:\n"
         "        /etc/zorban/instructor); it is asked twice, never given as an argument.\n"
         "        From then on the trees' passwords are not used.\n"
         "share   lets every account of GROUP study on the tree DIR: the group owns it,\n"
         "        may write every file and folder, folders are setgid; --check only says\n"
         "        what is not so. Exit status 0 when all is so, 1 otherwise.\n";
  err().flush();
  return 2;
}

int runCheck(const QStringList& args) {
  if (args.size() != 1) return usage();
  const content_tool::CheckResult result = content_tool::CheckTree(args.first());
  for (const content_tool::Finding& finding : result.findings)
    out() << content_tool::FormatFinding(finding) << '\n';
  out() << result.summary() << '\n';
  out().flush();
  return result.sound() ? 0 : 1;
}

int runImport(QStringList args) {
  content_tool::ImportOptions options;
  options.sample = content_tool::DefaultSampleTree();
  QStringList positional;
  while (!args.isEmpty()) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--all-topics")) {
      options.allTopics = true;
    } else if (arg == QLatin1String("--sample") && !args.isEmpty()) {
      options.sample = args.takeFirst();
    } else if (arg == QLatin1String("--category") && !args.isEmpty()) {
      options.category = args.takeFirst();
    } else if (arg.startsWith(QLatin1String("--"))) {
      return usage();
    } else {
      positional << arg;
    }
  }
  if (positional.size() != 2) return usage();
  options.dataset = positional[0];
  options.target = positional[1];
  options.progress = [](const QString& line) {
    err() << line << '\n';
    err().flush();
  };
  QElapsedTimer timer;
  timer.start();
  try {
    const content_tool::ImportReport report = content_tool::ImportDataset(options);
    out() << report.text();
    out() << QStringLiteral("done in %1 s; run \"zorban-content check %2\" to check the tree\n")
                 .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                 .arg(options.target);
    out().flush();
    return 0;
  } catch (const platform::ContentError& error) {
    err() << "import failed: " << error.message() << '\n';
    err().flush();
    return 1;
  }
}

int runImportRules(const QStringList& args) {
  if (args.size() != 2) return usage();
  try {
    const content_tool::RulesImportResult result =
        content_tool::ImportOfficialRules(args[0], args[1]);
    for (const QString& line : result.lines) (result.written ? out() : err()) << line << '\n';
    return result.written ? 0 : 1;
  } catch (const platform::ContentError& error) {
    err() << error.message() << '\n';
    return 1;
  }
}

int runClassroom(QStringList args) {
  if (args.isEmpty()) return usage();
  const QString what = args.takeFirst();
  if (what != QLatin1String("init") && what != QLatin1String("check")) return usage();
  const bool keepPassword = args.removeAll(QStringLiteral("--keep-instructor-password")) > 0;
  QString error;
  const classroom::ServerSettings server = content_tool::ClassroomServerFromArguments(args, &error);
  std::optional<QString> password;
  if (error.isEmpty() && what == QLatin1String("init") && !keepPassword)
    password = content_tool::ReadNewPassword(&error);
  if (!error.isEmpty()) {
    err() << "classroom " << what << ": " << error << '\n';
    err().flush();
    return 2;
  }
  const content_tool::ClassroomReport report = what == QLatin1String("init")
                                                   ? content_tool::InitClassroom(server, password)
                                                   : content_tool::CheckClassroom(server);
  for (const QString& line : report.lines) out() << line << '\n';
  out().flush();
  return report.ok ? 0 : 1;
}

int runResetInstructorPassword(const QStringList& args) {
  if (args.size() != 1) return usage();
  try {
    const QString changed = instructor::ResetInstructorPassword(args.first());
    out() << QStringLiteral("Пароль преподавателя сброшен (%1); отчет попросит задать новый.\n")
                 .arg(changed);
    out().flush();
    return 0;
  } catch (const platform::ContentError& error) {
    err() << "reset-instructor-password failed: " << error.message() << '\n';
    err().flush();
    return 1;
  }
}

int runShare(const QStringList& args) {
  const bool check = args.size() == 2 && args.first() == QLatin1String("--check");
  if (args.size() != 2 || (!check && args.first().startsWith(QLatin1String("--")))) return usage();
  const content_tool::ShareReport report =
      check ? content_tool::CheckSharedTree(args[1]) : content_tool::ShareTree(args[0], args[1]);
  for (const QString& line : report.lines) out() << line << '\n';
  out().flush();
  return report.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  std::unique_ptr<QCoreApplication> application;
  if (command == QLatin1String("import")) {
    // Pictures are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) return usage();
  args.removeFirst();
  if (command == QLatin1String("check")) return runCheck(args);
  if (command == QLatin1String("import")) return runImport(args);
  if (command == QLatin1String("import-rules")) return runImportRules(args);
  if (command == QLatin1String("classroom")) return runClassroom(args);
  if (command == QLatin1String("reset-instructor-password"))
    return runResetInstructorPassword(args);
  if (command == QLatin1String("share")) return runShare(args);
  if (command == QLatin1String("set-instructor-password"))
    return content_tool::SetInstructorPassword(args, out(), err());
  return usage();
}
