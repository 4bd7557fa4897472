#pragma once
// Whether another window wholly covers one of ours on X11. Qt does not say:
// it keeps a covered window exposed. The X server tells a window that asks
// for it when it becomes fully obscured and when it is seen again (then
// with expose events, which reach the QWindow as Qt's own).

class QWindow;

namespace platform {

// False only while the X server says the top-level window is wholly
// covered; true off X11 and before the server has said anything. The first
// call for a window asks the server to tell.
bool X11WindowSeen(const QWindow& window);

}  // namespace platform
