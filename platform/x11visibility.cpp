/*
 * Tracks which windows the X server reports as fully obscured. The first query for a window
 * subscribes it to visibility events; a native event filter then keeps the set of covered windows
 * up to date, and later queries only look in that set. Without XCB support, or on another Qt
 * platform, every window counts as seen.
 */
#include "platform/x11visibility.h"

#include <QWindow>

#if defined(ZORBAN_HAVE_XCB)
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

class VisibilityWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off before the type is
    // compared.
    switch (event->response_type & 0x7f) {
      case XCB_VISIBILITY_NOTIFY: {
        const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
        // A partly covered window still counts as seen; only full cover enters the set.
        if (visibility->state == XCB_VISIBILITY_FULLY_OBSCURED)
          covered.insert(visibility->window);
        else
          covered.remove(visibility->window);
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        // The server may give the number to another window later.
        const xcb_window_t gone =
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
        covered.remove(gone);
        watched.remove(gone);
        break;
      }
      default:
        break;
    }
    return false;  // Qt handles every event as before
  }

  QPointer<QCoreApplication> installedOn;
  QSet<xcb_window_t> watched;
  QSet<xcb_window_t> covered;
};

}  // namespace

namespace platform {

bool X11WindowSeen(const QWindow& window) {
  // Only Qt's own X11 platform: the offscreen one may answer for X11 too.
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle())
    return true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return true;
  static VisibilityWatch watch;
  // The filter is static and may outlive an application object. The QPointer turns null when that
  // object dies, so a new application gets the filter installed again and starts with empty sets.
  if (watch.installedOn != qGuiApp) {
    watch.watched.clear();
    watch.covered.clear();
    qGuiApp->installNativeEventFilter(&watch);
    watch.installedOn = qGuiApp;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (!watch.watched.contains(id)) {
    // Recorded before the request, so the round trip to the server for the attributes is made once
    // per window, even if it fails.
    watch.watched.insert(id);
    // Added to the events Qt asks for, never in their place.
    xcb_connection_t* connection = x11->connection();
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    if (attributes) {
      const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
      std::free(attributes);
      xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
      // Sends the request now instead of leaving it in the client's buffer until something else
      // flushes it.
      xcb_flush(connection);
    }
  }
  return !watch.covered.contains(id);
}

}  // namespace platform

#else

namespace platform {

bool X11WindowSeen(const QWindow&) { return true; }

}  // namespace platform

#endif
