// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"
#include "meta/convert.h"

// "Tilføj studie": one study typed as its paper reports it (means, t, F, p,
// r, a 2x2 table, an odds ratio or a mean difference with its interval, a
// pre/post design, medians with quartiles, d, g, or yi and vi). The user
// chooses the kind; the fields are the kind's columns, in the order of a
// file; the converted g, var g and the rule (or the message naming the bad
// field) are shown as the user types, before the row is added. Both editions
// show it through the same view (forms/Utilfoej.ui).

namespace core {

// What "Tilføj" hands the table: the kind and its figures by column name,
// the options its rule was read under, and the conversion shown.
struct TypedStudy {
  meta::convert::Kind kind = meta::convert::Kind::Means;
  meta::convert::Row figures;
  meta::convert::Options options;
  std::string label;
  std::string subgroup;
  meta::convert::Conversion conversion;
};

class AddStudyForm {
 public:
  // The most fields a kind has (medians: two groups of four).
  static constexpr std::size_t kFields = 8;

  // `add` takes the study and closes the dialog; `close` closes it.
  AddStudyForm(View& view, std::function<void(TypedStudy)> add, std::function<void()> close);

  // Empties the fields (keeping the kind), for the dialog's next opening;
  // each kind's choice of rule starts as the table's `rules`.
  void Start(const meta::convert::Options& rules = {});

  // The user's events by designer name: ArtBox's item (a kind), ValgBox's
  // item, an edit's text changed (StudieEdit, UndergruppeEdit, Felt1Edit …),
  // TilfoejButton, AnnullerButton. Unknown names are passed over.
  void Handle(std::string_view control, int value);

  // The kinds in ArtBox's order (the means rule's SMDH is ValgBox's choice).
  static const std::vector<meta::convert::Kind>& Kinds();
  meta::convert::Kind CurrentKind() const { return Kinds().at(kind_); }
  // The conversion shown, when the fields give one.
  const std::optional<meta::convert::Conversion>& Shown() const { return shown_; }

 private:
  void ShowKind();
  // ValgBox's item for the kind under the table's rules.
  int ChoiceFromRules() const;
  void Update();
  meta::convert::Options OptionsNow() const;

  View& view_;
  std::function<void(TypedStudy)> add_;
  std::function<void()> close_;
  std::size_t kind_ = 0;
  int choice_ = 0;  // ValgBox's item for the kind
  meta::convert::Options rules_;
  std::optional<meta::convert::Conversion> shown_;
  TypedStudy ready_;
};

// A field's Danish caption for a column name, with the name itself in
// parentheses so that it matches a file's header and the messages.
std::string FieldCaption(std::string_view column);
// A kind as ArtBox lists it.
std::string KindCaption(meta::convert::Kind kind);

}  // namespace core
