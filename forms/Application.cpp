// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Application.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdio>

#include "forms/Desktop.h"
#include "platform/exceptions.h"
#include "platform/report.h"

namespace forms {

void ShowErrorBox(const QString& caption, const QString& text, QWidget* parent) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
  // Plain text format keeps an error message from being read as rich text, so characters such as <
  // show as written.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool MayCloseUnsaved(QWidget* parent, const QString& question, const std::function<bool()>& save,
                     const QStringList& answers) {
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  // The buttons are relabelled only when exactly three answers are given; otherwise Qt's own
  // labels stay.
  if (answers.size() == 3) {
    box.button(QMessageBox::Save)->setText(answers[0]);
    box.button(QMessageBox::Discard)->setText(answers[1]);
    box.button(QMessageBox::Cancel)->setText(answers[2]);
  }
  box.setTextFormat(Qt::PlainText);
  // Save is the default button, so Enter saves.
  box.setDefaultButton(QMessageBox::Save);
  // Discard allows closing at once; Cancel, or closing the box, returns false and keeps the window
  // open.
  switch (box.exec()) {
    case QMessageBox::Discard:
      return true;
    case QMessageBox::Save: {
      // saved starts false, so closing is allowed only when the save callback, run through
      // Guarded, returns true.
      bool saved = false;
      Guarded([&] { saved = save(); });
      return saved;
    }
    default:
      return false;
  }
}

void ShowException(const std::exception& error) {
  const QString text = QString::fromStdString(core::ErrorBoxText(error));
  // qobject_cast gives null when there is no application object or only a core one.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // No application object to show a box with: the error still reaches the user.
    std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.toLocal8Bit().constData());
    return;
  }
  ShowErrorBox(QString::fromLatin1(kApplicationTitle), text, QApplication::activeWindow());
}

void ShowUnknownException() { ShowException(rtl::Exception(std::string())); }

void InstallReportHook() {
  rtl::SetReportHook([](rtl::ReportKind kind, const std::string& message) {
    const bool fatal = kind == rtl::ReportKind::Fatal;
    // A fatal report gets the fixed caption "Error" and no parent window.
    ShowErrorBox(fatal ? QStringLiteral("Error") : QString::fromLatin1(kApplicationTitle),
                 QString::fromUtf8(message), fatal ? nullptr : QApplication::activeWindow());
  });
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { PresentToDesktop(); }

bool Application::notify(QObject* receiver, QEvent* event) {
  // An exception leaving an event handler is shown to the user instead of leaving the event loop,
  // and the event then counts as not handled.
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowUnknownException();
  }
  return false;
}

}  // namespace forms
