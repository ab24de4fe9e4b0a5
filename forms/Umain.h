// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/calculator.h"
#include "effect/effect.h"

class QButtonGroup;
class QLineEdit;
class QPoint;
class TDetaljer;
class TPlanlaeg;

namespace Ui {
class TVimra;
}

// The main window: two tabs of inputs above, the outputs and the command
// buttons below. The user's choices live in the controls themselves; the
// window keeps only the calculation record besides, and for the details
// window the inputs of the last successful computation.
class TVimra : public QWidget {
  Q_OBJECT

 public:
  explicit TVimra(QWidget* parent = nullptr);
  ~TVimra() override;

  // The state of the last computation, as "&Gem" would log it.
  const core::CalcRecord& Record() const { return record_; }

  // The details window, once it has been opened.
  TDetaljer* Detaljer() const { return detaljer_.get(); }
  // The planning window, once it has been opened.
  TPlanlaeg* Planlaeg() const { return planlaeg_.get(); }

 protected:
  // Every close of the main window goes through FormCloseQuery and then ends
  // the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Button5Click();
  void Button1Click();
  void Button3Click();
  void CheckBox1Click();
  void Button4Click();
  void FormCreate();
  void Button2Click();
  void FormCloseQuery();
  void PageControl1Change();
  void CheckBox2Click();
  void RadioGroup2Click();
  void RadioGroup3Click();
  void OutputContextMenu(QLineEdit* output, const QPoint& at);

  void ClearOutputs();
  void ShowDetaljer();
  void FollowInDetaljer();
  void ConnectOutputsToDetaljer();
  void ShowPlanlaeg();
  void ConnectHandlers();
  void MakeRadioGroups();
  int ItemIndex(core::RadioGroup group) const;
  void InstallKeyboardRoutes();

  std::unique_ptr<Ui::TVimra> ui;
  std::array<QButtonGroup*, core::kRadioGroups.size()> radioGroups_{};
  std::unique_ptr<core::Controls> controls_;
  core::CalcRecord record_;
  std::optional<effect::Inputs> details_;  // none before, or after a failure or clearing
  std::unique_ptr<TDetaljer> detaljer_;
  std::unique_ptr<TPlanlaeg> planlaeg_;
};

extern TVimra* Vimra;
