#include "progress/progresswindows.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include <optional>

namespace progress {
namespace {

// Set once: the windows stay loaded until the program ends.
ProgressWindows* windows = nullptr;
// Where the module is looked for; the program's own folders unless set.
std::optional<QStringList> folders;

}  // namespace

QStringList ProgressWindowsFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  return {programDir, QDir::cleanPath(programDir + QStringLiteral("/../lib/zorban/plugins"))};
}

ProgressWindows* LoadProgressWindows(const QStringList& folders, QString& problem) {
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(kProgressWindowsModule);
    if (!QFileInfo(path).isFile()) continue;
    QPluginLoader loader(path);
    // Every symbol now, so a module that does not fit fails here, not in
    // the middle of a window.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (auto* loaded = qobject_cast<ProgressWindows*>(loader.instance())) return loaded;
    problem = QStringLiteral("файл %1 не загружается (%2)").arg(path, loader.errorString());
    loader.unload();
    return nullptr;
  }
  problem = QStringLiteral("нет файла %1 ни в одной из папок %2")
                .arg(kProgressWindowsModule, folders.join(QStringLiteral(", ")));
  return nullptr;
}

ProgressWindows* AvailableProgressWindows() {
  if (windows) return windows;
  QString problem;
  windows = LoadProgressWindows(folders ? *folders : ProgressWindowsFolders(), problem);
  if (!windows)
    platform::showMessage(
        platform::kApplicationTitle,
        QStringLiteral("Статистика и отчет не открываются: %1. Переустановите программу.")
            .arg(problem));
  return windows;
}

void UseLinkedProgressWindows(ProgressWindows* linked) { windows = linked; }

void LookForProgressWindowsIn(QStringList where) { folders = std::move(where); }

}  // namespace progress
