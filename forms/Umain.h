// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/calculator.h"
#include "core/mainform.h"

class QButtonGroup;
class QLineEdit;
class QPoint;
class TDetaljer;
class TPlanlaeg;

namespace Ui {
class TVimra;
}

// The main window: two tabs of inputs above, the outputs and the command
// buttons below. It only draws: its rules, the record and "&Beregn" and
// "&Gem" are the form model's (core::MainForm), to which it reports the
// user's events and whose calls it applies to its widgets.
class TVimra : public QWidget {
  Q_OBJECT

 public:
  explicit TVimra(QWidget* parent = nullptr);
  ~TVimra() override;

  // The state of the last computation, as "&Gem" would log it.
  const core::CalcRecord& Record() const { return form_->Record(); }
  std::int32_t DetailsNumber() const { return form_->DetailsNumber(); }
  // The figures the details window shows, from the last successful computation.
  const std::optional<effect::Inputs>& Details() const { return form_->Details(); }

  // The details window, once it has been opened.
  TDetaljer* Detaljer() const { return detaljer_.get(); }
  // The planning window, once it has been opened.
  TPlanlaeg* Planlaeg() const { return planlaeg_.get(); }

  // The planning window, starting from the last computation (Ctrl+Shift+P).
  void ShowPlanlaeg();

  // What Ctrl+Shift+M runs: shows the meta-analysis window, which
  // app::Windows owns.
  void SetMetaAction(std::function<void()> action) { metaAction_ = std::move(action); }

 protected:
  // Every close of the main window goes through FormCloseQuery and then ends
  // the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  class View;

  void Button5Click();
  void FormCreate();
  void Button2Click();
  void FormCloseQuery();
  void OutputContextMenu(QLineEdit* output, const QPoint& at);

  void ShowDetaljer();
  void FollowInDetaljer();
  void ConnectOutputsToDetaljer();
  void ConnectHandlers();
  void MakeRadioGroups();
  void InstallKeyboardRoutes();

  std::unique_ptr<Ui::TVimra> ui;
  std::array<QButtonGroup*, core::kRadioGroups.size()> radioGroups_{};
  std::unique_ptr<View> view_;
  std::unique_ptr<core::MainForm> form_;
  std::unique_ptr<TDetaljer> detaljer_;
  std::unique_ptr<TPlanlaeg> planlaeg_;
  std::function<void()> metaAction_;
};

extern TVimra* Vimra;
