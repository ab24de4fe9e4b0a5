#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a window's form as the page's HTML, so that the page shows the same
captions, tooltips, accessible names and places as the desktop and its
elements carry the form's object names.

    form_html.py forms/Udetaljer.ui > fragment.html
    form_html.py forms/Umain.ui > fragment.html
    form_html.py forms/Uplanlaeg.ui > fragment.html
    form_html.py forms/Umetaanalyse.ui > fragment.html
    form_html.py forms/Utilfoej.ui > fragment.html
    form_html.py --css forms/Umain.ui > form.css

The main window's controls stand where the form places them (in the design's
pixels, as the stylesheet form.css says: the page's security policy allows
no inline styles), in the form's tab order.

The details window's layout is walked in order: a label becomes a paragraph
(a note, hidden until the page shows it, apart from the line that there is
nothing yet), a panel with a grid its rows of captions, values, fields and
buttons, a
group box of radio buttons a fieldset, and a row of buttons a paragraph of
buttons. The overlap panel and "Planlæg…" are the desktop's: the page plans
in its own section.

The planning window's fields, answers and notes stand in a grid row by row
as the form's grids hold them, each picture in the panel of its tab.

The meta-analysis window's layout is walked in order too: its rows of
buttons a toolbar or a paragraph of buttons, its other controls in turn (the
table, the method and level, the result's tabs, each a panel of the pooled
lines and the plot's place, or the pictures and figures of the bias,
sensitivity, subgroup and report tabs), and after the toolbar the page's
field for pasted rows.

"Tilføj studie" is a modal dialog element: its grid's captions and fields
two by two (one under the other on a narrow screen), the converted figures
as a live paragraph, and its buttons.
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


# The desktop's own parts of the details window.
DESKTOP_ONLY = {"OverlapPanel", "PlanlaegButton"}


def button(widget):
    face, key = caption(prop(widget, "text"))
    access = f' accesskey="{key}"' if key else ""
    return f'<button type="button"{attributes(widget)}{access} disabled>{face}</button>'


def cell(widget):
    """One widget of a grid: a caption (of a field: its label), a value, a
    field or a button."""
    if widget.get("class") == "QPushButton":
        return button(widget)
    if widget.get("class") == "QLineEdit":
        value = html.escape(prop(widget, "text") or "")
        return (f'<input type="text"{attributes(widget)} value="{value}" autocomplete="off"'
                ' spellcheck="false">')
    if buddy(widget):
        label = attributes(widget, **{"for": buddy(widget)})
        return f'<label{label}>{plain(prop(widget, "text"))}</label>'
    text = html.escape(prop(widget, "text") or "")
    tag = "span" if widget.get("name").startswith("Caption") else "output"
    return f"<{tag}{attributes(widget)}>{text}</{tag}>"


def grid(panel, css):
    """A panel's grid, row by row and column by column."""
    rows = {}
    for item in panel.find("layout").findall("item"):
        widget = item.find("widget")
        if widget is not None and widget.get("name") not in DESKTOP_ONLY:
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
        buttons = [button(w) for w in layout.iter("widget")
                   if w.get("class") == "QPushButton" and w.get("name") not in DESKTOP_ONLY]
        return [f'  <p class="buttons">{" ".join(buttons)}</p>']
    kind = widget.get("class")
    if widget.get("name") in DESKTOP_ONLY:
        return []
    if kind == "QLabel":
        hidden = None if widget.get("name") in SHOWN_AT_START else ""
        css = "" if hidden is None else ' class="note"'
        return [f"  <p{attributes(widget, hidden=hidden)}{css}>"
                f"{html.escape(prop(widget, 'text') or '')}</p>"]
    if kind == "QGroupBox":
        return radio_group(widget)
    # A grid with buttons beside its rows is laid out as the report lines are.
    with_buttons = any(w.get("class") == "QPushButton" for w in widget.iter("widget"))
    return grid(widget, "figures report" if with_buttons else "figures")


