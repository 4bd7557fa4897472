#pragma once
// Another program filling the disk of the temporary folder (synced 4 MiB
// writes), for the benchmarks' disk-load mode: what a learner's PC does
// while an antivirus scan or an update runs beside the program.

#include <QProcess>
#include <QTemporaryDir>

class DiskLoad {
 public:
  explicit DiskLoad(bool on) {
    if (!on) return;
    // The shell stops its dd when told to, so nothing writes on after the
    // folder is removed.
    filler_.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("trap 'kill $dd; wait $dd; exit' TERM; while :; do "
                                  "dd if=/dev/zero of=%1 bs=4M count=64 conv=fsync status=none & "
                                  "dd=$!; wait $dd; done")
                       .arg(dir_.filePath(QStringLiteral("fill")))});
    filler_.waitForStarted();
  }
  ~DiskLoad() {
    if (filler_.state() == QProcess::NotRunning) return;
    filler_.terminate();
    filler_.waitForFinished();
  }
  DiskLoad(const DiskLoad&) = delete;
  DiskLoad& operator=(const DiskLoad&) = delete;

 private:
  QTemporaryDir dir_;
  QProcess filler_;
};
