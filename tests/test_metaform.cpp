// SPDX-License-Identifier: GPL-3.0-or-later
// The meta-analysis window's rules, once, on a view that only remembers:
// what its buttons enable and say, the status line, the pooled lines and the
// plot, the table's texts and marks, the messages about unreadable rows and
// the question about unsaved rows. The editions' own tests only show that
// their adapters apply these calls.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/metaform.h"
#include "meta/csv.h"
#include "meta/table.h"
#include "tests/support/recorded_view.h"

namespace {

using core::MetaForm;
using testsupport::RecordedView;

// The window with a view that only remembers and plumbing that notes what
// it was asked to do.
struct Window {
  RecordedView view;
  int saves = 0;
  bool saveSucceeds = true;
  int filesChosen = 0;
  std::string clipboard;
  std::string copied;
  std::vector<std::size_t> selected;
  MetaForm form{view, Plumbing()};

  Window() { view.separator = ','; }

  core::MetaPlumbing Plumbing() {
    core::MetaPlumbing p;
    p.save = [this] {
      ++saves;
      if (saveSucceeds) form.Saved("/tmp/studier.csv");
      return saveSucceeds;
    };
    p.chooseFile = [this] { ++filesChosen; };
    p.pasted = [this] { return clipboard; };
    p.select = [this](std::size_t row) { selected.push_back(row); };
    p.copy = [this](const std::string& text) { copied = text; };
    return p;
  }
  std::string Caption(std::string_view c) const {
    return view.At(c).caption.value_or("(designed)");
  }
  std::string Tip(std::string_view c) const { return view.At(c).toolTip.value_or("(designed)"); }
  bool Enabled(std::string_view c) const { return view.At(c).enabled.value_or(true); }
  bool Drawn() const { return view.At("Plot").picture && !view.At("Plot").picture->svg.empty(); }
  // The shown column of that heading (the columns follow the rows' kinds).
  std::size_t Column(std::string_view heading) const {
    for (std::size_t c = 0; c < form.Columns(); ++c) {
      if (form.Heading(c) == heading) return c;
    }
    return form.Columns();
  }
  void Open(const std::string& path, const std::string& bytes) {
    form.Reading(path);
    form.FileRead(path, meta::ReadTable(bytes));
  }
};

constexpr char kTwoStudies[] = "yi;vi\n0,3;0,05\n0,1;0,02\n";
// tests/data/meta/bad_rows.csv, which both editions' tests open: rows 3 and 4
// cannot be pooled (a text that is no number, a variance of -1).
constexpr char kBadRows[] = "study;yi;vi\nA;0,1;0,02\nB;abc;0,03\nC;0,3;-1\nD;0,2;0,05\n";
const std::string kBadRowsMessage =
    "I bad_rows.csv kunne 2 rækker ikke læses. De står markeret i tabellen og er ikke med i "
    "analysen, før de er rettet.\n\n"
    "Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal\n"
    "Linje 4 (C), kolonne 3 (vi): vi skal være større end 0";

TEST(MetaForm, AnEmptyTableOffersNothingToUndoSaveOrDraw) {
  Window w;
  for (const char* c : {"FortrydButton", "GentagButton", "ResultaterButton", "PngButton",
                        "SvgButton", "KopierBilledeButton"}) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(w.Enabled(c));
  }
  EXPECT_EQ(w.Tip("FortrydButton"), "");
  EXPECT_FALSE(w.Drawn());
  EXPECT_FALSE(w.form.Unsaved());
  EXPECT_EQ(w.form.PlotWidth(), 0);
}

