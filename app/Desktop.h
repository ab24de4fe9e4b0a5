// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QIcon;

// How the program presents itself to the desktop: the name of its .desktop
// file (so the task bar finds the program's name and icon), its icon on
// every window, and windows that report themselves as windows to
// accessibility tools.

namespace app {

inline constexpr char kDesktopFileName[] = "dk.vimra.Vimra2";

// The program's icon at every installed size, from the resources, each
// decoded when first drawn; it lists the sizes up to 128 pixels.
QIcon ProgramIcon();

// Sets the above on the application. Call once the application exists.
void PresentToDesktop();

}  // namespace app
