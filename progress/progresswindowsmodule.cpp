// The entry of the module that holds the windows over the progress store;
// the program finds its instance through QPluginLoader.

#include "progress/linkedprogresswindows.h"

#include <QObject>

namespace progress {

class ProgressWindowsModule : public QObject, public LinkedProgressWindows {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "ru.kelmo.zorban.ProgressWindows/3")
  Q_INTERFACES(progress::ProgressWindows)
};

}  // namespace progress

#include "progresswindowsmodule.moc"
