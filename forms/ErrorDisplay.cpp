// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ErrorDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/exceptions.h"

namespace forms {

void ShowErrorBox(const QString& caption, const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Answers replace the button captions only when exactly three are given; any other count keeps
// Qt's standard captions. Save is the default button, so Enter saves.
bool MayCloseUnsaved(QWidget* parent, const QString& question, const std::function<bool()>& save,
                     const QStringList& answers) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  if (answers.size() == 3) {
    box.button(QMessageBox::Save)->setText(answers[0]);
    box.button(QMessageBox::Discard)->setText(answers[1]);
    box.button(QMessageBox::Cancel)->setText(answers[2]);
  }
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Discard:
      return true;
    case QMessageBox::Save: {
      bool saved = false;
      // Guarded shows an exception thrown by `save`, and `saved` then stays false, so a failed
      // save keeps the program open.
      Guarded([&] { saved = save(); });
      return saved;
    }
    // Cancel, and any other result of the box, counts as cancelling the close.
    default:
      return false;
  }
}

void ShowException(const std::exception& error) {
  const QString text = QString::fromStdString(core::ErrorBoxText(error));
  // The cast is null both when no application exists and when it is only a QCoreApplication, which
  // cannot show widgets.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // No application object to show a box with: the error still reaches the user.
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
    return;
  }
  ShowErrorBox(QString::fromLatin1(kApplicationTitle), text, QApplication::activeWindow());
}

// The box's text comes from ErrorBoxText applied to an exception whose message is empty.
void ShowUnknownException() { ShowException(rtl::Exception(std::string())); }

}  // namespace forms