# ------------------------------------------------------------ the main window

def geometry(widget):
    rect = widget.find("property[@name='geometry']/rect")
    return None if rect is None else [int(rect.find(k).text) for k in ("x", "y", "width", "height")]


def font_height(widget):
    node = widget.find("property[@name='fontHeight']/number")
    return None if node is None else -int(node.text)


def shown(widget):
    node = widget.find("property[@name='visible']/bool")
    return node is None or node.text != "false"


def buddy(widget):
    node = widget.find("property[@name='buddy']/cstring")
    return None if node is None else node.text


class MainForm:
    """The main window's form: its pages, its panel and their controls."""

    def __init__(self, root):
        self.form = root.find("widget")
        self.order = [t.text for t in root.findall("tabstops/tabstop")]
        self.widgets = {w.get("name"): w for w in self.form.iter("widget")}
        self.labelled = {buddy(w): w.get("name") for w in self.widgets.values()
                         if w.get("class") == "QLabel" and buddy(w)}

    def place(self, name):
        """Where the control stands in the tab order; controls without a stop after."""
        for index, stop in enumerate(self.order):
            if stop == name or stop.startswith(name + "Item"):
                return index
        return len(self.order)

    def children(self, parent):
        found = [w for w in parent.findall("widget")]
        return sorted(found, key=lambda w: self.place(w.get("name")))

    def containers(self):
        """The tab sheets and the panel, each with its width in the design."""
        pages = self.widgets["PageControl1"]
        width = geometry(pages)[2]
        return [(sheet, width) for sheet in pages.findall("widget")] + \
            [(self.widgets["Panel1"], geometry(self.widgets["Panel1"])[2])]

    def narrow(self, container):
        """The one-column layout of a sheet or the panel for a narrow screen:
        the controls row by row as the form shows them, top to bottom and
        left to right; a caption in the first column, its field in the
        third, and the fields of two groups one under the other with their
        group's letter between. Gives each control's grid row and column,
        the fields' letters, and the captions of the groups' columns, which
        the letters replace."""
        controls = [w for w in container.findall("widget")
                    if geometry(w) and w.get("name") not in self.SKIP]
        controls.sort(key=lambda w: geometry(w)[1] + geometry(w)[3] / 2)
        lines, line, middle = [], [], None
        for w in controls:
            x, y, width, height = geometry(w)
            if line and abs(y + height / 2 - middle) > 14:
                lines.append(line)
                line = []
            if not line:
                middle = y + height / 2
            line.append(w)
        if line:
            lines.append(line)
        places, letters, headings = {}, {}, []
        row = 0
        for line in lines:
            line.sort(key=lambda w: geometry(w)[0])
            kinds = [w.get("class") for w in line]
            if "QLineEdit" not in kinds and all(k == "QLabel" for k in kinds):
                headings += [w.get("name") for w in line]
                continue
            caption, fields = None, []
            for index, w in enumerate(line):
                kind = w.get("class")
                field_after = index + 1 < len(line) and line[index + 1].get("class") == "QLineEdit"
                if kind == "QLabel" or (kind == "QPushButton" and field_after):
                    if len(fields) > 1:
                        letters.update({f: "AB"[i] for i, f in enumerate(fields[:2])})
                    row += 1
                    caption, fields = w.get("name"), []
                    places[caption] = (row, "1")
                elif kind == "QLineEdit":
                    if caption is None or fields:
                        row += 1
                    fields.append(w.get("name"))
                    places[w.get("name")] = (row, "3")
                elif caption is not None and not fields:
                    places[w.get("name")] = (row, "2 / 4")
                    caption = None
                else:
                    row += 1
                    caption, fields = None, []
                    places[w.get("name")] = (row, "1 / -1")
            if len(fields) > 1:
                letters.update({f: "AB"[i] for i, f in enumerate(fields[:2])})
        return places, letters, headings

    def control(self, widget, output):
        name, kind = widget.get("name"), widget.get("class")
        hidden = "" if shown(widget) else " hidden"
        text = prop(widget, "text")
        if kind == "QLabel":
            target = buddy(widget)
            tag = "label" if target and self.widgets[target].get("class") == "QLineEdit" else "span"
            attrs = attributes(widget) + (f' for="{target}"' if tag == "label" else "")
            return f"<{tag}{attrs}{hidden}>{html.escape(text or '')}</{tag}>"
        if kind == "QLineEdit":
            extra = ' class="output"' if output else ' inputmode="decimal"'
            return f'<input{attributes(widget)} type="text" autocomplete="off"{extra}{hidden}>'
        if kind == "QPushButton":
            face, key = caption(text)
            key = key or (prop(widget, "accessKey") or "").lower() or None
            focus = widget.find("property[@name='focusPolicy']/enum")
            stop = ' tabindex="-1"' if focus is not None and focus.text == "Qt::ClickFocus" else ""
            access = f' accesskey="{key}"' if key else ""
            return f'<button type="button"{attributes(widget)}{stop}{access}{hidden}>{face}</button>'
        if kind == "QCheckBox":
            checked = " checked" if widget.find("property[@name='checked']/bool") is not None else ""
            label = self.labelled.get(name)
            names = f"{label} {name}Caption" if label else f"{name}Caption"
            return (f'<label class="check" id="{name}Box"{hidden}><input id="{name}" type="checkbox"'
                    f'{checked} aria-labelledby="{names}"> '
                    f'<span id="{name}Caption">{html.escape(text or "")}</span></label>')
        if kind == "QGroupBox":
            items = []
            for index, item in enumerate(w for w in widget.iter("widget") if w is not widget):
                checked = " checked" if item.find("property[@name='checked']/bool") is not None else ""
                items.append(f'<label><input type="radio" id="{item.get("name")}" name="{name}" '
                             f'value="{index}"{checked}> {html.escape(prop(item, "text"))}</label>')
            return (f'<fieldset{attributes(widget)} class="radiogroup"{hidden}>'
                    f'<legend>{html.escape(prop(widget, "title"))}</legend>{"".join(items)}</fieldset>')
        raise SystemExit(f"{name}: no page element for a {kind}")

    # The page cannot close itself: "&Afslut" is the desktop's.
    SKIP = {"Button5"}

    def html(self):
        skip = self.SKIP
        letters = {}
        for container, _ in self.containers():
            letters.update(self.narrow(container)[1])
        pages = self.widgets["PageControl1"]
        sheets = pages.findall("widget")
        out = [f'<main id="{self.form.get("name")}" class="window" aria-busy="true">',
               f'  <h1 class="caption">{html.escape(prop(self.form, "windowTitle"))}</h1>',
               f'  <div id="PageControl1" class="tabs">', '    <div role="tablist">']
        for index, sheet in enumerate(sheets):
            name = sheet.get("name")
            title = sheet.find("attribute[@name='title']/string").text
            selected = "true" if index == 0 else "false"
            stop = "" if index == 0 else ' tabindex="-1"'
            out.append(f'      <button type="button" role="tab" id="{name}Tab" aria-controls="{name}"'
                       f' aria-selected="{selected}"{stop}>{html.escape(title)}</button>')
        out.append("    </div>")
        for index, sheet in enumerate(sheets):
            name = sheet.get("name")
            hidden = "" if index == 0 else " hidden"
            out.append(f'    <section id="{name}" role="tabpanel" aria-labelledby="{name}Tab"'
                       f' class="sheet"{hidden}>')
            for w in self.children(sheet):
                out.append(f"      {self.control(w, False)}")
                letter = letters.get(w.get("name"))
                if letter:
                    out.append(f'      <span class="tag" id="{w.get("name")}Tag"'
                               f' aria-hidden="true">{letter}</span>')
            out.append("    </section>")
        out.append("  </div>")
        panel = self.widgets["Panel1"]
        out.append(f'  <section{attributes(panel)} class="panel">')
        out += [f"    {self.control(w, True)}" for w in self.children(panel)
                if w.get("name") not in skip]
        out.append("  </section>")
        out.append("</main>")
        return "\n".join(out)

    def selector(self, name):
        return f"#{name}Box" if self.widgets[name].get("class") == "QCheckBox" else f"#{name}"

    def css(self):
        out = ["/* The main window's places and fonts, written from forms/Umain.ui. */"]
        widths = {}
        for container, width in self.containers():
            for child in container.findall("widget"):
                widths[child.get("name")] = width
        for name, widget in self.widgets.items():
            rules = []
            rect = geometry(widget)
            if rect and widget is not self.form and not name.endswith("Layout"):
                x, y, w, h = rect
                target = buddy(widget)
                if name in ("PageControl1", "Panel1"):
                    rules.append(f"width: {w}px; height: {h}px")
                elif (widget.get("class") == "QLabel" and target and name in widths
                      and geometry(self.widgets[target])[0] > x):
                    # A caption ends where the form ends it, before its field,
                    # and grows to the left (wrapping at the window's edge)
                    # where the page's font needs more room than the desktop's.
                    rules.append(f"right: {widths[name] - x - w}px; top: {y}px; "
                                 f"max-width: {x + w}px; min-height: {h}px; "
                                 f"white-space: pre-wrap; text-align: right")
                else:
                    rules.append(f"left: {x}px; top: {y}px; width: {w}px; height: {h}px")
            height = font_height(widget)
            if height:
                rules.append(f"font-size: {height}px")
            if rules:
                out.append(f"{self.selector(name)} {{ {'; '.join(rules)}; }}")
        out.append("/* Narrower than the form: one column (vimra.css). */")
        out.append("@media (max-width: 660px) {")
        placed = [self.selector(w.get("name")) for container, _ in self.containers()
                  for w in container.findall("widget") if geometry(w)]
        out.append("  #PageControl1, #Panel1 { width: auto; height: auto; }")
        out.append(f"  {', '.join(placed)} {{ position: static; width: auto; height: auto; "
                   "min-height: 0; max-width: none; white-space: normal; text-align: left; }")
        for container, _ in self.containers():
            places, letters, headings = self.narrow(container)
            for name, (row, column) in places.items():
                out.append(f"  {self.selector(name)} {{ grid-row: {row}; grid-column: {column}; }}")
                if name in letters:
                    out.append(f"  #{name}Tag {{ grid-row: {row}; grid-column: 2; }}")
            if headings:
                out.append(f"  {', '.join('#' + h for h in headings)} {{ display: none; }}")
        out.append("}")
        return "\n".join(out)


