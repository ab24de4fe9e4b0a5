// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/replay_meta.h"

#include <random>
#include <utility>

#include "meta/csv.h"
#include "platform/json.h"
#include "tests/support/replay.h"

namespace testsupport {
namespace {

using Kind = MetaAction::Kind;

// The file that Open offers when good: a header and three study rows, separated by semicolons and
// written with decimal commas.
constexpr char kGoodFile[] = "to.csv";
constexpr char kGoodBytes[] = "study;yi;vi\nUmeå;0,3;0,05\nOslo;0,1;0,02\nKøge;-0,2;0,04\n";
// As tests/data/meta/bad_rows.csv: rows 3 and 4 cannot be pooled.
constexpr char kBadFile[] = "bad_rows.csv";
constexpr char kBadBytes[] = "study;yi;vi\nA;0,1;0,02\nB;abc;0,03\nC;0,3;-1\nD;0,2;0,05\n";
// The texts Paste can give, by index 0 to 2 (pick(3) in the random part): values without study
// labels, a row whose value is no number, and a row of group sizes, means and SDs.
constexpr const char* kPasted[] = {
    "yi;vi\n0,3;0,05\n0,1;0,02\n",
    "study;yi;vi\nX;abc;0,1\nY;0,2;0,04\n",
    "study;n1;m1;sd1;n2;m2;sd2\nEdinburgh;155;55;47;156;75;64\n",
};

// value defaults to 0 for controls where it means nothing; the braces fill MetaAction in its
// order: kind, control, value, text, file, answer.
MetaAction Click(std::string control, int value = 0) {
  return {Kind::Click, std::move(control), value, {}, {}, {}};
}
MetaAction Paste(int which) { return {Kind::Paste, {}, 0, kPasted[which], {}, {}}; }
// Open always names AabnButton; good chooses which name and bytes the file dialog hands over, and
// answer is queued for any question that comes up.
MetaAction Open(bool good, std::optional<int> answer) {
  return {Kind::Open, "AabnButton", 0, good ? kGoodBytes : kBadBytes, good ? kGoodFile : kBadFile,
          answer};
}
MetaAction Close(std::optional<int> answer) { return {Kind::Close, {}, 0, {}, {}, answer}; }
MetaAction Add(int which) { return {Kind::Add, {}, which, {}, {}, {}}; }
// The level typed and the field left.
MetaAction Level(const char* text) { return {Kind::Click, "NiveauEdit", 0, text, {}, {}}; }
// The result tabs: a tab chosen.
MetaAction Tab(int page) { return Click("ResultatFaner", page); }
// Bound for Tab's page in the random draws: pick(kTabCount) gives 0 to 4.
constexpr int kTabCount = 5;
// The levels the random part types, drawn by pick(4): numbers and one text that is no number.
constexpr const char* kLevels[] = {"90", "abc", "99,9", "49"};

// The window as the replay sees it: the form on a view that only remembers,
// with plumbing that does what each edition's would.
struct Window {
  RecordedView view;
  // Set at the start of each Do, so the plumbing's callbacks, which run while the form handles the
  // action, read that action's file name, bytes or pasted text.
  const MetaAction* doing = nullptr;
  // Do resets both flags and the plumbing sets them, so a step reports only what its own action
  // brought about.
  bool fileChosen = false;
  bool saved = false;
  // Declared last, so it is built after the view and the flags its plumbing reaches through this.
  core::MetaForm form{view, Plumbing()};

  // The editions' tests run under a decimal comma.
  Window() { view.separator = ','; }

  core::MetaPlumbing Plumbing() {
    core::MetaPlumbing p;
    p.save = [this] {
      saved = true;
      form.Saved("Metaanalyse.csv");
      return true;
    };
    p.chooseFile = [this] {
      fileChosen = true;
      form.Reading(doing->file);
      form.FileRead(doing->file, meta::ReadTable(doing->text));
    };
    p.pasted = [this] { return doing->text; };
    return p;
  }