TEST(MetaForm, PastedRowsArePooledDrawnAndUndoable) {
  Window w;
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  ASSERT_EQ(w.form.Rows(), 2u);
  // The model line names the estimator, the interval method and k.
  EXPECT_TRUE(w.Caption("ResultatLabel")
                  .starts_with("2 studier.\nModel: tilfældige effekter, τ² ved REML, intervaller "
                               "efter z, k = 2.\nFast effekt: g = "));
  EXPECT_TRUE(w.Drawn());
  EXPECT_EQ(w.view.At("Plot").picture->title, "Forest plot");
  EXPECT_EQ(w.view.At("Plot").picture->description, w.Caption("ResultatLabel"));
  EXPECT_GT(w.form.PlotWidth(), 0);
  for (const char* c :
       {"FortrydButton", "ResultaterButton", "PngButton", "SvgButton", "KopierBilledeButton"}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(w.Enabled(c));
  }
  EXPECT_FALSE(w.Enabled("GentagButton"));
  EXPECT_EQ(w.Tip("FortrydButton"), "Fortryd: tilføj 2 rækker (Ctrl+Z)");
  EXPECT_TRUE(w.form.Unsaved());
  EXPECT_EQ(w.form.CellText(0, w.Column("vi")), "0,05");

  w.form.Handle("FortrydButton", 0);
  EXPECT_EQ(w.form.Rows(), 0u);
  EXPECT_EQ(w.Caption("StatusLabel"), "Fortrudt: tilføj 2 rækker.");
  EXPECT_EQ(w.Tip("GentagButton"), "Gentag: tilføj 2 rækker (Ctrl+Shift+Z)");
  EXPECT_FALSE(w.Drawn());
  EXPECT_FALSE(w.Enabled("PngButton"));
  w.form.Handle("GentagButton", 0);
  EXPECT_EQ(w.form.Rows(), 2u);
  EXPECT_EQ(w.Caption("StatusLabel"), "Gentaget: tilføj 2 rækker.");
}

// A sheet of several kinds under one header: each row converted by its own
// kind, its Kilde named, the unknown column said once, the figures as
// tests/data/convert_values.R has them (metafor 3.8.1's escalc; Borenstein
// et al. 2009 for r).
TEST(MetaForm, APastedSheetOfSeveralKindsIsReadByItsHeader) {
  Window w;
  w.clipboard =
      "study;ai;bi;ci;di;p;n1;n2;r;n;land\n"
      "Tabel;135;15;40;10;;;;;;DK\n"
      "P;;;;;0,03;20;25;;;SE\n"
      "R;;;;;;;;0,3;50;NO\n";
  w.form.Handle("IndsaetButton", 0);
  ASSERT_EQ(w.form.Rows(), 3u);
  EXPECT_EQ(w.Caption("StatusLabel"), "Kolonnen 'land' kendes ikke og springes over.");
  const std::size_t g = w.Column("Hedges' g"), kilde = w.Column("Kilde");
  // OR2DL 0.447089; p 0.661524; r 0.3 with n 50: 0.619083.
  EXPECT_EQ(w.form.CellText(0, g), "0,447");
  EXPECT_EQ(w.form.CellText(1, g), "0,662");
  EXPECT_EQ(w.form.CellText(2, g), "0,619");
  EXPECT_NE(w.form.CellText(0, kilde).find("2×2"), std::string::npos) << w.form.CellText(0, kilde);
  EXPECT_NE(w.form.CellText(1, kilde).find("p"), std::string::npos);
  EXPECT_NE(w.form.CellText(2, kilde).find("r"), std::string::npos);
  // The kinds' own columns are shown; the unknown one is not.
  for (const char* c : {"ai", "di", "p", "r"}) EXPECT_LT(w.Column(c), w.form.Columns()) << c;
  EXPECT_EQ(w.Column("land"), w.form.Columns());
}

// Each event by its control's name, and what the status line says after it.
TEST(MetaForm, EditsMovesAndRemovalsSayWhatTheyDid) {
  Window w;
  w.clipboard = "study;yi;vi\nA;0,3;0,05\nB;0,1;0,02\nC;0,2;0,03\n";
  w.form.Handle("IndsaetButton", 0);
  const std::size_t vi = w.Column("vi");
  // Not a number: refused, named with its row and column, the cell kept.
  EXPECT_FALSE(w.form.EditCell(1, vi, "nul"));
  EXPECT_EQ(w.Caption("StatusLabel"), "Række 2, vi: 'nul' er ikke et tal.");
  EXPECT_EQ(w.form.CellText(1, vi), "0,02");
  EXPECT_TRUE(w.form.EditCell(1, vi, "0,5"));
  EXPECT_EQ(w.Caption("StatusLabel"), "");
  EXPECT_EQ(w.form.CellText(1, vi), "0,5");

  w.form.Handle("NedButton", 0);
  EXPECT_EQ(w.form.Label(1), "A");
  EXPECT_EQ(w.selected.back(), 1u);
  w.form.Handle("OpButton", 0);  // at the top: nothing moves
  EXPECT_EQ(w.form.Label(0), "B");
  EXPECT_EQ(w.selected.size(), 1u);
  w.form.Handle("OpButton", -1);  // no row chosen
  w.form.Handle("FjernButton", 2);
  EXPECT_EQ(w.form.Rows(), 2u);
  EXPECT_EQ(w.Caption("StatusLabel"), "Udført: fjern række 3. Ctrl+Z fortryder.");
  w.form.Remove({0, 1, 1});
  EXPECT_EQ(w.Caption("StatusLabel"), "Udført: fjern 2 rækker. Ctrl+Z fortryder.");
}

