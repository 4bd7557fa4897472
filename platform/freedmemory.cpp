#include "platform/freedmemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

bool trimPending = false;

}  // namespace

void ReturnFreedMemorySoon() {
  if (trimPending || !QCoreApplication::instance()) return;
  trimPending = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    trimPending = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  });
}

}  // namespace platform
