#include "shell/startup.h"

#include "platform/contentlocation.h"
#include "platform/desktopplatform.h"
#include "shell/startoptions.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace shell {

namespace {

QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void print(FILE* stream, const QString& text) { QTextStream(stream) << text; }

// The application data location under the program's own name: the window
// title's name is Russian, the folder is ~/.local/share/zorban.
QString perUserContentDir() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/zorban");
}

}  // namespace

std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
  const StartOptions options = ParseStartOptions(argumentsOf(argc, argv));
  if (options.action == StartOptions::Action::Help) {
    print(stdout, UsageText());
    return 0;
  }
  if (options.action == StartOptions::Action::Version) {
    print(stdout, QStringLiteral("zorban %1\n").arg(QStringLiteral(ZORBAN_VERSION)));
    return 0;
  }
  return std::nullopt;
}

Start PrepareStart() {
  const StartOptions options = ParseStartOptions(QCoreApplication::arguments().mid(1));
  if (options.action == StartOptions::Action::Refuse) {
    print(stderr, QStringLiteral("zorban: %1\n%2").arg(options.problem, UsageText()));
    return {2, {}, false};
  }
  const platform::ContentLocation location =
      platform::LocateContent({QCoreApplication::applicationDirPath(), options.contentDir,
                               qEnvironmentVariable("ZORBAN_CONTENT"), perUserContentDir()});
  if (!location.error.isEmpty()) {
    print(stderr, QStringLiteral("zorban: %1\n").arg(location.error));
    const bool named =
        !options.contentDir.isEmpty() || !qEnvironmentVariable("ZORBAN_CONTENT").isEmpty();
    if (named) return {2, {}, false};
    // The per-user copy could not be made: a program started from a menu
    // has no terminal to say so in.
    platform::showMessage(platform::kApplicationTitle, location.error);
    return {1, {}, false};
  }
  platform::install(std::make_unique<platform::DesktopPlatform>(location.root));
  return {std::nullopt, location.notice, options.quitAfterStart};
}

}  // namespace shell