TEST(MetaForm, MethodAndKnappHartungNameThemselvesInTheLines) {
  Window w;
  w.clipboard = "yi;vi\n0,3;0,05\n0,1;0,02\n-0,4;0,03\n";
  w.form.Handle("IndsaetButton", 0);
  const struct {
    const char* control;
    int value;
    const char* method;
  } steps[] = {
      {"MetodeBox", 1, "DerSimonian–Laird"},
      {"KnhaBox", 1, "DerSimonian–Laird, Knapp–Hartung"},
      {"MetodeBox", 0, "REML, Knapp–Hartung"},
      {"KnhaBox", 0, "REML"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.method);
    w.form.Handle(step.control, step.value);
    const std::string named = "Tilfældige effekter (" + std::string(step.method) + ")";
    EXPECT_NE(w.Caption("ResultatLabel").find(named + ": g = "), std::string::npos);
    EXPECT_NE(w.view.At("Plot").picture->svg.find(named), std::string::npos);
  }
  EXPECT_EQ(w.form.Table().UndoText(), "tilføj 3 rækker");  // options are no step of the rows
}

// The same bad file gives the same words in both editions: the file's own
// name (the page knows no folder), the rows to mend, at most 15 of them.
TEST(MetaForm, UnreadableRowsInOneMessageNamedByTheFilesOwnName) {
  Window w;
  w.Open("/home/bruger/data/bad_rows.csv", kBadRows);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0],
            (RecordedView::Message{core::MessageKind::Warning, "Vimra2", kBadRowsMessage}));
  EXPECT_EQ(w.Caption("StatusLabel"), "4 studier indlæst fra bad_rows.csv. 2 skal rettes.");
  EXPECT_EQ(w.Tip("StatusLabel"), "/home/bruger/data/bad_rows.csv");
  // Kept, marked, left out until mended; not taken as saved.
  EXPECT_TRUE(w.form.Unsaved());
  EXPECT_TRUE(w.Caption("ResultatLabel").starts_with("2 studier."));
  const std::size_t yi = w.Column("yi");
  const std::size_t remark = w.form.Columns() - 1;
  EXPECT_EQ(w.form.Heading(remark), "Bemærkning");
  EXPECT_EQ(w.form.CellText(1, yi), "abc");
  EXPECT_EQ(w.form.RowMessage(1), "B, kolonne yi: 'abc' er ikke et tal");
  EXPECT_EQ(w.form.CellText(1, remark), w.form.RowMessage(1));
  EXPECT_EQ(w.form.CellMark(1, yi), MetaForm::Mark::Cell);
  EXPECT_EQ(w.form.CellMark(1, 0), MetaForm::Mark::Row);
  EXPECT_EQ(w.form.CellMark(0, yi), MetaForm::Mark::None);
  EXPECT_EQ(w.form.RowMessage(0), "");
  EXPECT_TRUE(w.form.EditCell(1, yi, "0,2"));
  EXPECT_EQ(w.form.RowMessage(1), "");
  EXPECT_EQ(w.form.CellMark(1, yi), MetaForm::Mark::None);
  EXPECT_TRUE(w.Caption("ResultatLabel").starts_with("3 studier."));

  // Pasted rows say where they came from; beyond 15 the rest are counted.
  std::string many = "yi;vi\n";
  for (int i = 0; i < 20; ++i) many += "x;0,1\n";
  w.clipboard = many;
  w.form.Handle("IndsaetButton", 0);
  ASSERT_EQ(w.view.messages.size(), 2u);
  const std::string& text = w.view.messages[1].text;
  EXPECT_TRUE(text.starts_with("Af den indsatte tekst kunne 20 rækker ikke læses."));
  std::size_t named = 0;
  for (std::size_t at = 0; (at = text.find("\nLinje ", at)) != std::string::npos; ++at) ++named;
  EXPECT_EQ(named, 15u);
  EXPECT_TRUE(text.ends_with("\n… og 5 flere.")) << text;
  EXPECT_EQ(w.form.Rows(), 24u);
}

