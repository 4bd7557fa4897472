#include "training/sharedpictures.h"

#include "platform/contentfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace training {

std::vector<QStringList> SharedPictureGroups(
    const QStringList& codes, const std::function<QString(const QString&)>& pictureFile) {
  QHash<QByteArray, int> groupOf;  // picture digest -> index in `found`
  std::vector<QStringList> found;
  QSet<QString> seen;
  for (const QString& code : codes) {
    if (seen.contains(code)) continue;
    seen.insert(code);
    const platform::ContentFile file = platform::ReadContentFile(pictureFile(code));
    if (!file.read()) continue;
    const QByteArray digest = QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha1);
    const auto known = groupOf.constFind(digest);
    if (known == groupOf.constEnd()) {
      groupOf.insert(digest, static_cast<int>(found.size()));
      found.push_back({code});
    } else {
      found[static_cast<size_t>(*known)] << code;
    }
  }
  std::vector<QStringList> shared;
  for (QStringList& group : found)
    if (group.size() > 1) shared.push_back(std::move(group));
  return shared;
}

QSet<QString> CodesSharingPictures(const std::vector<QStringList>& groups) {
  QSet<QString> codes;
  for (const QStringList& group : groups)
    for (const QString& code : group) codes.insert(code);
  return codes;
}

}  // namespace training