# ------------------------------------------------------------ the planning window

def grid_rows(layout):
    """A grid's widgets row by row, each row's in column order."""
    rows = {}
    for item in layout.findall("item"):
        widget = item.find("widget")
        if widget is not None:
            rows.setdefault(int(item.get("row")), []).append((int(item.get("column")), widget))
    return [[w for _, w in sorted(rows[r], key=lambda cell: cell[0])] for r in sorted(rows)]


def plan_control(widget):
    """A field, its caption, an answer or a note of the planning window."""
    kind, name = widget.get("class"), widget.get("name")
    if kind == "QLabel":
        text = prop(widget, "text")
        if name.startswith("Value"):
            return f"<output{attributes(widget)}></output>"
        if text is None:  # a note, shown when the form says
            return f'<p{attributes(widget, hidden="")} class="note"></p>'
        target = buddy(widget)
        if target:
            return f'<label{attributes(widget, **{"for": target})}>{plain(text)}</label>'
        return f"<span{attributes(widget)}>{plain(text)}</span>"
    if kind == "QLineEdit":
        return f'<input type="text"{attributes(widget)} autocomplete="off" spellcheck="false">'
    if kind == "QComboBox":
        return f"<select{attributes(widget)}></select>"
    raise SystemExit(f"{name}: no page element for a {kind}")


