// zorban-sound FILE.wav: plays the WAV file from the file and ends when it
// has played. Exit status 0 when it played, 1 when it could not (missing or
// damaged file, no audio device), so the caller can fall back to the beep.

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// No start sound runs this long; a player that hears nothing back from the
// audio stack gives up rather than stay behind.
constexpr int kLongestSoundMs = 30'000;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 2) return 2;
  // Without a device nothing would ever report back; the caller beeps.
  if (QMediaDevices::audioOutputs().isEmpty()) return 1;
  QSoundEffect effect;
  bool played = false;
  QObject::connect(&effect, &QSoundEffect::statusChanged, &application, [&] {
    if (effect.status() == QSoundEffect::Error) QCoreApplication::exit(1);
    if (effect.status() == QSoundEffect::Ready && !played) {
      played = true;
      effect.play();
    }
  });
  QObject::connect(&effect, &QSoundEffect::playingChanged, &application, [&] {
    if (played && !effect.isPlaying()) QCoreApplication::exit(0);
  });
  QTimer::singleShot(kLongestSoundMs, &application, [] { QCoreApplication::exit(1); });
  effect.setSource(QUrl::fromLocalFile(arguments.at(1)));
  return QCoreApplication::exec();
}
