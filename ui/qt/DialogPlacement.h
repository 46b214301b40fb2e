// What the calculator's dialogs share: a title bar without minimise and
// maximise (what trimming the system menu gives on the desktop) and a place
// in the middle of the screen.
#pragma once

class QWidget;

namespace orvel::qt {

// A dialog's frame: title and close button only. Closing it through the
// frame counts as its cancel button.
void RemoveSystemMenuItems(QWidget* window);

// left = (screen width - width) / 2, top = (screen height - height) / 2 on the
// screen the window (or its parent) is on. Desktops that place windows
// themselves (Wayland) may keep their own place.
void CentreOnScreen(QWidget* window);

}  // namespace orvel::qt
