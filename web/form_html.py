#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the details window's form (forms/Udetaljer.ui) as the page's HTML,
so that the page shows the same captions, tooltips, notes and buttons as the
desktop and its elements carry the form's object names.

    form_html.py forms/Udetaljer.ui > fragment.html

The form's layout is walked in order: a label becomes a paragraph (a note,
hidden until the page shows it, apart from the line that there is nothing
yet), a panel with a grid its rows of captions, values and buttons, a group
box of radio buttons a fieldset, and a row of buttons a paragraph of buttons.
"""
import html
import sys
from xml.etree import ElementTree

# Shown before the first computation; everything else waits for the figures.
SHOWN_AT_START = {"NothingLabel"}


def prop(widget, name):
    """The text of a string property of the widget, or None."""
    node = widget.find(f"property[@name='{name}']/string")
    return None if node is None else (node.text or "")


def checked(widget):
    node = widget.find("property[@name='checked']/bool")
    return node is not None and node.text == "true"


def attributes(widget, **extra):
    names = {"id": widget.get("name"), "title": prop(widget, "toolTip"),
             "aria-label": prop(widget, "accessibleName"), **extra}
    return "".join(f' {key}="{html.escape(value)}"' if value != "" else f" {key}"
                   for key, value in names.items() if value is not None)


def caption(text):
    """A caption with "&" before its access letter: the letter underlined."""
    if "&" not in text:
        return html.escape(text), None
    before, after = text.split("&", 1)
    return f"{html.escape(before)}<u>{html.escape(after[0])}</u>{html.escape(after[1:])}", \
        after[0].lower()


def button(widget):
    face, key = caption(prop(widget, "text"))
    access = f' accesskey="{key}"' if key else ""
    return f'<button type="button"{attributes(widget)}{access} disabled>{face}</button>'


def cell(widget):
    """One widget of a grid: a caption, a value or a button."""
    if widget.get("class") == "QPushButton":
        return button(widget)
    text = html.escape(prop(widget, "text") or "")
    tag = "span" if widget.get("name").startswith("Caption") else "output"
    return f"<{tag}{attributes(widget)}>{text}</{tag}>"


def grid(panel, css):
    """A panel's grid, row by row and column by column."""
    rows = {}
    for item in panel.find("layout").findall("item"):
        widget = item.find("widget")
        if widget is not None:
            rows.setdefault(int(item.get("row")), []).append((int(item.get("column")), widget))
    out = [f'  <div{attributes(panel, hidden="")} class="{css}">']
    for row in sorted(rows):
        for _, widget in sorted(rows[row], key=lambda c: c[0]):
            out.append(f"    {cell(widget)}")
    out.append("  </div>")
    return out


def radio_group(box):
    name = box.get("name")
    out = [f'  <fieldset{attributes(box, hidden="")} class="radiogroup">',
           f"    <legend>{html.escape(prop(box, 'title'))}</legend>"]
    for radio in box.iter("widget"):
        if radio.get("class") != "QRadioButton":
            continue
        # No access key: in the page the details share their keys with the
        # main window, whose "&Gem" has the g.
        face, _ = caption(prop(radio, "text"))
        extra = {"type": "radio", "name": name, "value": radio.get("name")}
        if checked(radio):
            extra["checked"] = ""
        out.append(f"    <label><input{attributes(radio, **extra)}> {face}</label>")
    out.append("  </fieldset>")
    return out


def item_html(item):
    widget = item.find("widget")
    if widget is None:
        layout = item.find("layout")
        if layout is None:
            return []  # a spacer
        buttons = [button(w) for w in layout.iter("widget") if w.get("class") == "QPushButton"]
        return [f'  <p class="buttons">{" ".join(buttons)}</p>']
    kind = widget.get("class")
    if kind == "QLabel":
        hidden = None if widget.get("name") in SHOWN_AT_START else ""
        css = "" if hidden is None else ' class="note"'
        return [f"  <p{attributes(widget, hidden=hidden)}{css}>"
                f"{html.escape(prop(widget, 'text') or '')}</p>"]
    if kind == "QGroupBox":
        return radio_group(widget)
    css = "figures" if widget.get("name") == "FiguresPanel" else "figures report"
    return grid(widget, css)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    form = ElementTree.parse(sys.argv[1]).getroot().find("widget")
    out = [f'<details id="{form.get("name")}" class="window details">',
           f'  <summary class="caption">{html.escape(prop(form, "windowTitle"))}</summary>']
    for item in form.find("layout").findall("item"):
        out.extend(item_html(item))
    out.append("</details>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
