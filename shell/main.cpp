#include "platform/errorhandler.h"
#include "shell/Ralv1.h"
#include "shell/startrun.h"

int main(int argc, char* argv[]) {
  platform::ZorbanApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Зорбан"));
  TRalver window;
  startrun::ApplyStartOptions(window);
  window.show();
  return QApplication::exec();
}
