# SPDX-License-Identifier: GPL-3.0-or-later
"""A window's designed state, read from its .ui file rather than from the
page under test, for the replays (tests/support/replay.h): a property the
form model never sets is held to the design, as the desktop's replay holds it
(tests/support/designed_form.h reads the same keys the same way).

designed_form(ui_file) gives, per named widget, "visible", "enabled",
"accessibleName", "toolTip"; "caption" (a label's or a button's text, a group
box's title) as the page shows it, without the "&" of an access key;
"checked" (a check box), "current" (a group box's checked radio button among
its own, -1 for none) and "text" (a line edit). A tab widget's page is
visible when it is the designed current one.
"""
from xml.etree import ElementTree

CAPTIONED = {"QLabel", "QPushButton", "QCheckBox", "QRadioButton"}


def shown_caption(text):
    """A caption as shown: "&x" underlines x, "&&" is an ampersand."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "&" and i + 1 < len(text):
            out.append(text[i + 1] if text[i + 1] == "&" else "")
            i += 2 if text[i + 1] == "&" else 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def _property(widget, name, otherwise=""):
    found = widget.find(f"property[@name='{name}']")
    if found is None or len(found) == 0:
        return otherwise
    return found[0].text or ""


def designed_form(ui_file):
    root = ElementTree.parse(ui_file).getroot()
    parents = {child: parent for parent in root.iter() for child in parent}

    def owner(widget):
        """The widget that holds this one, through layouts and their items."""
        node = parents.get(widget)
        while node is not None and node.tag != "widget":
            node = parents.get(node)
        return node

    designed = {}
    widgets = list(root.iter("widget"))
    for widget in widgets:
        kind = widget.get("class")
        state = {"visible": _property(widget, "visible", "true") == "true",
                 "enabled": _property(widget, "enabled", "true") == "true",
                 "accessibleName": _property(widget, "accessibleName"),
                 "toolTip": _property(widget, "toolTip")}
        if kind in CAPTIONED:
            state["caption"] = shown_caption(_property(widget, "text"))
        if kind == "QCheckBox":
            state["checked"] = _property(widget, "checked") == "true"
        if kind == "QLineEdit":
            state["text"] = _property(widget, "text")
        if kind == "QGroupBox":
            state["caption"] = shown_caption(_property(widget, "title"))
            items = [w for w in widgets if owner(w) is widget and w.get("class") == "QRadioButton"]
            checked = [i for i, item in enumerate(items) if _property(item, "checked") == "true"]
            state["current"] = checked[0] if checked else -1
        holder = owner(widget)
        if holder is not None and holder.get("class") == "QTabWidget":
            pages = [w for w in widgets if owner(w) is holder]
            state["visible"] = pages.index(widget) == int(_property(holder, "currentIndex", "0"))
        designed[widget.get("name")] = state
    return designed
