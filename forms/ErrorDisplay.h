// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

#include "core/mainform.h"

class QWidget;

// The windows' error display: an exception that leaves an event handler is
// shown in a modal error box captioned with the application's title, and
// the program goes on.

namespace forms {

inline constexpr const char* kApplicationTitle = core::kApplicationTitle;

// A modal box with the error icon and an OK button, in plain text: the
// message may quote what the user typed.
void ShowErrorBox(const QString& caption, const QString& text, QWidget* parent);

// Before the program closes with work not saved: asks whether to save it
// first (`question`: what is not saved, and the question). True when the
// program may close: the user chose not to save, or `save` returned true;
// an error while saving has then been shown and counts as not saved. False
// when the user cancelled. `answers`, when given, are the captions of save,
// don't save and cancel, so that the page can ask with the same words.
bool MayCloseUnsaved(QWidget* parent, const QString& question, const std::function<bool()>& save,
                     const QStringList& answers = {});

// Shows the modal error box for an exception.
void ShowException(const std::exception& error);

// Shows the box for an exception that is no std::exception: there is no
// message to tell, so the box is empty.
void ShowUnknownException();

// Runs an event handler; an exception that leaves it goes to the error
// display. Handlers are connected through this, so no exception ever has to
// cross Qt's event loop.
template <class Handler>
void Guarded(Handler&& handler) {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowUnknownException();
  }
}

}  // namespace forms
