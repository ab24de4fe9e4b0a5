// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class TAbout;
class TForklar;
class TMetaanalyse;
class TResultat;
class TVimra;

namespace forms {

// The program's windows, made as the program starts: the main window, the
// result log, the explanation and the About window, in this order, each set
// into its global reference (Vimra, Resultat, Forklar, About) as soon as it
// exists; then the meta-analysis window (Metaanalyse), hidden until asked
// for. Freed in the reverse order, each reference cleared before its
// window goes. The program and the window tests start through this.
class Windows {
 public:
  Windows();
  ~Windows();
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

 private:
  std::unique_ptr<TVimra> vimra_;
  std::unique_ptr<TResultat> resultat_;
  std::unique_ptr<TForklar> forklar_;
  std::unique_ptr<TAbout> about_;
  std::unique_ptr<TMetaanalyse> metaanalyse_;
};

}  // namespace forms
