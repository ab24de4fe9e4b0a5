// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractButton;
class QWidget;

// Keyboard routes that Qt gives a dialog's buttons but not those of a plain
// window.

namespace forms {

// Enter or Return on the focused button presses it, as Space does.
void PressOnEnter(QAbstractButton* button);

// Escape closes the window, as its title bar's close button does.
void CloseOnEscape(QWidget* window);

}  // namespace forms
