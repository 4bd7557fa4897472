#pragma once
// Turns the event loop until `done()`: an event, never a time, decides. A
// timer keeps the loop awake, because the offscreen platform's dispatcher
// under Wine can miss the wake-up of an event a QThread posts to this one.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace testing_support {

template <typename Done>
void TurnEventsUntil(Done done) {
  QTimer keepAwake;
  keepAwake.start(20);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace testing_support
