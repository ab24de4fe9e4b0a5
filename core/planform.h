// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/view.h"
#include "effect/effect.h"
#include "plan/form.h"

// The planning window's behaviour, written once for every view: its three
// lists (the design, the test's purpose: a difference or equivalence, and
// the sides), which fields each design and test show and how they and the answers are
// captioned, the three answers with their notes and the problems, the power
// curve and the sensitivity curve (and, without d, the offer of the curve
// that needs none), which picture is shown and whether it can be saved, and
// starting from a computation. The figures and texts are plan::Answer's
// (plan/form.h); the views apply the calls and report the user's events.

namespace core {

class PlanForm {
 public:
  // The fields the user types in, by designer name, in the tab order.
  static constexpr std::array<std::string_view, 10> kFields = {
      "AlphaEdit", "PowerEdit", "RatioEdit", "REdit",  "DEdit",
      "TrueEdit",  "LowerEdit", "UpperEdit", "NAEdit", "NBEdit"};
  // The pictures, one a tab of PictureTabs, in the tabs' order.
  static constexpr std::array<std::string_view, 2> kPictures = {"PowerCurvePicture",
                                                                "SensitivityPicture"};
  // The buttons that save and copy the shown picture: the views' own work.
  static constexpr std::array<std::string_view, 3> kPictureButtons = {
      "SavePngButton", "SaveSvgButton", "CopyPictureButton"};

  // Fills the lists and the defaults, and answers them.
  explicit PlanForm(View& view);

  // An event of the user's, after the view's own control has changed: a
  // field's new text, a list's chosen item (value), a picture tab shown
  // (value), "Vis sensitivitetskurven" clicked. Other controls are the
  // view's own.
  void Handle(std::string_view control, int value = 0);

  // Starts from the last successful computation: its effect (d, or g when
  // the user reports g), its sizes and its design; without one, from the
  // defaults. The same computation again keeps what the user has typed
  // since.
  void StartFrom(const std::optional<effect::Inputs>& inputs, double effect);

  // The form's fields as they stand.
  plan::FormInput Input() const;
  // The picture on the shown tab, which the buttons save and copy, and the
  // name its file is offered under (without the extension).
  std::string_view ShownPicture() const { return kPictures[static_cast<std::size_t>(tab_)]; }
  const std::string& PictureName() const { return titles_[static_cast<std::size_t>(tab_)]; }

 private:
  void Fill(const plan::FormInput& input);
  void ShowDesign();
  void ShowTab(int tab);
  void Answer();

  View& view_;
  plan::FormDesign design_ = plan::FormDesign::TwoGroups;
  effect::PlanTest test_ = effect::PlanTest::Difference;
  int tails_ = 2;
  int tab_ = 0;
  // The form is setting the fields: their echoes are not the user's.
  bool filling_ = false;
  std::array<std::string, 2> titles_;
  bool started_ = false;
  std::optional<effect::Inputs> startedFrom_;
  double startedEffect_ = 0;
};

}  // namespace core