# Saving and copying keep the screen's colours rather than white: on the
# desktop a choice of the picture's context menu, in the page a box beside
# the buttons.
SCREEN_COLOURS = ('<label><input type="checkbox" id="ScreenColoursBox">'
                  " Gem og kopiér i skærmens farver</label>")


def plan_html(root):
    """The planning window: the fields and answers beside the pictures, a
    tab and its panel per picture, the shown picture's buttons below."""
    form = root.find("widget")
    widgets = {w.get("name"): w for w in form.iter("widget")}
    out = [f'<details id="{form.get("name")}" class="window planning">',
           f'  <summary class="caption">{html.escape(prop(form, "windowTitle"))}</summary>',
           '  <div class="plan">', '    <div class="plan-fields">']
    for name in ("InputsBox", "AnswersBox"):
        box = widgets[name]
        out.append(f'      <fieldset id="{name}"><legend>{html.escape(prop(box, "title"))}</legend>')
        out.append('        <div class="plan-grid">')
        out += [f"          {plan_control(w)}" for row in grid_rows(box.find("layout")) for w in row]
        out.append("        </div>")
        out.append("      </fieldset>")
    problems = widgets["ProblemsLabel"]
    out.append(f'      <p{attributes(problems, hidden="", role="alert")} class="problems"></p>')
    out.append("    </div>")
    out.append('    <div class="plan-pictures">')
    tabs = widgets["PictureTabs"]
    pages = tabs.findall("widget")
    out.append(f'      <div role="tablist" id="{tabs.get("name")}" class="plan-tabs">')
    for index, page in enumerate(pages):
        name = page.get("name")
        title = plain(page.find("attribute[@name='title']/string").text)
        out.append(f'        <button type="button" role="tab" id="{name}Tab" aria-controls="{name}"'
                   f' aria-selected="{"true" if index == 0 else "false"}">{title}</button>')
    out.append("      </div>")
    for index, page in enumerate(pages):
        name = page.get("name")
        hidden = "" if index == 0 else " hidden"
        out.append(f'      <div id="{name}" role="tabpanel" aria-labelledby="{name}Tab"{hidden}>')
        for widget in page.find("layout").iter("widget"):
            if widget.get("class") == "QPushButton":
                out.append(f'        <button type="button"{attributes(widget, hidden="")}>'
                           f'{plain(prop(widget, "text"))}</button>')
            else:
                out.append(f'        <figure{attributes(widget, role="img")} class="picture">'
                           "</figure>")
        out.append("      </div>")
    out.append('      <p class="buttons">')
    for item in form.iter("layout"):
        if item.get("name") != "PictureButtons":
            continue
        for widget in item.iter("widget"):
            out.append(f'        <button type="button"{attributes(widget, disabled="")}>'
                       f'{plain(prop(widget, "text"))}</button>')
    out.append(f"        {SCREEN_COLOURS}")
    out.append("      </p>")
    out += ["    </div>", "  </div>", "</details>"]
    return "\n".join(out)


