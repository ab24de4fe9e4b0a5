// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as main.cpp runs it, ending after the main
// window's first paint: counted by bench/startup_instructions.sh beside
// startup_plain_form.
//   --idle       ends earlier, at the first zero timer, before anything is
//                painted (the count's earlier end point);
//   --prepared   ends only once the work left for the idle event loop (the
//                hidden windows' preparation) is done, so that it can be
//                counted too;
//   --steps      times each step of that work in turn, as the idle event
//                loop runs them, and prints one line per step: its number,
//                its milliseconds and its milliseconds of processor time;
//   --first-gem  then computes, and prints the milliseconds the first
//                "&Gem" takes until the log window is laid out and drawn.

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Windows.h"
#include "bench/first_paint.h"
#include "forms/Design.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uresultat.h"

namespace {

// Not inlined, so that a profiler can collect this alone.
[[gnu::noinline]] void FirstGem() {
  const auto field = [](const char* name, const char* text) {
    Vimra->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
  };
  field("Edit1", "10.5");
  field("Edit2", "8.25");
  field("Edit3", "2");
  field("Edit4", "2");
  Vimra->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  Vimra->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
  // Until the log window is on screen (the window system tells when, at
  // most 2 s), laid out and drawn.
  const QWindow* log = Resultat->windowHandle();
  while (log && !log->isExposed() && timer.elapsed() < 2000) {
    QCoreApplication::processEvents();
    QThread::usleep(100);
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  std::printf("%.3f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

// This thread's processor time in ms: unlike the wall time, it leaves out
// the time other processes on a busy machine take from the step.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Times each step of the idle work, one per pass of the event loop as
// Windows::PrepareWhenIdle runs them, prints the times (wall and
// processor) and ends.
void TimeSteps(app::Windows& windows, std::vector<std::pair<double, double>>& times) {
  QTimer::singleShot(0, [&windows, &times] {
    QElapsedTimer timer;
    timer.start();
    const double processor = ThreadMs();
    const bool more = windows.PrepareStep();
    if (more) {
      times.emplace_back(static_cast<double>(timer.nsecsElapsed()) / 1e6, ThreadMs() - processor);
      TimeSteps(windows, times);
      return;
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
      std::printf("%zu\t%.3f\t%.3f\n", i, times[i].first, times[i].second);
    }
    std::fflush(stdout);
    std::_Exit(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const auto option = [argc, argv](const char* name) {
    return argc > 1 && std::strcmp(argv[1], name) == 0;
  };
  const bool firstGem = option("--first-gem");
  const bool prepared = firstGem || option("--prepared");
  const bool steps = option("--steps");
  app::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  QTranslator qtDanish;
  if (qtDanish.load(QStringLiteral("qtbase_da"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtDanish);
  }
  app::InstallReportHook();
  app::Windows windows;
  Vimra->show();
  // Quitting would close the windows, and the program's close (its
  // questions, the About window) is not start-up: each end point ends the
  // process at once.
  const auto end = [] {
    std::fflush(stdout);
    std::_Exit(0);
  };
  std::vector<std::pair<double, double>> times;
  if (steps) {
    bench::AfterFirstPaint(Vimra, [&windows, &times] { TimeSteps(windows, times); });
  } else {
    windows.PrepareWhenIdle();
  }
  if (option("--idle")) {
    // Before anything is painted.
    QTimer::singleShot(0, end);
  } else if (!prepared && !steps) {
    // Installed after the idle work's filter, this one sees the paint
    // first, so that its zero timer runs before the first step's.
    bench::AfterFirstPaint(Vimra, end);
  }
  // The last step makes the meta-analysis window.
  QTimer finished;
  QObject::connect(&finished, &QTimer::timeout, [firstGem, end] {
    if (!Metaanalyse) return;
    if (firstGem) FirstGem();
    end();
  });
  if (prepared) finished.start(0);
  return QApplication::exec();
}
