// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

// A window's designed state, read from its .ui file rather than from the
// window under test, so that a property the form model never sets is held
// to the design. For each named widget, under the replay trace's keys
// (tests/support/replay.h): "visible", "enabled", "accessibleName",
// "toolTip"; "caption" (a label's or a button's text, a group box's title,
// with its "&"), "checked" (a check box), "current" (a group box's checked
// radio button among its own, -1 for none) and "text" (a line edit). A tab
// widget's page is visible when it is the designed current one.

namespace testsupport {

// The .ui file of that name in forms/.
QString FormFile(const char* name);

QMap<QString, QJsonObject> DesignedForm(const QString& uiFile);

}  // namespace testsupport