# ------------------------------------------------------------ the meta-analysis

# The page's own part of the meta-analysis: a page cannot read the clipboard
# unasked, so pasted rows go into a field first.
META_PASTE = ('  <textarea id="IndsaetText" spellcheck="false" aria-label="Rækker at sætte ind"'
              ' placeholder="Sæt rækker fra et regneark eller værdilinjer fra Detaljer ind her">'
              '</textarea>')


def plain(text):
    """A caption without its access letter's "&": in the page the window
    shares its keys with the main window."""
    return html.escape((text or "").replace("&", "", 1))


def meta_control(widget):
    """One control of the meta-analysis window, by its class."""
    kind, name = widget.get("class"), widget.get("name")
    if kind == "QPushButton":
        return f'<button type="button"{attributes(widget)}>{plain(prop(widget, "text"))}</button>'
    if kind == "QComboBox":
        items = "".join(f"<option>{html.escape(item.find('property/string').text)}</option>"
                        for item in widget.findall("item"))
        return f"<select{attributes(widget)}>{items}</select>"
    if kind == "QCheckBox":
        return (f'<label><input type="checkbox"{attributes(widget)}> '
                f'<span id="{name}Caption">{plain(prop(widget, "text"))}</span></label>')
    if kind == "QLineEdit":
        return (f'<input type="text"{attributes(widget)} value="{html.escape(prop(widget, "text") or "")}"'
                ' inputmode="decimal" autocomplete="off" spellcheck="false">')
    if kind == "QLabel":
        target = widget.find("property[@name='buddy']/cstring")
        if target is not None:
            return (f'<label{attributes(widget)} for="{target.text}">'
                    f'{plain(prop(widget, "text"))}</label>')
        if name == "StatusLabel":
            return f'<p{attributes(widget)} role="status"></p>'
        return f"<pre{attributes(widget)}>{html.escape(prop(widget, 'text') or '')}</pre>"
    if kind == "QTableView":
        return (f'<div class="tablebox"><table{attributes(widget)} tabindex="0">'
                "<thead></thead><tbody></tbody></table></div>")
    if kind == "forms::SvgPicture":
        return f'<figure{attributes(widget)} class="picture"></figure>'
    if kind == "QScrollArea":
        inner = widget.find("widget")
        if inner is None:
            # The plot itself is the desktop's picture widget, made in its code.
            return f'<div{attributes(widget)}><div id="Plot"></div></div>'
        if inner.get("class") == "QLabel":  # a text table, which scrolls
            return f'<div{attributes(widget)} class="tablebox">{meta_control(inner)}</div>'
        return f'<div{attributes(widget)} class="forest"><div{attributes(inner)}></div></div>'
    if kind == "QTabWidget":
        return meta_tabs(widget)
    return ""


