#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the details window's form (forms/Udetaljer.ui) as the page's HTML,
so that the page shows the same captions, tooltips and notes as the desktop
and its elements carry the form's object names.

    form_html.py forms/Udetaljer.ui > fragment.html
"""
import html
import sys
from xml.etree import ElementTree


def prop(widget, name):
    """The text of a string property of the widget, or None."""
    node = widget.find(f"property[@name='{name}']/string")
    return None if node is None else (node.text or "")


def attributes(widget, **extra):
    names = {"id": widget.get("name"), "title": prop(widget, "toolTip"),
             "aria-label": prop(widget, "accessibleName"), **extra}
    return "".join(f' {key}="{html.escape(value)}"' for key, value in names.items()
                   if value is not None)


def caption(text):
    """A caption with "&" before its access letter: the letter underlined."""
    if "&" not in text:
        return html.escape(text), None
    before, after = text.split("&", 1)
    return f"{html.escape(before)}<u>{html.escape(after[0])}</u>{html.escape(after[1:])}", \
        after[0].lower()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    form = ElementTree.parse(sys.argv[1]).getroot().find("widget")
    widgets = {w.get("name"): w for w in form.iter("widget")}
    out = [f'<details id="{form.get("name")}" class="window details">',
           f'  <summary class="caption">{html.escape(prop(form, "windowTitle"))}</summary>',
           f'  <p{attributes(widgets["NothingLabel"])}>'
           f'{html.escape(prop(widgets["NothingLabel"], "text"))}</p>',
           f'  <div{attributes(widgets["FiguresPanel"], hidden="")} class="figures">']
    # The grid's rows in their order: a caption and its value.
    grid = widgets["FiguresPanel"].find("layout")
    rows = {}
    for item in grid.findall("item"):
        widget = item.find("widget")
        if widget is not None:
            rows.setdefault(int(item.get("row")), []).append((int(item.get("column")), widget))
    for row in sorted(rows):
        for _, widget in sorted(rows[row], key=lambda cell: cell[0]):
            text = prop(widget, "text")
            tag = "span" if widget.get("name").startswith("Caption") else "output"
            out.append(f"    <{tag}{attributes(widget)}>{html.escape(text or '')}</{tag}>")
    out.append("  </div>")
    for name in ("SizeNote", "GaussNote"):
        out.append(f'  <p{attributes(widgets[name], hidden="")} class="note">'
                   f'{html.escape(prop(widgets[name], "text") or "")}</p>')
    buttons = []
    for name in ("FoejButton", "KopierButton"):
        button = widgets[name]
        face, key = caption(prop(button, "text"))
        buttons.append(f'<button type="button"{attributes(button)}'
                       f'{f" accesskey={chr(34)}{key}{chr(34)}" if key else ""} disabled>{face}</button>')
    out.append(f'  <p class="buttons">{" ".join(buttons)}</p>')
    out.append("</details>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