TEST(MetaForm, AGoodFileIsSavedAsOpenedAndOfferedForTheNextDialog) {
  Window w;
  w.Open("/data/to.csv", kTwoStudies);
  EXPECT_TRUE(w.view.messages.empty());
  EXPECT_FALSE(w.form.Unsaved());
  EXPECT_EQ(w.form.FileName(), "/data/to.csv");
  EXPECT_EQ(w.Caption("StatusLabel"), "2 studier indlæst fra to.csv.");
  // Undoing back to the opened rows makes them saved again.
  w.form.EditCell(0, 0, "Ny");
  EXPECT_TRUE(w.form.Unsaved());
  w.form.Undo();
  EXPECT_FALSE(w.form.Unsaved());
  EXPECT_EQ(w.form.FileBytes(), "\xEF\xBB\xBFstudy;yi;vi\r\n;0,3;0,05\r\n;0,1;0,02\r\n");
}

// While a file is read, what would change the rows waits.
TEST(MetaForm, ReadingAFileHoldsTheTable) {
  Window w;
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  const std::string longName(70, 'a');
  w.form.Reading("/d/" + longName + "æ.csv");
  EXPECT_TRUE(w.form.Loading());
  for (const char* c : {"AabnButton", "IndsaetButton", "Tabel"}) EXPECT_FALSE(w.Enabled(c)) << c;
  EXPECT_EQ(w.Caption("StatusLabel"),
            "Indlæser " + std::string(29, 'a') + "\u2026" + std::string(25, 'a') + "æ.csv …");
  w.form.Undo();
  w.form.Handle("IndsaetButton", 0);
  w.form.Handle("AabnButton", 0);
  EXPECT_EQ(w.form.Rows(), 2u);
  EXPECT_EQ(w.filesChosen, 0);
  EXPECT_TRUE(w.view.questions.empty());
  w.form.FileRead("/d/x.csv", meta::ReadTable(kTwoStudies));
  for (const char* c : {"AabnButton", "IndsaetButton", "Tabel"}) EXPECT_TRUE(w.Enabled(c)) << c;
}

TEST(MetaForm, FilesTooLargeOrUnreadableAreNamed) {
  Window w;
  EXPECT_TRUE(w.form.MayRead("a.csv", 1e6));
  EXPECT_FALSE(w.form.MayRead("stor.csv", 2e9));
  w.form.CannotRead("/x/y.csv");
  ASSERT_EQ(w.view.messages.size(), 2u);
  EXPECT_EQ(w.view.messages[0].kind, core::MessageKind::Error);
  EXPECT_EQ(w.view.messages[0].text, meta::TooLargeText("stor.csv"));
  EXPECT_EQ(w.view.messages[1].text, "Filen /x/y.csv kan ikke læses.");
}

// The one question before unsaved rows are left, in both editions, and what
// each answer does: before closing and before opening a file.
TEST(MetaForm, UnsavedRowsAskOnceAndEachAnswerIsHeeded) {
  const struct {
    const char* name;
    std::optional<int> answer;  // none: the box closed (its escape)
    bool saveSucceeds;
    bool mayClose;
    int saves;
  } cases[] = {
      {"Gem", 0, true, true, 1},
      {"Gem, the save cancelled or failed", 0, false, false, 1},
      {"Gem ikke", 1, true, true, 0},
      {"Annuller", 2, true, false, 0},
      {"closed", std::nullopt, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool opening : {false, true}) {
      Window w;
      w.clipboard = kTwoStudies;
      w.form.Handle("IndsaetButton", 0);
      w.saveSucceeds = c.saveSucceeds;
      if (c.answer) w.view.answers.push_back(*c.answer);
      std::optional<bool> mayClose;
      if (opening) {
        w.form.Handle("AabnButton", 0);
        mayClose = w.filesChosen == 1;
      } else {
        w.form.MayClose([&](bool answer) { mayClose = answer; });
      }
      ASSERT_EQ(w.view.questions.size(), 1u);
      const core::Question& q = w.view.questions[0];
      EXPECT_EQ(q.caption, "Vimra2");
      EXPECT_EQ(q.text,
                "Tabellen over studier i metaanalysen er ikke gemt.\n\nVil du gemme den først?");
      EXPECT_EQ(q.buttons, (std::vector<std::string>{"Gem", "Gem ikke", "Annuller"}));
      EXPECT_EQ(q.defaultButton, 0);
      EXPECT_EQ(q.escape, 2);
      EXPECT_EQ(mayClose, c.mayClose);
      EXPECT_EQ(w.saves, c.saves);
      EXPECT_EQ(w.form.Unsaved(), !(c.saves == 1 && c.saveSucceeds));
    }
  }
}

