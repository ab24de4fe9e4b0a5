// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/metaform.h"
#include "meta/study.h"
#include "tests/support/recorded_view.h"

// The meta-analysis window's replay: its form model on a view that only
// remembers gives the reference, and each edition's test (the desktop's
// window test, the page's browser test) does the same actions and compares
// its controls, rows, boxes and questions with it after each one.

namespace testsupport {

// One thing the user does: clicks a control (`value`: the row chosen for
// FjernButton, OpButton and NedButton, -1 for none; MetodeBox's and
// FoelsomhedBox's item; KnhaBox's new state; ResultatFaner's tab; NiveauEdit
// with `text` typed), pastes a text, opens a file (its name and bytes),
// closes the program, or adds a study from the details window (one of
// kReplayStudies). A question that comes up is answered with `answer`.
struct MetaAction {
  enum class Kind : std::uint8_t { Click, Paste, Open, Close, Add };
  Kind kind = Kind::Click;
  std::string control;
  int value = 0;
  std::string text;  // the pasted text, or the file's bytes
  std::string file;  // the file's own name
  std::optional<int> answer;
};

struct MetaStep {
  MetaAction action;
  // Per control, the properties the form set (the others as designed).
  std::map<std::string, RecordedView::State> controls;
  // Each row: its message, the label cell, the label as the plot shows it,
  // the computed cells.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> messages;   // the boxes' texts
  std::vector<std::string> questions;  // the questions' texts
  bool fileChosen = false;             // the file dialog came (Open)
  bool saved = false;                  // a save came (an answer "Gem")
};

// The study the details window adds (the one there is: `which` is 0).
meta::Study ReplayStudy(int which);

// The controls the replay compares, by designer name.
const std::vector<std::string_view>& MetaReplayControls();

// The steps: first the edge cases (a good file, a bad one, each answer to
// the open and close questions), then `randomActions` drawn from the seed.
std::vector<MetaStep> MetaReplay(std::uint32_t seed, std::size_t randomActions);
std::string MetaReplayJson(std::uint32_t seed, std::size_t randomActions);

}  // namespace testsupport
