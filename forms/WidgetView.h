// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/view.h"

namespace forms {

// Any window as its form model sees it: each control is the child widget
// whose objectName is its designer name, found once and kept. The window
// itself answers to its own objectName (its caption is its title).
class WidgetView : public core::View {
 public:
  explicit WidgetView(QWidget& window) : window_(window) {}

  void SetVisible(std::string_view control, bool visible) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetCaption(std::string_view control, const std::string& caption) override;
  void SetAccessibleName(std::string_view control, const std::string& name) override;
  void SetToolTip(std::string_view control, const std::string& tip) override;
  void SetChecked(std::string_view control, bool checked) override;
  void SetText(std::string_view control, const std::string& text) override;
  std::string Text(std::string_view control) const override;
  void SetItems(std::string_view control, const std::vector<std::string>& items,
                int current) override;
  void SetCurrent(std::string_view control, int index) override;
  void SetPicture(std::string_view control, plot::Drawing drawing) override;
  void Focus(std::string_view control) override;
  void ShowMessage(core::MessageKind kind, const std::string& caption,
                   const std::string& text) override;
  void Ask(const core::Question& question, std::function<void(int button)> answered) override;
  char DecimalSeparator() const override;

  // The control of that designer name; a name the window lacks is a fault
  // of the program, raised as an exception for the error box.
  QWidget* Widget(std::string_view control) const;
  QWidget& Window() const { return window_; }

 private:
  QWidget& window_;
  mutable QHash<QString, QWidget*> found_;
};

// What makes a window's adapter: the plain one by default; a test hands a
// window a faulty one to show that its replay would catch it.
using ViewMaker = std::function<std::unique_ptr<WidgetView>(QWidget& window)>;

// The adapter makeView makes for the window, or the plain one.
inline std::unique_ptr<WidgetView> MakeView(const ViewMaker& makeView, QWidget& window) {
  return makeView ? makeView(window) : std::make_unique<WidgetView>(window);
}

}  // namespace forms