TEST(MetaForm, SavedOrEmptyTablesAskNothing) {
  Window w;
  bool mayClose = false;
  w.form.MayClose([&](bool answer) { mayClose = answer; });
  EXPECT_TRUE(mayClose);
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  w.form.Handle("GemButton", 0);
  EXPECT_EQ(w.saves, 1);
  w.form.Handle("AabnButton", 0);
  EXPECT_EQ(w.filesChosen, 1);
  EXPECT_TRUE(w.view.questions.empty());
  EXPECT_EQ(w.form.FileName(), "/tmp/studier.csv");
}

TEST(MetaForm, StudiesFromTheDetailsWindow) {
  Window w;
  effect::Inputs inputs;
  inputs.design = effect::Design::TwoGroups;
  inputs.d = 1.125;
  inputs.nA = 20;
  inputs.nB = 20;
  inputs.sizesKnown = true;
  EXPECT_TRUE(w.form.AddFromDetails(inputs, 1));
  EXPECT_TRUE(w.form.AddFromDetails(inputs, 1));
  EXPECT_EQ(w.form.Rows(), 2u);
  EXPECT_EQ(w.selected, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(w.Caption("StatusLabel"), "»Nr. 1« er tilføjet som række 2. Ctrl+Z fortryder.");
  // d 1,125 with 20 + 20: g = J(38) d (meta's own test holds J to metafor).
  EXPECT_EQ(w.form.CellText(0, w.form.FirstComputed()), "1,103");
  inputs.sizesKnown = false;
  EXPECT_FALSE(w.form.AddFromDetails(inputs, 2));
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].kind, core::MessageKind::Information);
  EXPECT_EQ(w.view.messages[0].text,
            "Beregningen kan ikke føjes til metaanalysen: den kræver antal observationer.");
  EXPECT_EQ(w.form.Rows(), 2u);
}

// Above 500 studies the figures stand and the plot says why it is missing.
TEST(MetaForm, TooManyStudiesForAPlot) {
  Window w;
  std::string rows = "yi;vi\n";
  for (int i = 0; i < 501; ++i) rows += "0," + std::to_string(i % 9) + ";0,05\n";
  w.clipboard = rows;
  w.form.Handle("IndsaetButton", 0);
  EXPECT_FALSE(w.Drawn());
  EXPECT_EQ(w.Caption("StatusLabel"), meta::kForestTooLarge);
  EXPECT_TRUE(w.Enabled("ResultaterButton"));
  EXPECT_FALSE(w.Enabled("PngButton"));
  EXPECT_EQ(w.form.PlotWidth(), 0);
  EXPECT_TRUE(w.form.ResultsBytes().starts_with("\xEF\xBB\xBFstudy;g;var_g;"));
}

TEST(MetaForm, ShortFileNames) {
  EXPECT_EQ(core::ShortFileName("/a/b/c.csv"), "c.csv");
  EXPECT_EQ(core::ShortFileName("C:\\data\\æøå.csv"), "æøå.csv");
  const std::string sixty(60, 'x');
  EXPECT_EQ(core::ShortFileName("/d/" + sixty), sixty);
  // Cut by characters, never inside one.
  const std::string name = std::string(61, 'x').replace(29, 1, "é");
  EXPECT_EQ(core::ShortFileName(name), std::string(29, 'x') + "\u2026" + std::string(30, 'x'));
}

}  // namespace

namespace {

// The words of a picture the view was given (empty: none).
std::string PictureWords(const Window& w, std::string_view control) {
  const auto& picture = w.view.At(control).picture;
  return picture && !picture->svg.empty() ? picture->description : std::string();
}

constexpr char kFourStudies[] =
    "study;yi;vi;subgroup;moderator\nA;0,1;0,02;x;1\nB;0,3;0,03;x;2\nC;0,5;0,04;y;3\n"
    "D;0,2;0,05;y;5\n";

}  // namespace

