// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class TAbout;
class TForklar;
class TMetaanalyse;
class TResultat;
class TVimra;

namespace app {

// The program's windows, made as the program starts: the main window, the
// result log, the explanation and the About window, in this order, each set
// into its global reference (Vimra, Resultat, Forklar, About) as soon as it
// exists. What the hidden ones do before they are first shown (their fonts,
// the fitting of their captions), and the meta-analysis window (Metaanalyse,
// hidden until asked for), wait until the main window is up: a window shown
// earlier prepares itself. Freed in the reverse order, each reference
// cleared before its window goes. The program and the window tests start
// through this.
class Windows {
 public:
  Windows();
  ~Windows();
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  // Prepares the rest one step per pass of the event loop once it has
  // nothing else to do, so that the user can work at every moment,
  // starting after the main window's first paint. Call once the main
  // window is shown.
  void PrepareWhenIdle();
  // The same at once.
  void PrepareNow();
  // The next step alone (bench/startup_program times each); false when all
  // is prepared.
  bool PrepareStep();

  // The meta-analysis window, made now if it is not yet, shown beside the
  // main window (Ctrl+Shift+M); with a file name, it reads that file
  // ("Vimra2 meta FILE --window").
  void ShowMetaanalyse(const QString& fileName = {});

 private:
  void PrepareNextWhenIdle();

  std::unique_ptr<TVimra> vimra_;
  std::unique_ptr<TResultat> resultat_;
  std::unique_ptr<TForklar> forklar_;
  std::unique_ptr<TAbout> about_;
  std::unique_ptr<TMetaanalyse> metaanalyse_;
  int preparedSteps_ = 0;
};

}  // namespace app