  // Does one action and takes a snapshot; the flags, boxes and questions are cleared first, so
  // nothing carries over from the step before.
  MetaStep Do(const MetaAction& action) {
    doing = &action;
    fileChosen = saved = false;
    view.messages.clear();
    view.questions.clear();
    // The answer is queued before the action, and the queue is emptied afterwards, so an answer
    // that no question took cannot answer the next step's question.
    if (action.answer) view.answers.push_back(*action.answer);
    switch (action.kind) {
      case Kind::Click:
        // The level is put on the view before the form hears of NiveauEdit, as the field would
        // hold it when the user leaves it.
        if (action.control == "NiveauEdit") view.SetText(action.control, action.text);
        form.Handle(action.control, action.value);
        break;
      case Kind::Paste:
        form.Handle("IndsaetButton", 0);
        break;
      case Kind::Open:
        form.Handle("AabnButton", 0);
        break;
      case Kind::Close:
        // The callback's verdict is dropped; the step keeps only the questions, boxes and flags.
        form.MayClose([](bool) {});
        break;
      case Kind::Add:
        form.AddStudy(ReplayStudy(action.value));
        break;
    }
    view.answers.clear();
    MetaStep step{action, {}, {}, {}, {}, fileChosen, saved};
    // Only the listed controls are recorded, each with the state the view holds for it.
    for (const std::string_view control : MetaReplayControls()) {
      step.controls[std::string(control)] = view.At(control);
    }
    for (std::size_t row = 0; row < form.Rows(); ++row) {
      std::vector<std::string> cells = {form.RowMessage(row), form.CellText(row, meta::kLabelCell),
                                        form.Label(row)};
      for (std::size_t c = form.FirstComputed(); c < form.Columns(); ++c) {
        cells.push_back(form.CellText(row, c));
      }
      step.rows.push_back(std::move(cells));
    }
    for (const RecordedView::Message& m : view.messages) step.messages.push_back(m.text);
    for (const core::Question& q : view.questions) step.questions.push_back(q.text);
    return step;
  }
};

// Writes only the properties that are set, in a fixed order: enabled false and caption "Ok" give
// {"enabled":false,"caption":"Ok"}, and a state with none set gives {}.
std::string JsonState(const RecordedView::State& s) {
  std::string json = "{";
  const auto add = [&json](const char* key, const std::string& value) {
    // A comma goes before each member but the first, which is known by json still holding only the
    // opening brace.
    json += (json.size() > 1 ? "," : "") + text::Json(key) + ':' + value;
  };
  if (s.enabled) add("enabled", *s.enabled ? "true" : "false");
  if (s.toolTip) add("toolTip", text::Json(*s.toolTip));
  if (s.caption) add("caption", text::Json(*s.caption));
  if (s.checked) add("checked", *s.checked ? "true" : "false");
  if (s.visible) add("visible", *s.visible ? "true" : "false");
  return json + '}';
}

}  // namespace

// The argument is unused; d is the difference of the means over the SD: (11,125 - 10) / 1 = 1,125.
meta::Study ReplayStudy(int) {
  // As the details window gives it after the first computation of means
  // 11,125 and 10 with SDs of 1 in two groups of 20.
  meta::Study study;
  study.label = "Nr. 1";
  study[meta::Column::D] = 1.125;
  study[meta::Column::N1] = 20;
  study[meta::Column::N2] = 20;
  return study;
}

// Static and built once, so the returned reference and the views of the literals stay valid for
// the program's whole run.
const std::vector<std::string_view>& MetaReplayControls() {
  static const std::vector<std::string_view> controls = {
      "AabnButton", "GemButton", "IndsaetButton", "FjernButton", "OpButton", "NedButton",
      "FortrydButton", "GentagButton", "StatusLabel", "ResultatLabel", "ResultaterButton",
      "PngButton", "SvgButton", "KopierBilledeButton",
      // The tabs beside the result.
      "BiasNoteLabel", "EggerLabel", "RangLabel", "TrimFillLabel", "FailSafeLabel",
      "FoelsomhedTabel", "UndergrupperLabel", "RegressionLabel", "RapportDaLabel", "RapportEnLabel",
      "KopierRapportDaButton", "KopierRapportEnButton"};
  return controls;
}

std::vector<MetaStep> MetaReplay(std::uint32_t seed, std::size_t randomActions) {
  // The edge cases first: a good file opened on an empty table (no
  // question), a bad one over it (saved: no question), the open and close
  // questions over unsaved rows answered each way, the escape too, and the
  // whole history undone and redone.
  std::vector<MetaAction> actions = {
      Open(true, std::nullopt),
      Open(false, std::nullopt),
      Close(2),
      Close(1),
      Open(true, 2),
      Open(true, 1),
      Paste(0),
      Open(false, 0),
      Paste(1),
      Close(0),
      Add(0),
      Click("FortrydButton"),
      Click("GentagButton"),
      Click("MetodeBox", 1),
      Click("KnhaBox", 1),
      // Each tab shown, the sensitivity's other analysis, a level and a bad
      // one, the report copied.
      Tab(1),
      Tab(2),
      Click("FoelsomhedBox", 1),
      Tab(3),
      Tab(4),
      Level("90"),
      Level("abc"),
      Click("KopierRapportDaButton"),
      Tab(1),
      Click("NedButton", 0),
      Click("FjernButton", 1),
  };
  // Back to the first change and forward again, so that both buttons are
  // seen turning off as well as on.
  for (int i = 0; i < 16; ++i) actions.push_back(Click("FortrydButton", -1));
  for (int i = 0; i < 16; ++i) actions.push_back(Click("GentagButton", -1));
  actions.push_back(Close(std::nullopt));
  // The generator is drawn from only once the scripted list has run out, so a given seed and count
  // always give the same trace.
  std::mt19937 random(seed);
  const auto pick = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  Window w;
  std::vector<MetaStep> steps;
  std::size_t drawn = 0;
  // Runs past the scripted list until randomActions more have been drawn; each drawn action is
  // appended and then done at the same index, so it can depend on the rows the steps before left.
  for (std::size_t i = 0; i < actions.size() || drawn < randomActions; ++i) {
    if (i >= actions.size()) {
      const int rows = static_cast<int>(w.form.Rows());
      // The row runs from -1, meaning no row, to rows - 1: with 3 rows, pick(4) gives 0 to 3, so
      // -1 to 2.
      const int row = rows == 0 ? -1 : pick(rows + 1) - 1;
      // A quarter of the draws leave no answer, and the rest answer 0, 1 or 2; row and answer are
      // drawn every time, used or not, so reordering these draws changes every trace for a seed.
      const std::optional<int> answer = pick(4) == 0 ? std::nullopt : std::optional(pick(3));
      // Twelve outcomes, with 8 and 9 both falling to default, so moving a row up or down is twice
      // as likely as any other single kind.
      switch (pick(12)) {
        case 10:
          actions.push_back(Tab(pick(kTabCount)));
          break;
        case 11:
          actions.push_back(Level(kLevels[pick(4)]));
          break;
        case 0:
          actions.push_back(Paste(pick(3)));
          break;
        case 1:
          actions.push_back(Open(pick(2) == 0, answer));
          break;
        case 2:
          actions.push_back(Close(answer));
          break;
        case 3:
          actions.push_back(Add(0));
          break;
        case 4:
          actions.push_back(Click(pick(2) == 0 ? "FortrydButton" : "GentagButton"));
          break;
        case 5:
          actions.push_back(Click("MetodeBox", pick(2)));
          break;
        case 6:
          actions.push_back(Click("KnhaBox", pick(2)));
          break;
        case 7:
          actions.push_back(Click("FjernButton", row));
          break;
        default:
          actions.push_back(Click(pick(2) == 0 ? "OpButton" : "NedButton", row));
          break;
      }
      ++drawn;
    }
    steps.push_back(w.Do(actions[i]));
  }
  return steps;
}

std::string MetaReplayJson(std::uint32_t seed, std::size_t randomActions) {
  // Indexed by Kind's value, so it must follow the enum's order: Click, Paste, Open, Close, Add.
  static constexpr const char* kKinds[] = {"click", "paste", "open", "close", "add"};
  std::string json = "[";
  for (const MetaStep& step : MetaReplay(seed, randomActions)) {
    const MetaAction& a = step.action;
    // Every step but the first is preceded by a comma, and each starts on a new line.
    json += json.size() > 1 ? ",\n" : "\n";
    json += "{\"action\":{\"kind\":" + text::Json(kKinds[static_cast<int>(a.kind)]) +
            ",\"control\":" + text::Json(a.control) + ",\"value\":" + std::to_string(a.value) +
            ",\"text\":" + text::Json(a.text) + ",\"file\":" + text::Json(a.file) +
            ",\"answer\":" + (a.answer ? std::to_string(*a.answer) : std::string("null")) + "}";
    json += ",\"controls\":{";
    bool first = true;
    // step.controls is a map, so the controls are written sorted by name rather than in
    // MetaReplayControls's order.
    for (const auto& [name, state] : step.controls) {
      json += (first ? "" : ",") + text::Json(name) + ':' + JsonState(state);
      first = false;
    }
    json += "},\"rows\":[";
    for (std::size_t r = 0; r < step.rows.size(); ++r) {
      json += (r == 0 ? "" : ",") + JsonList(step.rows[r]);
    }
    json += "],\"messages\":" + JsonList(step.messages) +
            ",\"questions\":" + JsonList(step.questions) +
            ",\"fileChosen\":" + (step.fileChosen ? "true" : "false") +
            ",\"saved\":" + (step.saved ? "true" : "false") + "}";
  }
  return json + "\n]";
}

}  // namespace testsupport