// A tab's figures are computed when it is shown, so that a change of the
// table costs only the pooled result; a change while a tab is shown
// redraws it at once.
TEST(MetaForm, EachTabIsComputedWhenShown) {
  Window w;
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  for (const char* c : {"EggerLabel", "FoelsomhedTabel", "UndergrupperLabel", "RapportDaLabel"}) {
    EXPECT_EQ(w.Caption(c), "(designed)") << c;
  }
  EXPECT_EQ(PictureWords(w, "Funnel"), "");
  w.form.Handle("ResultatFaner", MetaForm::kBiasTab);
  EXPECT_EQ(w.view.At("ResultatFaner").current, MetaForm::kBiasTab);
  EXPECT_TRUE(w.Caption("EggerLabel").starts_with("Eggers test: "));
  EXPECT_TRUE(w.Caption("RangLabel").starts_with("Rangkorrelation: "));
  EXPECT_TRUE(w.Caption("TrimFillLabel").starts_with("Trim-and-fill: "));
  EXPECT_TRUE(w.Caption("FailSafeLabel").starts_with("Fail-safe N (Rosenthal): "));
  EXPECT_EQ(w.view.At("BiasNoteLabel").visible, true);  // 2 studies: little power
  EXPECT_TRUE(PictureWords(w, "Funnel").starts_with("2 studier efter standardfejl"));
  w.form.Handle("IndsaetButton", 0);  // shown: drawn again at once
  EXPECT_TRUE(PictureWords(w, "Funnel").starts_with("4 studier efter standardfejl"));

  w.form.Handle("ResultatFaner", MetaForm::kResultTab);
  w.form.Handle("IndsaetButton", 0);  // hidden: waits
  EXPECT_TRUE(PictureWords(w, "Funnel").starts_with("4 studier"));
  w.form.Handle("ResultatFaner", MetaForm::kBiasTab);
  EXPECT_TRUE(PictureWords(w, "Funnel").starts_with("6 studier"));

  // Nothing to pool: the tabs say why, and draw nothing.
  w.form.Remove({0, 1, 2, 3, 4, 5});
  EXPECT_EQ(w.Caption("EggerLabel"), w.form.Analysis().result.notPooled);
  EXPECT_EQ(PictureWords(w, "Funnel"), "");
  w.form.Handle("ResultatFaner", MetaForm::kReportTab);
  EXPECT_EQ(w.Caption("RapportDaLabel"), w.form.Analysis().result.notPooled);
  EXPECT_FALSE(w.Enabled("KopierRapportDaButton"));
  EXPECT_FALSE(w.Enabled("KopierRapportEnButton"));
}

TEST(MetaForm, TheSixEstimatorsAndTheLevelNameThemselves) {
  Window w;
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  const char* names[] = {"REML", "DL", "PM", "ML", "HE", "SJ"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    w.form.Handle("MetodeBox", i);
    EXPECT_EQ(w.form.Table().options.method, meta::kMethods[i]);
    EXPECT_NE(w.Caption("ResultatLabel").find("τ² ved " + std::string(names[i]) + ", intervaller"),
              std::string::npos);
  }
  w.form.Handle("KnhaBox", 1);
  EXPECT_NE(w.Caption("ResultatLabel").find("intervaller efter Knapp–Hartung (t), k = 2."),
            std::string::npos);

  const struct {
    const char* text;
    double level;  // 0: refused, the level stays
  } levels[] = {{"90", 0.90}, {"99,9", 0.999}, {" 80 % ", 0.80}, {"49,9", 0}, {"100", 0},
                {"abc", 0},   {"95.5", 0},     {"", 0},          {"50", 0.50}};
  double level = 0.95;
  for (const auto& c : levels) {
    SCOPED_TRACE(c.text);
    w.view.SetText("NiveauEdit", c.text);
    w.form.Handle("NiveauEdit", 0);
    if (c.level > 0) level = c.level;
    EXPECT_DOUBLE_EQ(w.form.Table().options.level, level);
    // A refused level is named in the status line, as the details window names it.
    EXPECT_EQ(w.Caption("StatusLabel").starts_with("Konfidensniveau: "), c.level == 0);
    if (c.level > 0) {
      EXPECT_EQ(w.Caption("StatusLabel"), "");
    }
  }
}

