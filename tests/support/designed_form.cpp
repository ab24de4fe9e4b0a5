// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/designed_form.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtGlobal>
#include <vector>

namespace testsupport {
namespace {

// One widget of the .ui file, in document order; parent is the index of the enclosing widget in
// the same vector, -1 at the top level.
struct UiWidget {
  QString kind;  // the class
  QString name;
  int parent = -1;
  QMap<QString, QString> properties;  // as written: "true", a number, a text
};

// Declared ahead because ReadWithin and ReadWidget call each other for nested elements.
void ReadWidget(QXmlStreamReader& ui, int parent, std::vector<UiWidget>& out);

// Layouts, their items and a widget's attributes hold widgets of the
// widget around them.
void ReadWithin(QXmlStreamReader& ui, int parent, std::vector<UiWidget>& out) {
  while (ui.readNextStartElement()) {
    if (ui.name() == u"widget") {
      ReadWidget(ui, parent, out);
    } else {
      ReadWithin(ui, parent, out);
    }
  }
}

void ReadWidget(QXmlStreamReader& ui, int parent, std::vector<UiWidget>& out) {
  // The index this widget takes. Children store it as their parent, and properties are written
  // through out[self] rather than a reference, because push_back for a child may move the vector's
  // elements.
  const int self = static_cast<int>(out.size());
  out.push_back({ui.attributes().value(QStringLiteral("class")).toString(),
                 ui.attributes().value(QStringLiteral("name")).toString(),
                 parent,
                 {}});
  while (ui.readNextStartElement()) {
    if (ui.name() == u"property") {
      const QString property = ui.attributes().value(QStringLiteral("name")).toString();
      // A property holds one value element (such as a string or bool); its text is kept, and any
      // further children are skipped so the loop resumes after the property's end tag. A property
      // with no child stores nothing.
      if (ui.readNextStartElement()) {
        out[static_cast<std::size_t>(self)].properties[property] =
            ui.readElementText(QXmlStreamReader::SkipChildElements);
        while (ui.readNextStartElement()) ui.skipCurrentElement();
      }
    } else if (ui.name() == u"widget") {
      ReadWidget(ui, self, out);
    } else {
      ReadWithin(ui, self, out);
    }
  }
}

}  // namespace

QString FormFile(const char* name) {
  return QStringLiteral(VIMRA_FORMS_DIR "/") + QString::fromLatin1(name);
}

QMap<QString, QJsonObject> DesignedForm(const QString& uiFile) {
  QFile file(uiFile);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(uiFile));
  QXmlStreamReader ui(&file);
  std::vector<UiWidget> widgets;
  // The first start element, <ui>, is entered here, so its top-level widgets get parent -1.
  if (ui.readNextStartElement()) ReadWithin(ui, -1, widgets);  // within <ui>
  if (ui.hasError()) qFatal("%s: %s", qPrintable(uiFile), qPrintable(ui.errorString()));

  QMap<QString, QJsonObject> designed;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const UiWidget& w = widgets[i];
    const auto property = [&w](const char* name, const QString& otherwise = {}) {
      return w.properties.value(QString::fromLatin1(name), otherwise);
    };
    // A widget without a visible or enabled property counts as visible and enabled.
    QJsonObject state{{"visible", property("visible", "true") == u"true"},
                      {"enabled", property("enabled", "true") == u"true"},
                      {"accessibleName", property("accessibleName")},
                      {"toolTip", property("toolTip")}};
    if (w.kind == u"QLabel" || w.kind == u"QPushButton" || w.kind == u"QCheckBox" ||
        w.kind == u"QRadioButton") {
      state["caption"] = property("text");
    }
    if (w.kind == u"QCheckBox") state["checked"] = property("checked") == u"true";
    if (w.kind == u"QLineEdit") state["text"] = property("text");
    if (w.kind == u"QGroupBox") {
      state["caption"] = property("title");
      // Counts only radio buttons whose parent is this group box, in document order; a later
      // checked one wins. With three radios and the second checked, current is 1.
      int item = 0, current = -1;
      for (const UiWidget& child : widgets) {
        if (child.parent != static_cast<int>(i) || child.kind != u"QRadioButton") continue;
        if (child.properties.value(QStringLiteral("checked")) == u"true") current = item;
        ++item;
      }
      state["current"] = current;
    }
    // A direct child of a tab widget is a page. Its number is the count of earlier widgets with
    // the same parent, so the third page is 2. Its visibility is replaced by whether that number
    // equals the tab widget's currentIndex, which defaults to 0.
    if (w.parent >= 0 && widgets[static_cast<std::size_t>(w.parent)].kind == u"QTabWidget") {
      const UiWidget& tabs = widgets[static_cast<std::size_t>(w.parent)];
      int page = 0;
      for (std::size_t j = 0; j < i; ++j) page += widgets[j].parent == w.parent ? 1 : 0;
      state["visible"] = tabs.properties.value(QStringLiteral("currentIndex"), "0").toInt() == page;
    }
    // A later widget with the same name replaces the earlier entry.
    designed[w.name] = state;
  }
  return designed;
}

}  // namespace testsupport
