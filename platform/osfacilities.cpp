#include "platform/osfacilities.h"

namespace platform {

bool IsUncPath(const QString& path) {
  if (path.size() < 3) return false;
  const auto separator = [](QChar c) { return c == u'\\' || c == u'/'; };
  if (!separator(path[0]) || !separator(path[1])) return false;
  // The device namespaces "\\?\" and "\\.\" name no server.
  if ((path[2] == u'?' || path[2] == u'.') && (path.size() == 3 || separator(path[3])))
    return false;
  return !separator(path[2]);
}

}  // namespace platform