def meta_layout(layout):
    """A tab page's layout: a row of small controls a menu, a row of larger
    parts side by side (on a wide screen), a column one under the other."""
    parts = []
    for item in layout.findall("item"):
        inner = item.find("layout")
        widget = item.find("widget")
        if inner is not None:
            parts.append(meta_layout(inner))
        elif widget is not None:
            parts.append(meta_control(widget))
    kinds = {w.get("class") for w in layout.findall("item/widget")}
    small = {"QPushButton", "QComboBox", "QCheckBox", "QLineEdit"}
    if layout.findall("item/widget") and all(
            k in small or k == "QLabel" for k in kinds) and kinds & small:
        return f'<div class="menu">{" ".join(parts)}</div>'
    css = "parts" if layout.get("class") == "QHBoxLayout" else "column"
    return f'<div class="{css}">{"".join(parts)}</div>'


def meta_tabs(tabs):
    """A tab widget: its tab list and a panel per page, the first shown."""
    pages = tabs.findall("widget")
    out = [f'<div{attributes(tabs)} class="metatabs">',
           f'<div role="tablist" aria-label="{html.escape(prop(tabs, "accessibleName") or "")}">']
    for index, page in enumerate(pages):
        name = page.get("name")
        title = plain(page.find("attribute[@name='title']/string").text)
        out.append(f'<button type="button" role="tab" id="{name}Tab" aria-controls="{name}"'
                   f' aria-selected="{"true" if index == 0 else "false"}">{title}</button>')
    out.append("</div>")
    for index, page in enumerate(pages):
        name = page.get("name")
        hidden = "" if index == 0 else " hidden"
        out.append(f'<div id="{name}" role="tabpanel" aria-labelledby="{name}Tab"{hidden}>')
        layout = page.find("layout")
        if page.get("name") == "ResultatSide":
            # The result as before: its lines, the plot, a paragraph of buttons.
            for item in layout.findall("item"):
                inner = item.find("layout")
                if inner is not None:
                    controls = [meta_control(w) for w in inner.findall("item/widget")]
                    out.append(f'<p class="buttons">{" ".join(controls)}</p>')
                elif item.find("widget") is not None:
                    out.append(meta_control(item.find("widget")))
        else:
            out.append(meta_layout(layout))
        out.append("</div>")
    out.append("</div>")
    return "\n".join(out)