TEST(MetaForm, SensitivitySubgroupsAndTheModerator) {
  Window w;
  w.clipboard = kFourStudies;
  w.form.Handle("IndsaetButton", 0);
  w.form.Handle("ResultatFaner", MetaForm::kSensitivityTab);
  const std::string leaveOneOut = w.Caption("FoelsomhedTabel");
  EXPECT_TRUE(leaveOneOut.starts_with("Udeladt")) << leaveOneOut;
  w.form.Handle("FoelsomhedBox", 1);
  EXPECT_TRUE(w.Caption("FoelsomhedTabel").starts_with("Til og med"));
  w.form.Handle("FoelsomhedBox", 0);
  EXPECT_EQ(w.Caption("FoelsomhedTabel"), leaveOneOut);

  w.form.Handle("ResultatFaner", MetaForm::kSubgroupTab);
  EXPECT_NE(w.Caption("UndergrupperLabel"), "(designed)");
  // One moderator column: shown, with nothing to choose between.
  EXPECT_EQ(w.view.At("ModeratorBox").items, std::vector<std::string>{"moderator"});
  EXPECT_EQ(w.view.At("ModeratorBox").current, 0);
  EXPECT_FALSE(w.Enabled("ModeratorBox"));
  EXPECT_NE(w.Caption("RegressionLabel"), "(designed)");

  // Without the columns the tab says which column it needs.
  w.form.Remove({0, 1, 2, 3});
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  EXPECT_EQ(w.Caption("UndergrupperLabel"),
            "Ingen studier har en undergruppe (kolonnen subgroup).");
  EXPECT_EQ(w.Caption("RegressionLabel"), "Ingen studier har en moderator (kolonnen moderator).");
  EXPECT_EQ(w.view.At("ModeratorBox").items, std::vector<std::string>{});
  EXPECT_EQ(PictureWords(w, "Boble"), "");
  EXPECT_EQ(PictureWords(w, "UndergruppePlot"), "");
}

TEST(MetaForm, TheReportIsCopiedInEitherLanguage) {
  Window w;
  w.clipboard = kTwoStudies;
  w.form.Handle("IndsaetButton", 0);
  w.form.Handle("ResultatFaner", MetaForm::kReportTab);
  const std::string danish = w.form.Report(meta::Language::Danish);
  EXPECT_TRUE(
      danish.starts_with("2 studier blev samlet i en model med tilfældige effekter; τ² "
                         "blev estimeret med REML"));
  EXPECT_EQ(w.Caption("RapportDaLabel"), danish);
  EXPECT_EQ(w.Caption("RapportEnLabel"), w.form.Report(meta::Language::English));
  EXPECT_TRUE(w.Enabled("KopierRapportDaButton"));
  w.form.Handle("KopierRapportDaButton", 0);
  EXPECT_EQ(w.copied, danish);
  w.form.Handle("KopierRapportEnButton", 0);
  EXPECT_EQ(w.copied, w.form.Report(meta::Language::English));
  // A change of the options while the report is shown rewrites it.
  w.form.Handle("MetodeBox", 1);
  EXPECT_NE(w.Caption("RapportDaLabel").find("estimeret med DL"), std::string::npos);
  EXPECT_EQ(w.Caption("RapportDaLabel").find("Egger"), std::string::npos);
}

// A table beyond what the window refits study by study: the sensitivity tab
// says where to compute it, rather than keeping the window busy.
TEST(MetaForm, ALargeTableSendsTheSensitivityToTheCommandLine) {
  Window w;
  std::string rows = "yi;vi\n";
  for (std::size_t i = 0; i <= meta::kMaxSensitivityStudies; ++i) {
    rows += std::to_string(i % 7) + ",1;0,0" + std::to_string(1 + i % 9) + "\n";
  }
  w.clipboard = rows;
  w.form.Handle("IndsaetButton", 0);
  ASSERT_EQ(w.form.Rows(), meta::kMaxSensitivityStudies + 1);
  w.form.Handle("ResultatFaner", MetaForm::kSensitivityTab);
  EXPECT_EQ(w.Caption("FoelsomhedTabel"),
            "Følsomhedsanalysen vises for højst 500 studier; kommandolinjen (Vimra2 meta "
            "--leave1out, --cumulative) beregner den for alle.");
  EXPECT_EQ(PictureWords(w, "FoelsomhedPlot"), "");
  w.form.Remove({0});  // at the limit: computed
  EXPECT_TRUE(w.Caption("FoelsomhedTabel").starts_with("Udeladt"));
}
