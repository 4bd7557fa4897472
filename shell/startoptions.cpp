#include "shell/startoptions.h"

namespace shell {

StartOptions ParseStartOptions(const QStringList& arguments) {
  StartOptions options;
  bool help = false;
  bool version = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      help = true;
    } else if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
      version = true;
    } else if (arg == QLatin1String("--quit-after-start")) {
      options.quitAfterStart = true;
    } else if (arg == QLatin1String("--content") && i + 1 < arguments.size()) {
      options.contentDir = arguments[++i];
    } else if (arg.startsWith(QLatin1String("--content="))) {
      options.contentDir = arg.mid(int(sizeof("--content=")) - 1);
    } else if (options.problem.isEmpty()) {
      options.problem = arg == QLatin1String("--content")
                            ? QStringLiteral("--content needs a folder")
                            : QStringLiteral("unknown %1 \"%2\"")
                                  .arg(arg.startsWith('-') ? QStringLiteral("option")
                                                           : QStringLiteral("argument"),
                                       arg);
    }
  }
  if (help)
    options.action = StartOptions::Action::Help;
  else if (version)
    options.action = StartOptions::Action::Version;
  else if (!options.problem.isEmpty())
    options.action = StartOptions::Action::Refuse;
  return options;
}

QString UsageText() {
  return QStringLiteral(
      "usage: zorban [--content DIR] [--help] [--version]\n"
      "\n"
      "A study aid for the Russian road traffic rules.\n"
      "\n"
      "  --content DIR  work on the content tree DIR (for example one tree shared by\n"
      "                 every account of a classroom PC); the environment variable\n"
      "                 ZORBAN_CONTENT does the same\n"
      "  --help         print this text\n"
      "  --version      print the version\n"
      "\n"
      "Without either, an installed program works on a copy of the installed tree\n"
      "in the user's data folder (~/.local/share/zorban), made on first start.\n");
}

}  // namespace shell
