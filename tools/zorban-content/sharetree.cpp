/*
 * Brings a folder tree to one group and one set of permission bits, and reports what was changed
 * and what is still wrong. WantedMode is the single rule: the fixing walk, the checking walk and
 * the messages all compare an entry with its result. ShareTree refuses an unsuitable folder or an
 * unknown group before touching anything, then runs fix() and check() on one TreeWalk, whose
 * lines, counters and path sets carry over from the first walk to the second. CheckSharedTree runs
 * check() alone, so it changes nothing. The verdict comes from the checking walk, not from what
 * the fixing walk managed.
 */
#include "tools/zorban-content/sharetree.h"

#include "platform/contentlocation.h"
#include "platform/filemodes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace content_tool {

namespace {

using platform::EntryKind;
using platform::EntryStatus;

// The bits an entry needs in a shared tree, from those it has.
unsigned WantedMode(const EntryStatus& entry) {
  // Applying this rule to its own result changes nothing, so check() accepts what fix() has set. A
  // folder of 0755 or 1777 becomes 2775; a file of 0644 or 0666 becomes 0664, while 0444 stays
  // 0444.
  unsigned mode = entry.mode & ~platform::kModeOthersWrite;
  // In a sticky folder only a file's owner may replace it: the next account
  // could not save the names list another one wrote.
  if (entry.kind == EntryKind::Folder)
    return (mode & ~platform::kModeSticky) | platform::kModeGroupRead | platform::kModeGroupWrite |
           platform::kModeGroupExecute | platform::kModeSetGroupId;
  // A file marked read-only stays so: the program refuses to write it.
  if ((entry.mode & platform::kModeAnyWrite) == 0) return mode | platform::kModeGroupRead;
  // The read-only test looks at the bits the entry came with, so a file that only others could
  // write still counts as writable: 0446 becomes 0464.
  return mode | platform::kModeGroupRead | platform::kModeGroupWrite;
}

// Four octal digits padded with zeros, as chmod takes them: 0644 for a file, 2775 for a setgid
// folder.
QString ModeText(unsigned mode) { return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0')); }

bool IsSound(const EntryStatus& entry, unsigned group) {
  return entry.group == group && entry.mode == WantedMode(entry);
}

// Meant for an entry that IsSound rejects: at least one part is then present, and both are joined
// when group and mode differ.
QString Needed(const EntryStatus& entry, unsigned group) {
  QStringList parts;
  if (entry.group != group)
    parts << QStringLiteral("группа %1, нужна %2")
                 .arg(platform::GroupNameOf(entry.group), platform::GroupNameOf(group));
  if (entry.mode != WantedMode(entry))
    parts << QStringLiteral("права %1, нужны %2")
                 .arg(ModeText(entry.mode), ModeText(WantedMode(entry)));
  return parts.join(QStringLiteral("; "));
}

class TreeWalk {
 public:
  // The root is made absolute so that checkAbove() can climb from it even when the caller gave a
  // relative path.
  TreeWalk(const QString& root, unsigned group) : root_(QDir(root).absolutePath()), group_(group) {}

  // Fixes every entry that is not as it should be; what it did and what it
  // could not do go to `lines`.
  void fix() {
    forEachEntry([this](const QString& path, const EntryStatus& entry) {
      if (IsSound(entry, group_)) return;
      QStringList done;
      QStringList failed;
      // The group goes first, because the mode is worked out from the state after this change. An
      // entry may end with one part done and the other failed; it then gives two lines and counts
      // as both fixed and failed.
      if (entry.group != group_) {
        const QString error = platform::SetGroupOf(path, group_);
        if (error.isEmpty())
          done << QStringLiteral("группа %1 → %2")
                      .arg(platform::GroupNameOf(entry.group), platform::GroupNameOf(group_));
        else
          failed << QStringLiteral("группа не сменена (%1)").arg(error);
      }
      // A change of group clears a file's setgid bit: the mode is read again.
      const EntryStatus now = platform::StatusOf(path);
      // The kind is compared because the entry may have been removed or replaced since it was
      // first read; its mode is then left alone.
      if (now.kind == entry.kind && now.mode != WantedMode(now)) {
        const QString error = platform::SetModeOf(path, WantedMode(now));
        if (error.isEmpty())
          done
              << QStringLiteral("права %1 → %2").arg(ModeText(now.mode), ModeText(WantedMode(now)));
        else
          failed << QStringLiteral("права не сменены (%1)").arg(error);
      }
      if (!done.isEmpty()) {
        ++fixed_;
        lines_ << QStringLiteral("исправлено: %1: %2")
                      .arg(shown(path), done.join(QStringLiteral("; ")));
      }
      if (!failed.isEmpty()) {
        // Remembered so that check() counts this entry without naming it a second time.
        reported_.insert(path);
        lines_ << QStringLiteral("не удалось: %1: %2")
                      .arg(shown(path), failed.join(QStringLiteral("; ")));
      }
    });
  }

  // Counts (and names, unless named already) every entry still wrong.
  void check() {
    // These three describe the present state and start again; lines_, reported_ and fixed_ keep
    // what fix() left.
    folders_ = files_ = wrong_ = 0;
    forEachEntry([this](const QString& path, const EntryStatus& entry) {
      ++(entry.kind == EntryKind::Folder ? folders_ : files_);
      if (IsSound(entry, group_)) return;
      ++wrong_;
      if (!reported_.contains(path))
        lines_ << QStringLiteral("не так: %1: %2").arg(shown(path), Needed(entry, group_));
    });
    // Folders above the root add to wrong_ but not to folders_, and fix() does not change them, so
    // a tree whose own entries are all sound can still fail here.
    checkAbove();
  }

  QStringList& lines() { return lines_; }
  int folders() const { return folders_; }
  int files() const { return files_; }
  int fixed() const { return fixed_; }
  // Counts entries, not attempts: one whose group and mode both failed is in the set once.
  int failed() const { return static_cast<int>(reported_.size()); }
  int wrong() const { return wrong_; }

 private:
  template <typename Visit>
  void forEachEntry(Visit visit) {
    // QDirIterator lists what is inside the root but not the root itself.
    visitOne(root_, visit);
    // Links are neither followed nor changed.
    QDirIterator it(root_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) visitOne(it.next(), visit);
  }

  template <typename Visit>
  void visitOne(const QString& path, Visit& visit) {
    const EntryStatus entry = platform::StatusOf(path);
    if (entry.kind == EntryKind::Folder || entry.kind == EntryKind::File) {
      visit(path, entry);
    } else if (entry.kind == EntryKind::Other && !others_.contains(path)) {
      // fix() and check() both meet such an entry; the set keeps its line from appearing twice. It
      // is not counted as wrong.
      others_.insert(path);
      lines_ << QStringLiteral("оставлено как есть: %1: не файл и не папка").arg(shown(path));
    }
  }

  // The folders above the tree must let the other accounts through.
  void checkAbove() {
    // cdUp() runs before the first pass, so the climb starts at the parent of the root.
    for (QDir dir(root_); dir.cdUp();) {
      const EntryStatus entry = platform::StatusOf(dir.absolutePath());
      // Passing through a folder needs execute, not read: 0711 lets other accounts through, 0750
      // does when the folder has the tree's group, 0700 does not.
      const bool passable =
          (entry.mode & 0001) != 0 || (entry.group == group_ && (entry.mode & 0010));
      if (entry.kind == EntryKind::Folder && !passable) {
        ++wrong_;
        lines_ << QStringLiteral("не так: %1: папка над деревом закрыта для группы (права %2)")
                      .arg(QDir::toNativeSeparators(dir.absolutePath()), ModeText(entry.mode));
      }
      if (dir.isRoot()) break;
    }
  }

  QString shown(const QString& path) const {
    const QString relative = QDir(root_).relativeFilePath(path);
    return QDir::toNativeSeparators(relative.isEmpty() ? QStringLiteral(".") : relative);
  }

  QString root_;
  unsigned group_;
  QStringList lines_;
  QSet<QString> reported_;
  QSet<QString> others_;
  int folders_ = 0;
  int files_ = 0;
  int fixed_ = 0;
  int wrong_ = 0;
};

std::optional<QString> NotATree(const QString& root) {
  if (platform::IsContentTree(root)) return std::nullopt;
  return QStringLiteral("%1: не дерево материалов (нет папок Base и FILE)")
      .arg(QDir::toNativeSeparators(root));
}

}  // namespace

ShareReport ShareTree(const QString& root, const QString& group) {
  if (const auto refusal = NotATree(root)) return {{*refusal}, false};
  const std::optional<unsigned> id = platform::GroupIdOf(group);
  if (!id)
    return {{QStringLiteral("Группы \"%1\" нет в системе; создайте ее (groupadd %1) и включите в "
                            "нее учеников (usermod -aG %1 ИМЯ)")
                 .arg(group)},
            false};
  TreeWalk walk(root, *id);
  walk.fix();
  walk.check();
  ShareReport report{walk.lines(), walk.wrong() == 0};
  report.lines << QStringLiteral("%1: группа %2, папок %3, файлов %4; исправлено %5, не так %6")
                      .arg(QDir::toNativeSeparators(QDir(root).absolutePath()), group)
                      .arg(walk.folders())
                      .arg(walk.files())
                      .arg(walk.fixed())
                      .arg(walk.wrong());
  if (walk.failed() > 0)
    report.lines << QStringLiteral(
        "Менять группу и права чужих файлов может только администратор (sudo).");
  return report;
}

ShareReport CheckSharedTree(const QString& root) {
  if (const auto refusal = NotATree(root)) return {{*refusal}, false};
  // The root's own group is taken as the intended one, so the root can fail here on its mode but
  // not on its group.
  const unsigned group = platform::StatusOf(root).group;
  TreeWalk walk(root, group);
  walk.check();
  ShareReport report{walk.lines(), walk.wrong() == 0};
  report.lines << QStringLiteral("%1: группа %2, папок %3, файлов %4; не так %5")
                      .arg(QDir::toNativeSeparators(QDir(root).absolutePath()),
                           platform::GroupNameOf(group))
                      .arg(walk.folders())
                      .arg(walk.files())
                      .arg(walk.wrong());
  return report;
}

}  // namespace content_tool
