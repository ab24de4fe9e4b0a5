#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the planning window's form (forms/Uplanlaeg.ui) as the page's HTML,
so that the page shows the desktop's captions, tooltips and accessible names
and its elements carry the form's object names.

    plan_html.py forms/Uplanlaeg.ui > fragment.html
"""
import html
import sys
from xml.etree import ElementTree


def prop(widget, name):
    """The text of a string (or cstring) property of the widget, or None."""
    node = widget.find(f"property[@name='{name}']/string")
    if node is None:
        node = widget.find(f"property[@name='{name}']/cstring")
    return None if node is None else (node.text or "")


def attributes(widget, **extra):
    names = {"id": widget.get("name"), "title": prop(widget, "toolTip"),
             "aria-label": prop(widget, "accessibleName"), **extra}
    return "".join(f' {key}="{html.escape(value)}"' for key, value in names.items()
                   if value is not None)


def caption(text):
    """A caption without the desktop's "&" before an access letter: the
    page's own access keys (Beregn, Forklar, Gem, ...) keep their letters."""
    return html.escape(text.replace("&", "", 1)), None


def access(key):
    return ""


def grid_rows(layout):
    """The grid's widgets row by row, each row's in column order."""
    rows = {}
    for item in layout.findall("item"):
        widget = item.find("widget")
        if widget is not None:
            rows.setdefault(int(item.get("row")), []).append((int(item.get("column")), widget))
    return [[w for _, w in sorted(rows[r], key=lambda cell: cell[0])] for r in sorted(rows)]


def control(widget):
    kind = widget.get("class")
    if kind == "QLabel":
        text = prop(widget, "text")
        if widget.get("name").startswith("Value"):
            return f"<output{attributes(widget)}></output>"
        if text is None:  # a note
            return f'<p{attributes(widget, hidden="")} class="note"></p>'
        face, key = caption(text)
        buddy = prop(widget, "buddy")
        if buddy:
            return f'<label{attributes(widget, **{"for": buddy})}{access(key)}>{face}</label>'
        return f"<span{attributes(widget)}>{face}</span>"
    if kind == "QLineEdit":
        return f'<input type="text"{attributes(widget)} autocomplete="off" spellcheck="false">'
    if kind == "QComboBox":
        return f"<select{attributes(widget)}></select>"
    sys.exit(f"plan_html.py: no HTML for {kind}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    form = ElementTree.parse(sys.argv[1]).getroot().find("widget")
    widgets = {w.get("name"): w for w in form.iter("widget")}
    out = [f'<details id="{form.get("name")}" class="window planning">',
           f'  <summary class="caption">{html.escape(prop(form, "windowTitle"))}</summary>',
           '  <div class="plan">', '    <div class="plan-fields">']
    for box in ("InputsBox", "AnswersBox"):
        group = widgets[box]
        out.append(f'      <fieldset id="{box}"><legend>{html.escape(prop(group, "title"))}</legend>')
        out.append('        <div class="plan-grid">')
        for row in grid_rows(group.find("layout")):
            for widget in row:
                out.append(f"          {control(widget)}")
        out.append("        </div>")
        out.append("      </fieldset>")
    problems = widgets["ProblemsLabel"]
    out.append(f'      <p{attributes(problems, hidden="", role="alert")} class="problems"></p>')
    out.append("    </div>")
    # The pictures: a tab per page, the shown picture's buttons below.
    out.append('    <div class="plan-pictures">')
    out.append('      <div role="tablist" class="plan-tabs">')
    pages = widgets["PictureTabs"].findall("widget")
    for i, page in enumerate(pages):
        face, key = caption(page.find("attribute[@name='title']/string").text)
        picture = page.find(".//widget")
        out.append(f'        <button type="button" role="tab" id="{page.get("name")}"'
                   f' aria-controls="{picture.get("name")}"'
                   f' aria-selected="{"true" if i == 0 else "false"}"{access(key)}>{face}</button>')
    out.append("      </div>")
    for i, page in enumerate(pages):
        picture = page.find(".//widget")
        hidden = {} if i == 0 else {"hidden": ""}
        out.append(f'      <figure{attributes(picture, role="img", **hidden)} class="picture">'
                   "</figure>")
    out.append('      <p class="buttons">')
    for name in ("SavePngButton", "SaveSvgButton", "CopyPictureButton"):
        button = widgets[name]
        face, key = caption(prop(button, "text"))
        out.append(f'        <button type="button"{attributes(button)}{access(key)} disabled>'
                   f"{face}</button>")
    out.append("      </p>")
    out.append("    </div>")
    out.append("  </div>")
    out.append("</details>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
