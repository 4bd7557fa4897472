#include "platform/errorhandler.h"
#include "shell/Ralv1.h"
#include "shell/qttranslations.h"
#include "shell/startrun.h"
#include "shell/startup.h"

int main(int argc, char* argv[]) {
  if (const auto answered = shell::AnswerWithoutWindow(argc, argv)) return *answered;
  platform::ZorbanApplication application(argc, argv);
  shell::InstallQtTranslations(application);
  const shell::Start start = shell::PrepareStart();
  if (start.exitCode) return *start.exitCode;
  QApplication::setApplicationName(QStringLiteral("Зорбан"));
  TRalver window;
  window.show();
  if (!start.notice.isEmpty()) window.ShowHintInStatusBar(start.notice);
  // Checks of a package and measurements: quit once the window has painted
  // and events ran once.
  if (start.quitAfterStart) startrun::QuitAfterStart(window);
  return QApplication::exec();
}
