#include "tickets/sharedbank.h"

#include "platform/contentpaths.h"

#include <QDateTime>
#include <QFileInfo>

namespace tickets {

namespace {

// The file a bank was read from, as it was then.
struct BankFile {
  QString path;
  qint64 size = -1;
  QDateTime modified;
  bool operator==(const BankFile&) const = default;
};

BankFile FileNow(const QString& path) {
  const QFileInfo info(path);
  return {path, info.size(), info.lastModified()};
}

}  // namespace

std::shared_ptr<const TicketBank> SharedTicketBank(const QString& root) {
  // Only the GUI thread reads the bank.
  static BankFile read;
  static std::shared_ptr<const TicketBank> bank;
  const BankFile now = FileNow(platform::ResolveContentPath(root, kTicketsFile));
  if (bank && now == read) return bank;
  bank = std::make_shared<const TicketBank>(LoadTicketBank(root));
  read = now;
  return bank;
}

}  // namespace tickets