def meta_html(form):
    """The window's layout walked in order: its rows of buttons a toolbar or
    a paragraph of buttons, its other controls one after the other, the
    result's tabs each a panel."""
    title = html.escape(prop(form, "windowTitle"))
    out = [f'<section id="{form.get("name")}" class="window meta" aria-label="{title}">',
           f'  <h2 class="caption">{title}</h2>']

    def walk(layout):
        for item in layout.findall("item"):
            inner = item.find("layout")
            if inner is not None:
                controls = [meta_control(w) for w in inner.findall("item/widget")]
                css = {"TableButtons": f'class="menu" role="toolbar" aria-label="{title}"',
                       "PlotButtons": 'class="buttons"'}.get(inner.get("name"), 'class="menu"')
                tag = "p" if inner.get("name") == "PlotButtons" else "div"
                out.append(f"  <{tag} {css}>{' '.join(controls)}</{tag}>")
                if inner.get("name") == "TableButtons":
                    out.append(META_PASTE)
                continue
            widget = item.find("widget")
            if widget is None:
                continue
            if widget.get("class") in ("QSplitter", "QWidget"):
                for child in widget.findall("widget"):
                    if child.find("layout") is not None:
                        walk(child.find("layout"))
                    else:
                        out.append(f"  {meta_control(child)}")
                continue
            out.append(f"  {meta_control(widget)}")

    walk(form.find("layout"))
    out.append("</section>")
    return "\n".join(out)


# ------------------------------------------------------------ "Tilføj studie"

def typing_html(form):
    """The dialog: the grid's rows of caption and field, the converted
    figures (announced as they change), the buttons."""
    title = html.escape(prop(form, "windowTitle"))
    out = [f'<dialog id="{form.get("name")}" class="window typing" aria-label="{title}">',
           f'  <h2 class="caption">{title}</h2>',
           '  <div class="fields">']
    grid = form.find(".//layout[@name='FeltGitter']")
    cells = sorted(grid.findall("item"), key=lambda i: (int(i.get("row")), int(i.get("column"))))
    for item in cells:
        control = meta_control(item.find("widget"))
        if not item.find("widget").get("name").startswith("Felt"):  # a label's text
            control = control.replace(' inputmode="decimal"', "")
        out.append(f"    {control}")
    out.append("  </div>")
    result = form.find(".//widget[@name='OmregningLabel']")
    out.append(f'  <p{attributes(result)} aria-live="polite"></p>')
    buttons = [meta_control(w) for w in form.findall(".//layout[@name='Knapper']/item/widget")]
    out.append(f'  <p class="buttons">{" ".join(buttons)}</p>')
    out.append("</dialog>")
    return "\n".join(out)


def main():
    args = [a for a in sys.argv[1:] if a != "--css"]
    if len(args) != 1:
        sys.exit(__doc__)
    root = ElementTree.parse(args[0]).getroot()
    if root.find("class").text == "TVimra":
        form = MainForm(root)
        print(form.css() if "--css" in sys.argv else form.html())
        return
    if root.find("class").text == "TPlanlaeg":
        print(plan_html(root))
        return
    if root.find("class").text == "TTilfoej":
        print(typing_html(root.find("widget")))
        return
    if root.find("class").text == "TMetaanalyse":
        print(meta_html(root.find("widget")))
        return
    form = root.find("widget")
    out = [f'<details id="{form.get("name")}" class="window details">',
           f'  <summary class="caption">{html.escape(prop(form, "windowTitle"))}</summary>']
    for item in form.find("layout").findall("item"):
        out.extend(item_html(item))
    out.append("</details>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
