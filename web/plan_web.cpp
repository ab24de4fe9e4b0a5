// SPDX-License-Identifier: GPL-3.0-or-later
// The page's planning section on the same planning form as the desktop
// window (plan/form.h): the page hands over the texts of its fields and gets
// back, as JSON, what to show.

#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "plan/form.h"
#include "plot/svg.h"
#include "web/json.h"

// The decimal separator of the browser's language (web/vimra_web.cpp).
extern "C" int js_decimal_separator();

namespace {

using web::Json;

std::string Field(std::string_view name, const std::string& value) {
  return Json(name) + ':' + value;
}

std::string Picture(const plot::Picture& picture) {
  return '{' + Field("title", Json(picture.title)) + ',' + Field("svg", Json(picture.svg)) + ',' +
         Field("description", Json(picture.description)) + '}';
}

char Separator() { return static_cast<char>(js_decimal_separator()); }

// The answer of the last call, alive until the next.
std::string answer;

}  // namespace

extern "C" {

// The choices and the defaults: {"designs": [...], "tails": [...], "input": {...}}.
EMSCRIPTEN_KEEPALIVE const char* vimra_plan_start() {
  const plan::FormInput input = plan::DefaultInput(Separator());
  std::string designs, tails;
  for (const std::string_view name : plan::kDesignNames) {
    designs += (designs.empty() ? "" : ",") + Json(name);
  }
  for (const std::string_view name : plan::kTailNames) {
    tails += (tails.empty() ? "" : ",") + Json(name);
  }
  answer = '{' + Field("designs", '[' + designs + ']') + ',' + Field("tails", '[' + tails + ']') +
           ',' + Field("alpha", Json(input.alpha)) + ',' + Field("power", Json(input.power)) + ',' +
           Field("ratio", Json(input.ratio)) + ',' + Field("r", Json(input.r)) + '}';
  return answer.c_str();
}

// design: the index of plan::kDesignNames; tails: 1 or 2; dark: the page's
// colour scheme; width and height: the place the pictures are shown in, in
// CSS pixels (the saved size for a picture to save).
EMSCRIPTEN_KEEPALIVE const char* vimra_plan(int design, int tails, const char* alpha,
                                            const char* power, const char* ratio, const char* r,
                                            const char* d, const char* nA, const char* nB, int dark,
                                            int width, int height) {
  plan::FormInput input;
  input.design = static_cast<plan::FormDesign>(design);
  input.tails = tails;
  input.alpha = alpha;
  input.power = power;
  input.ratio = ratio;
  input.r = r;
  input.d = d;
  input.nA = nA;
  input.nB = nB;
  const plan::FormAnswer a =
      plan::Answer(input, Separator(), dark ? plot::DarkPalette() : plot::LightPalette(),
                   plot::DrawingSize({static_cast<double>(width), static_cast<double>(height)}));
  const plan::FormShape shape = plan::ShapeOf(input.design);
  std::string problems;
  for (const std::string& problem : a.problems) {
    problems += (problems.empty() ? "" : ",") + Json(problem);
  }
  const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  answer = '{' + Field("problems", '[' + problems + ']') + ',' + Field("ValueNA", Json(a.nA)) +
           ',' + Field("ValueNB", Json(a.nB)) + ',' + Field("ValueTotal", Json(a.total)) + ',' +
           Field("ValuePowerReached", Json(a.powerReached)) + ',' +
           Field("APrioriNote", Json(a.aprioriNote)) + ',' + Field("ValueDMin", Json(a.dMin)) +
           ',' + Field("SensitivityNote", Json(a.sensitivityNote)) + ',' +
           Field("ValuePower", Json(a.power)) + ',' + Field("PowerNote", Json(a.powerNote)) + ',' +
           Field("PowerCurvePicture", Picture(a.powerCurve)) + ',' +
           Field("offerSensitivity", flag(a.offerSensitivity)) + ',' +
           Field("SensitivityPicture", Picture(a.sensitivityCurve)) + ',' +
           Field("shape", '{' + Field("ratio", flag(shape.ratio)) + ',' +
                              Field("sizeB", flag(shape.sizeB)) + ',' +
                              Field("correlation", flag(shape.correlation)) + ',' +
                              Field("DLabel", Json(shape.effectLabel)) + ',' +
                              Field("NALabel", Json(shape.sizeALabel)) + ',' +
                              Field("CaptionNA", Json(shape.nACaption)) + ',' +
                              Field("CaptionTotal", Json(shape.totalCaption)) + ',' +
                              Field("CaptionDMin", Json(shape.dMinCaption)) + ',' +
                              Field("CaptionPower", Json(shape.powerCaption)) + '}') +
           '}';
  return answer.c_str();
}

}  // extern "C"
