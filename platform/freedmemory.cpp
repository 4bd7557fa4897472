#include "platform/freedmemory.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {
namespace {

// glibc's own starting threshold, kept fixed instead of rising with each
// large block freed.
constexpr int kMapApartBytes = 128 * 1024;

bool trimPending = false;

}  // namespace

void KeepLargeBuffersApart() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMapApartBytes);
#endif
}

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
