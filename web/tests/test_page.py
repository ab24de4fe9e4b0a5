#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Browser tests of the page in Debian's headless Chromium, driven through
chromedriver with Debian's python3-selenium.

    test_page.py SITE [unittest options]

SITE is the folder of the built page (build-web/web/site). The page is served
from 127.0.0.1 by web/serve.py for the duration of the tests.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
from xml.etree import ElementTree

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
import serve  # noqa: E402 - found through the path above
import form_html  # noqa: E402 - the page's details section is written by it
sys.path.insert(0, str(ROOT / "web" / "tests"))
from browser import start_browser, stop_browser  # noqa: E402 - found through the path above
from ui_form import designed_form  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.select import Select  # noqa: E402

SITE = None  # set from the command line


def replay_trace(window, seed, count):
    """The form model's replay of a window, from the test program
    vimra_replay of the same build (VIMRA_REPLAY, run by VIMRA_NODE)."""
    output = subprocess.run(
        [os.environ.get("VIMRA_NODE", "node"), "--no-experimental-fetch",
         os.environ["VIMRA_REPLAY"], window, str(seed), str(count)], check=True, capture_output=True, text=True).stdout
    return json.loads(output)


# A broken control, as an adapter that drops one call would leave it: the
# element's property (arguments: its id and the property) keeps the value it
# has now, whatever the page sets.
PINNED = """
const [id, property] = arguments;
const element = document.getElementById(id);
const kept = element[property];
Object.defineProperty(element, property, {get() { return kept; }, set(value) {}});
"""


OUTPUTS = ["Edit7", "Edit8", "Edit9", "Edit10", "Edit15"]


class Page:
    """The page in one browser, found by the controls' designer names."""

    def __init__(self, driver, address):
        self.driver = driver
        self.address = address

    def open(self):
        self.driver.get_log("performance")  # what came before is not the page's
        self.driver.get(self.address)
        self.wait(lambda: self.driver.execute_script("return document.documentElement.dataset.ready"),
                  "the calculator to load")

    def wait(self, condition, what, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = condition()
            if result:
                return result
            time.sleep(0.02)
        raise AssertionError(f"waited {timeout} s for {what}")

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def type(self, **texts):
        for id_, text in texts.items():
            field = self.element(id_)
            field.clear()
            field.send_keys(text)

    def click(self, id_):
        self.element(id_).click()

    def choose(self, group, item):
        self.driver.find_element(By.CSS_SELECTOR, f"#{group} input[value='{item}']").click()

    def tab(self, caption):
        self.driver.find_element(By.XPATH, f"//*[@role='tab'][text()='{caption}']").click()

    def value(self, id_):
        return self.driver.execute_script("return document.getElementById(arguments[0]).value", id_)

    def text(self, id_):
        return self.driver.execute_script(
            "return document.getElementById(arguments[0]).textContent", id_)

    def shown(self, id_):
        return self.element(id_).is_displayed()

    def message(self):
        """The open message box's caption and text, or None."""
        return self.driver.execute_script(
            "const box = document.getElementById('MessageBox');"
            "return box.open ? [box.querySelector('#MessageCaption').textContent,"
            "                   box.querySelector('#MessageText').textContent] : null")

    def answer(self, button="MessageOk"):
        """Answers the open box; waits until it has closed or shows the next message."""
        state = "const box = document.getElementById('MessageBox');" \
                "return [box.open, box.dataset.count]"
        before = self.driver.execute_script(state)[1]
        self.click(button)
        self.wait(lambda: (lambda open_, count: not open_ or count != before)(
            *self.driver.execute_script(state)), "the box to close")

    def messages(self):
        """Every box the last action opened, in order, each answered with OK."""
        seen = []
        while True:
            time.sleep(0.05)
            box = self.message()
            if not box:
                return seen
            seen.append(tuple(box))
            self.answer()

    def requests(self):
        """The addresses of every request the page has made so far."""
        urls = []
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] == "Network.requestWillBeSent":
                urls.append(event["params"]["request"]["url"])
        return urls


class BrowserTest(unittest.TestCase):
    language = "en-US"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve.start(SITE)
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix="vimra-downloads-"))
        cls.driver = start_browser(cls.language, cls.downloads)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.server.shutdown()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        for old in self.downloads.iterdir():
            old.unlink()
        self.page = Page(self.driver, self.address)
        self.page.open()

    def outputs(self):
        return {id_: self.page.value(id_) for id_ in OUTPUTS if self.page.value(id_)}


class Computation(BrowserTest):
    def test_outputs_to_the_character(self):
        # The same rows as the core's table tests.
        cases = [
            ("same size, Student", None, [],
             {"Edit1": "10", "Edit2": "8", "Edit3": "2", "Edit4": "2"},
             {"Edit7": "     2.000", "Edit8": "     1.000", "Edit10": " 0.44721",
              "Edit15": "0.42265"}),
            ("sizes 10 and 15, Student", None, ["CheckBox1"],
             {"Edit1": "10", "Edit2": "8", "Edit3": "2", "Edit4": "3", "Edit5": "10",
              "Edit6": "15"},
             {"Edit7": "     2.654", "Edit8": "     0.754", "Edit10": " 0.35921",
              "Edit15": "0.07782", "Edit9": "0.41318"}),
            ("one group, ten observations, Gauss", None,
             ["RadioGroup2:1", "CheckBox1", "RadioGroup1:1"],
             {"Edit1": "1", "Edit3": "2", "Edit5": "10"},
             {"Edit7": "     2.000", "Edit8": "     0.500", "Edit9": "0.35261",
              "Edit10": " 0.24254", "Edit15": "0.11385"}),
            ("one group, standard error, Student", None, ["Button1", "Button1", "RadioGroup2:1"],
             {"Edit1": "1", "Edit3": "0.5", "Edit5": "16"},
             {"Edit7": "     2.000", "Edit8": "     0.500", "Edit9": "0.44920",
              "Edit10": " 0.45883", "Edit15": "0.06395"}),
            ("t value, same size, 30 degrees of freedom", "t-value", [],
             {"Edit11": "2.5", "Edit12": "30"},
             {"Edit8": "     0.884", "Edit10": " 0.41523", "Edit9": "0.67483",
              "Edit15": "0.01812"}),
            ("t value, sizes 10 and 22", "t-value", ["CheckBox2"],
             {"Edit11": "2.5", "Edit13": "10", "Edit14": "22"},
             {"Edit8": "     0.953", "Edit10": " 0.41523", "Edit9": "0.67483",
              "Edit15": "0.01812"}),
        ]
        for name, tab, clicks, inputs, expected in cases:
            with self.subTest(name):
                self.page.open()
                if tab:
                    self.page.tab(tab)
                for id_ in clicks:
                    if ":" in id_:
                        self.page.choose(*id_.split(":"))
                    else:
                        self.page.click(id_)
                self.page.type(**inputs)
                self.page.click("Button3")
                self.assertEqual(self.page.messages(), [])
                self.assertEqual(self.outputs(), expected)

    def test_failed_computation_shows_the_desktop_messages_in_the_page(self):
        # Not a number: the conversion's message with the error box's final point.
        self.page.type(Edit1="x", Edit2="8", Edit3="2", Edit4="2")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "'x' is not a valid floating point value.")])
        self.assertEqual(self.outputs(), {})
        # The calculator's own refusals; a failure empties the earlier outputs.
        self.page.type(Edit1="10")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(), [])
        self.assertEqual(self.page.value("Edit8"), "     1.000")
        self.page.choose("RadioGroup2", 1)
        self.page.click("CheckBox1")
        self.page.type(Edit1="1", Edit3="-4", Edit5="10")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "Spredningen kan ikke være negativ.")])
        self.page.type(Edit3="4", Edit5="0")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "Antal observationer skal være mindst 1.")])
        self.assertEqual(self.outputs(), {})
        # A NUL in the quoted text is shown as a mark, as on the desktop.
        self.driver.execute_script("document.getElementById('Edit5').value = '1\\u00002'")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "'1\u24002' is not a valid integer value.")])
        # After a failure "&Gem" warns and logs nothing.
        self.page.click("Button4")
        self.assertEqual(self.page.messages(), [
            ("Vimra2", "Den seneste beregning mislykkedes, så der er intet resultat at gemme.")])
        self.assertFalse(self.page.shown("Resultat"))
        self.assertEqual(self.page.value("RichEdit1"), "")

    def test_gem_appends_numbered_lines_and_shows_the_log(self):
        self.assertFalse(self.page.shown("Resultat"))
        self.page.click("CheckBox1")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="3", Edit5="10", Edit6="15")
        self.page.click("Button3")
        self.page.click("Button4")
        self.assertTrue(self.page.shown("Resultat"))
        # The header, the one-blank line and line 1; only the log's own test
        # pins the columns.
        lines = self.page.value("RichEdit1").split("\n")
        self.assertEqual(len(lines), 4)
        self.assertTrue(lines[0].lstrip().startswith("Nr"), lines)
        self.assertEqual(lines[1:2] + lines[3:], [" ", ""])
        self.assertTrue(lines[2].startswith("  1  10.000"), lines)
        # Closed and logged again: the same log, one more line, no second header.
        self.page.click("Luk1")
        self.assertFalse(self.page.shown("Resultat"))
        # The line is the computation's own, whatever the box says since.
        self.page.click("CheckBox1")
        self.page.click("Button4")
        self.assertTrue(self.page.shown("Resultat"))
        log = self.page.value("RichEdit1")
        self.assertEqual(log.split("\n")[:3], lines[:3])
        second = log.split("\n")[3]
        self.assertTrue(second.startswith("  2  10.000"), log)
        self.assertEqual(log, "\n".join(lines[:3] + [second, ""]))
        # A last line typed without a final break: the next line starts on its own.
        self.page.element("RichEdit1").send_keys("noter")
        self.page.click("Button4")
        self.assertEqual(self.page.value("RichEdit1"), f"{log}noter\n  3{second[3:]}")

    def test_gem_logs_the_last_computation_of_either_tab(self):
        # t(38) = 2.41 from sizes 20 and 20, after a computation on "Basis data"
        # and before one: each line is that computation's own.
        t_line = "                                     20   20               0.762   0.02090"
        self.page.click("CheckBox1")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="3", Edit5="10", Edit6="15")
        self.page.click("Button3")
        self.page.tab("t-value")
        self.page.click("CheckBox2")
        self.page.type(Edit11="2.41", Edit13="20", Edit14="20")
        self.page.click("Button3")
        self.page.click("Button4")
        self.page.tab("Basis data")
        self.page.click("Button3")
        self.page.click("Button4")
        # The header and its blank line as logged first; only the log's own
        # test pins the columns.
        lines = self.page.value("RichEdit1").split("\n")
        self.assertEqual(len(lines), 5, lines)
        self.assertTrue(lines[0].lstrip().startswith("Nr"), lines)
        self.assertEqual(lines[1:2] + lines[4:], [" ", ""])
        self.assertEqual(lines[2], f"  1{t_line}")
        self.assertTrue(lines[3].startswith("  2  10.000   8.000"), lines)

    def test_focus_goes_to_the_field_of_the_error(self):
        focus = ("const e = document.activeElement;"
                 "return [e.id, e.value.substring(e.selectionStart, e.selectionEnd)]")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="to")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "'to' is not a valid floating point value.")])
        self.assertEqual(self.driver.execute_script(focus), ["Edit4", "to"])
        self.page.tab("t-value")
        self.page.type(Edit11="2", Edit12="0")
        self.page.click("Button3")
        self.assertEqual(len(self.page.messages()), 1)
        self.assertEqual(self.driver.execute_script(focus), ["Edit12", "0"])
        # An error of no one field leaves the focus on the button.
        self.page.type(Edit11="1e200", Edit12="30")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(), [("Vimra2", "Floating point overflow.")])
        self.assertEqual(self.driver.execute_script(focus)[0], "Button3")

    def test_keyboard_routes(self):
        # Enter in a field computes; Alt+S changes the kind of dispersion.
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="2")
        self.page.element("Edit4").send_keys(Keys.ENTER)
        self.assertEqual(self.page.value("Edit8"), "     1.000")
        ActionChains(self.driver).key_down(Keys.ALT).send_keys("s").key_up(Keys.ALT).perform()
        self.assertEqual(self.page.text("Button1"), "Varians     v")
        self.assertEqual(self.page.element("Edit3").accessible_name, "Varians gruppe A")
        # Escape closes the explanation.
        self.page.click("Button2")
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertFalse(self.page.shown("Forklar"))

    def test_tab_order_is_the_designed_one(self):
        # "Antal grupper" stands on top but comes after the fields; Button1 is skipped.
        self.page.click("CheckBox1")
        self.page.element("Edit1").click()
        visited = []
        for _ in range(9):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            visited.append(self.driver.execute_script(
                "const e = document.activeElement; return e.name || e.id"))
        # The form's own tab order: the panel's buttons before its outputs.
        self.assertEqual(visited, ["Edit2", "Edit3", "Edit4", "CheckBox1", "Edit5", "Edit6",
                                   "RadioGroup1", "RadioGroup2", "Button2"])

    def test_forklar_shows_the_explanation(self):
        self.page.click("Button2")
        self.assertTrue(self.page.shown("Forklar"))
        # The desktop window's text, from its form.
        form = ElementTree.parse(ROOT / "forms" / "Uforklar.ui")
        desktop = form.find(".//property[@name='plainText']/string").text
        self.assertEqual(self.page.text("ForklarText"), desktop)
        self.assertTrue(desktop.startswith("Programmet kan behandle to tilfælde:\n"))


class Visibility(BrowserTest):
    # The adapter's smoke test: the form's rules reach the page's elements
    # (the rules are core::MainForm's, tested in test_mainform; the replay
    # below holds the page to them step by step).
    def test_power_follows_the_box_changed_last_across_tabs(self):
        self.page.click("CheckBox1")
        self.page.tab("t-value")
        self.assertTrue(self.page.shown("Edit9"))
        self.assertFalse(self.page.shown("Edit7"))
        self.page.tab("Basis data")
        self.assertTrue(self.page.shown("Edit7"))


# One step of the form model's replay in the page: the action as the user
# takes it, every box it raises answered with OK, then every control's state.
REPLAY_STEP = """
const [action, names, done] = arguments;
const $ = (id) => document.getElementById(id);
const tick = () => new Promise((resolve) => setTimeout(resolve, 2));
(async () => {
  const logBefore = $("RichEdit1").value;
  const target = $(action.control);
  if (action.kind === "type") target.value = action.text;
  else if (action.kind === "click" || action.kind === "toggle") target.click();
  else if (action.kind === "select") $(`${action.control}Item${action.value}`).click();
  else $(`TabSheet${action.value + 1}Tab`).click();
  const boxes = [];
  for (let quiet = 0, i = 0; quiet < 8 && i < 400; ++i) {
    await tick();
    const box = $("MessageBox");
    if (box.open) {
      quiet = 0;
      boxes.push(`${$("MessageCaption").textContent}: ${$("MessageText").textContent}`);
      $("MessageOk").click();
    } else {
      ++quiet;
    }
  }
  const state = {};
  for (const name of names) {
    const e = $(name);
    if (!e) continue;
    const s = {visible: !e.hidden, enabled: !e.disabled,
               accessibleName: e.getAttribute("aria-label") || "",
               toolTip: e.getAttribute("title") || ""};
    if (e.matches("input[type=text]")) s.text = e.value;
    else if (e.matches("input[type=checkbox]")) {
      s.checked = e.checked;
      s.caption = $(`${name}Caption`).textContent;
    } else if (e.matches("fieldset")) {
      s.caption = e.querySelector("legend").textContent;
      s.current = [...e.querySelectorAll("input[type=radio]")].findIndex((r) => r.checked);
    } else if (e.matches("button, span, label")) s.caption = e.textContent;
    state[name] = s;
  }
  const log = $("RichEdit1").value.slice(logBefore.length).split("\\n").filter((l) => l !== "");
  done({boxes, state, log});
})();
"""


class Replay(BrowserTest):
    def first_difference(self, trace):
        """Replays the trace in the page; the first step where a control, a box
        or the log parts from it (where the trace says nothing of a property,
        from Umain.ui's design), or None."""
        designed = designed_form(ROOT / "forms" / "Umain.ui")
        names = list(trace[0]["controls"])
        self.driver.set_script_timeout(30)
        for index, step in enumerate(trace):
            action = step["action"]
            seen = self.driver.execute_async_script(REPLAY_STEP, action, names)
            where = f"step {index}: {action}"
            boxes = [f"{m['caption']}: {m['text']}" for m in step["messages"]]
            if seen["boxes"] != boxes:
                return f"{where}: boxes {seen['boxes']}, not {boxes}"
            if seen["log"] != step["log"]:
                return f"{where}: log {seen['log']}, not {step['log']}"
            for name, state in seen["state"].items():
                told = step["controls"][name]
                for key, design in designed[name].items():
                    expected = told.get(key, design)
                    if state.get(key) != expected:
                        return f"{where}: {name}.{key} is {state.get(key)!r}, not {expected!r}"
        return None

    def test_the_page_follows_the_form_model(self):
        # The trace of the same core, compiled to WebAssembly and run under
        # Node.js: the desktop's window test replays it natively.
        trace = replay_trace("main", 17, 200)
        self.assertGreaterEqual(len(trace), 200)
        self.assertIsNone(self.first_difference(trace))

    def test_a_broken_control_is_caught(self):
        # The replay is no stronger than its comparison: a page whose power
        # field never shows again must part from the trace.
        self.driver.execute_script(
            "Object.defineProperty(document.getElementById('Edit9'), 'hidden',"
            " {get() { return true; }, set(value) {}});")
        difference = self.first_difference(replay_trace("main", 17, 200))
        self.assertIsNotNone(difference)
        self.assertIn("Edit9.visible", difference)

    def test_accessible_names_are_the_desktops(self):
        # What Qt tells a screen reader: the accessible name of the form, or
        # the text of the label whose buddy the control is; Edit3 and Edit4
        # are named by the kind of dispersion.
        form = ElementTree.parse(ROOT / "forms" / "Umain.ui")
        widgets = {w.get("name"): w for w in form.iter("widget")}
        buddies = {w.find("property[@name='buddy']/cstring").text: w
                   for w in widgets.values()
                   if w.find("property[@name='buddy']/cstring") is not None}
        named = {"Edit3": "Standardafvigelse gruppe A", "Edit4": "Standardafvigelse gruppe B"}
        for name, widget in widgets.items():
            if widget.get("class") != "QLineEdit" and name != "Panel1":
                continue
            given = widget.find("property[@name='accessibleName']/string")
            if name in named:
                expected = named[name]
            elif given is not None:
                expected = given.text
            else:
                expected = buddies[name].find("property[@name='text']/string").text.strip()
            # Hidden controls have no computed name, so it is read from the markup.
            shown = self.driver.execute_script(
                "const e = document.getElementById(arguments[0]);"
                "const label = document.querySelector(`label[for=${arguments[0]}]`);"
                "return e.getAttribute('aria-label') || (label ? label.textContent.trim() : '')",
                name)
            with self.subTest(name):
                self.assertEqual(shown, expected)


# One step of the details' replay in the page: the action as the user takes
# it (a computation set up on the main window as the step says), every box
# it raises answered with OK, then each control's state, the text copied
# (the page's clipboard is replaced by a recorder) and the study added.
DETAILS_STEP = """
const [action, controls, done] = arguments;
const $ = (id) => document.getElementById(id);
const tick = () => new Promise((resolve) => setTimeout(resolve, 2));
(async () => {
  if (!window.vimraCopies) {
    window.vimraCopies = [];
    Object.defineProperty(navigator.clipboard, "writeText",
                          {value: async (text) => { window.vimraCopies.push(text); }});
  }
  window.vimraCopies.length = 0;
  const rows = $("Tabel").tBodies[0].rows;
  const before = rows.length;
  if (action.kind === "open") {
    $("Detaljer").open = true;
  } else if (action.kind === "compute") {
    $(`TabSheet${action.tab + 1}Tab`).click();
    for (const [group, item] of Object.entries(action.items)) {
      if (!$(`${group}Item${item}`).checked) $(`${group}Item${item}`).click();
    }
    for (const [box, checked] of Object.entries(action.checked)) {
      if ($(box).checked !== checked) $(box).click();
    }
    for (const [field, text] of Object.entries(action.texts)) $(field).value = text;
    $("Button3").click();
  } else if (action.kind === "type") {
    $(action.control).value = action.text;
    $(action.control).dispatchEvent(new Event("input"));
  } else {
    $(action.control).click();
  }
  const boxes = [];
  for (let quiet = 0, i = 0; quiet < 8 && i < 400; ++i) {
    await tick();
    const box = $("MessageBox");
    if (box.open) {
      quiet = 0;
      boxes.push(`${$("MessageCaption").textContent}: ${$("MessageText").textContent}`);
      $("MessageOk").click();
    } else {
      ++quiet;
    }
  }
  const state = {};
  for (const [name, kind] of Object.entries(controls)) {
    const e = $(name);
    if (!e) continue;
    const s = {visible: !e.hidden, enabled: !e.disabled, toolTip: e.getAttribute("title") || "",
               accessibleName: e.getAttribute("aria-label") || ""};
    if (kind === "QRadioButton") {
      s.caption = e.parentElement.textContent.trim();
      s.checked = e.checked;
    } else if (kind === "QGroupBox") {
      s.caption = e.querySelector("legend").textContent;
    } else if (kind === "QLabel" || kind === "QPushButton") {
      s.caption = e.textContent;
    } else if (kind === "QLineEdit") {
      s.text = e.value;
    }
    state[name] = s;
  }
  const added = rows.length > before ? rows[rows.length - 1].cells[0].textContent : null;
  done({boxes, state, copied: window.vimraCopies.length ? window.vimraCopies.join("|") : null,
        added});
})();
"""


def designed_details():
    """The page's details controls as forms/Udetaljer.ui designs them: each
    one's kind and its properties as the replay names them. The page shows a
    caption's access letter underlined, without the "&"."""
    form = ElementTree.parse(ROOT / "forms" / "Udetaljer.ui").getroot().find("widget")
    desktop = {w.get("name") for part in form.iter("widget")
               if part.get("name") in form_html.DESKTOP_ONLY for w in part.iter("widget")}
    controls = {}
    for widget in form.iter("widget"):
        name, kind = widget.get("name"), widget.get("class")
        if widget is form or name in desktop:
            continue
        flag = lambda key: widget.find(f"property[@name='{key}']/bool")  # noqa: E731
        state = {"visible": flag("visible") is None or flag("visible").text == "true",
                 "enabled": flag("enabled") is None or flag("enabled").text == "true",
                 "toolTip": form_html.prop(widget, "toolTip") or "",
                 "accessibleName": form_html.prop(widget, "accessibleName") or ""}
        if kind in ("QLabel", "QPushButton", "QRadioButton"):
            state["caption"] = (form_html.prop(widget, "text") or "").replace("&", "")
        elif kind == "QGroupBox":
            state["caption"] = form_html.prop(widget, "title") or ""
        if kind == "QRadioButton":
            state["checked"] = form_html.checked(widget)
        if kind == "QLineEdit":
            state["text"] = form_html.prop(widget, "text") or ""
        controls[name] = (kind, state)
    return controls


class DetailsReplay(BrowserTest):
    def first_difference(self, trace):
        """Replays the details' trace in the page; the first step where a
        control, a box, a copy or an added study parts from it (where the trace
        says nothing of a property, from Udetaljer.ui's design), or None."""
        designed = designed_details()
        self.assertIn("ValueD", designed)
        kinds = {name: kind for name, (kind, _) in designed.items()}
        self.driver.set_script_timeout(30)
        for index, step in enumerate(trace):
            action = step["action"]
            seen = self.driver.execute_async_script(DETAILS_STEP, action, kinds)
            where = f"step {index}: {action['kind']} {action['control']}"
            boxes = [f"{m['caption']}: {m['text']}" for m in step["messages"]]
            # The main window's own boxes are not the form's.
            if action["kind"] != "compute" and seen["boxes"] != boxes:
                return f"{where}: boxes {seen['boxes']}, not {boxes}"
            for key in ("copied", "added"):
                if seen[key] != step[key]:
                    return f"{where}: {key} {seen[key]!r}, not {step[key]!r}"
            if set(seen["state"]) != set(designed):
                return f"{where}: controls {sorted(set(seen['state']) ^ set(designed))}"
            for name, state in seen["state"].items():
                told = step["controls"].get(name, {})
                for key, value in state.items():
                    expected = told.get(key, designed[name][1][key])
                    # The page underlines a button's access letter; the
                    # form's caption marks it with "&".
                    if key == "caption" and kinds[name] == "QPushButton":
                        expected = expected.replace("&", "", 1)
                    if value != expected:
                        return f"{where}: {name}.{key} is {value!r}, not {expected!r}"
        return None

    def test_the_details_follow_their_form_model(self):
        # The page's trace (no overlap) from the core under Node.js; the
        # desktop's window test replays the same actions natively.
        trace = replay_trace("details", 17, 150)
        self.assertGreaterEqual(len(trace), 150)
        self.assertIsNone(self.first_difference(trace))

    def test_a_broken_control_is_caught(self):
        # The replay is no stronger than its comparison: a page whose line
        # that there is nothing yet keeps its first state must part from the trace.
        self.driver.execute_script(PINNED, "NothingLabel", "hidden")
        difference = self.first_difference(replay_trace("details", 17, 150))
        self.assertIsNotNone(difference)
        self.assertIn("NothingLabel.visible", difference)


class SavedLog(BrowserTest):
    def saved(self):
        path = self.downloads / "Resultat.txt"
        self.page.wait(lambda: path.exists() and not list(self.downloads.glob("*.crdownload")),
                       "the download")
        time.sleep(0.1)
        return path.read_bytes()

    def log_one_line(self):
        self.page.click("CheckBox1")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="3", Edit5="10", Edit6="15")
        self.page.click("Button3")
        self.page.click("Button4")

    def test_windows_1252_with_cr_lf(self):
        self.log_one_line()
        self.page.element("RichEdit1").send_keys("Målt på æbler: 5 € ")
        self.page.click("Gemlog")
        self.assertEqual(self.page.messages(), [])
        expected = self.page.value("RichEdit1").replace("\n", "\r\n").encode("cp1252")
        self.assertTrue(expected.endswith("Målt på æbler: 5 € ".encode("cp1252")))
        self.assertEqual(self.saved(), expected)

    def test_characters_windows_1252_lacks_are_asked_about(self):
        self.log_one_line()
        self.page.element("RichEdit1").send_keys("Δ = 0,5 ≈ ½\n")
        self.page.click("Gemlog")
        caption, question = self.page.wait(self.page.message, "the question")
        self.assertEqual(caption, "Vimra2")
        self.assertEqual(question, "Loggen indeholder tegn, som filen ikke kan rumme (den gemmes "
                                   "i tegnsættet Windows-1252): Δ (U+0394), ≈ (U+2248).\n\n"
                                   "Gemmer du alligevel, bliver de til \"?\" i filen.")
        self.assertNotIn("½", question)  # Windows-1252 has it
        self.page.answer("MessageOk")  # Annuller
        time.sleep(0.5)
        self.assertEqual(list(self.downloads.iterdir()), [])
        self.page.click("Gemlog")
        self.page.wait(self.page.message, "the question")
        self.page.answer("MessageYes")
        self.assertTrue(self.saved().endswith("? = 0,5 ? ½\r\n".encode("cp1252")))


class OnlyTheServingHost(BrowserTest):
    def test_the_page_requests_nothing_from_another_host(self):
        self.page.click("Button2")
        self.page.click("ForklarClose")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="2")
        self.page.click("Button3")
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        self.page.click("Button4")
        self.page.click("Gemlog")
        self.page.wait(lambda: (self.downloads / "Resultat.txt").exists(), "the download")
        origin = urllib.parse.urlsplit(self.address).netloc
        urls = self.page.requests()
        files = {urllib.parse.urlsplit(url).path for url in urls}
        self.assertTrue({"/", "/vimra.js", "/vimra.wasm", "/page.js", "/vimra.css"} <= files,
                        urls)
        elsewhere = [url for url in urls
                     if urllib.parse.urlsplit(url).scheme not in ("data", "blob")
                     and urllib.parse.urlsplit(url).netloc != origin]
        self.assertEqual(elsewhere, [])


class DanishBrowser(BrowserTest):
    language = "da-DK,da"

    def test_details_apply_the_form_under_a_comma(self):
        # The details' adapter in a Danish browser: the form's texts under the
        # browser's comma, and "&Kopiér" through the page's clipboard. d =
        # 1.125 with 20 + 20: g 1.10262, the interval of d 0.449537 to
        # 1.787728 (the details library's references, computed with mpmath).
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        self.page.click("CheckBox1")
        self.page.type(Edit1="10,5", Edit2="8,25", Edit3="2", Edit4="2", Edit5="20", Edit6="20")
        self.page.click("Button3")
        self.assertFalse(self.page.shown("NothingLabel"))
        self.assertEqual(self.page.text("ValueIntervalD"), "0,450 til 1,788")
        self.assertEqual(self.page.text("CaptionSize080"), "Antal pr. gruppe for styrke 0,80")
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.address.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.page.click("KopierButton")
        copied = self.page.wait(lambda: self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))"),
            "the copy")
        header, values, end = copied.split("\n")
        self.assertEqual(header.split("\t")[:4], ["d", "g", "d_nedre", "d_øvre"])
        self.assertEqual(values.split("\t")[:3], ["1,125", "1,102624202", "0,4495367213"])
        self.assertEqual(end, "")

    def test_details_level_welch_and_equivalence(self):
        # 5.25/0.95/95 against 5.22/0.83/89, bounds d ±0.43 by Welch: raw
        # bounds ±0.3835687, t 3.14973 and -2.692771 on 181.1344 degrees of
        # freedom, the 90 % interval -0.1870843 to 0.2470843 (mpmath,
        # tests/data/details_equivalence_values.py).
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        self.page.click("CheckBox1")
        self.page.type(Edit1="5,25", Edit2="5,22", Edit3="0,95", Edit4="0,83", Edit5="95",
                       Edit6="89")
        self.page.click("Button3")
        self.page.type(LevelEdit="abc")
        self.assertTrue(self.page.shown("LevelProblem"))
        self.assertEqual(self.page.text("LevelProblem"),
                         "Konfidensniveau: 'abc' er ikke et tal. Intervallerne bruger 95 %.")
        self.page.type(LevelEdit="99,9")
        self.assertFalse(self.page.shown("LevelProblem"))
        self.assertEqual(self.page.text("CaptionIntervalD"), "99,9 %-konfidensinterval for d")
        self.assertFalse(self.page.shown("WelchPanel"))
        self.page.click("MereButton")
        self.assertTrue(self.page.shown("WelchPanel"))
        self.assertEqual(self.page.text("ValueWelchDf"), "181,13")
        self.page.type(BoundLowerEdit="-0,43")
        self.page.click("TestWelch")
        self.assertEqual(self.page.text("ValueBoundsRaw"), "-0,3836 til 0,3836")
        self.assertEqual(self.page.text("ValueTostLower"), "t(181,13) = 3,150; p = 0,0010")
        self.assertEqual(self.page.text("ValueTostUpper"), "t(181,13) = -2,693; p = 0,0039")
        self.assertEqual(self.page.text("ValueTostInterval"), "-0,1871 til 0,2471")
        self.assertTrue(self.page.text("EquivalenceConclusion").startswith("Ækvivalent"))
        self.assertTrue(self.page.text("TostApa").startswith("TOST: t(181.13) = -2.69, p = .004"))

    def test_inputs_take_a_comma_outputs_keep_the_point(self):
        self.page.type(Edit1="10,5", Edit2="8,25", Edit3="2", Edit4="2")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(), [])
        self.assertEqual(self.page.value("Edit8"), "     1.125")
        self.page.type(Edit1="10.5")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "'10.5' is not a valid floating point value.")])


class MetaAnalysis(BrowserTest):
    """The meta-analysis section: the adapter of the same form model as the
    desktop's window (tests/test_metaform.cpp holds its rules), its controls
    written from the same form, and the page's own plumbing (the file picker,
    the downloads, the table's selection)."""
    language = "da-DK,da"

    # dat.normand1999's first three studies and one that cannot be read.
    ROWS = ("study;n1;m1;sd1;n2;m2;sd2\n"
            "Edinburgh;155;55;47;156;75;64\n"
            "Orpington-Mild;31;27;7;32;29;4\n"
            "Dårlig;10;x;1;10;2;1\n"
            "Umeå;110;21;16;183;31;27\n")

    def paste(self, text):
        field = self.page.element("IndsaetText")
        self.driver.execute_script("arguments[0].value = arguments[1]", field, text)
        self.page.click("IndsaetButton")

    def rows(self):
        return [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")][:7]
                for row in self.driver.find_elements(By.CSS_SELECTOR, "#Tabel tbody tr")]

    def select(self, row):
        self.driver.find_elements(By.CSS_SELECTOR, "#Tabel tbody tr")[row].click()

    def open_file(self, path):
        """The file as the picker that "Åbn…" opens would give it."""
        picker = self.driver.find_element(By.CSS_SELECTOR, "#Metaanalyse input[type=file]")
        self.driver.execute_script("arguments[0].hidden = false", picker)
        picker.send_keys(str(path))

    def test_controls_are_the_forms(self):
        """Every control of forms/Umetaanalyse.ui stands in the page with its
        caption (without the access letter's "&"), tooltip and accessible name."""
        form = ElementTree.parse(ROOT / "forms" / "Umetaanalyse.ui").getroot()
        for widget in form.iter("widget"):
            name = widget.get("name")
            if widget.get("class") in ("QWidget", "QSplitter"):
                continue
            element = self.page.element(name)
            props = {p.get("name"): p.find("string") for p in widget.findall("property")}
            if props.get("toolTip") is not None and name not in ("FortrydButton", "GentagButton"):
                # Undo's and redo's tooltips say what they would do (the form's).
                self.assertEqual(element.get_attribute("title"), props["toolTip"].text, name)
            if props.get("accessibleName") is not None:
                self.assertEqual(element.get_attribute("aria-label"),
                                 props["accessibleName"].text, name)
            if props.get("text") is not None:
                caption = self.driver.execute_script(
                    "const e = document.getElementById(arguments[0] + 'Caption') ||"
                    " document.getElementById(arguments[0]);"
                    " return e.tagName === 'INPUT' ? e.value : e.textContent", name)
                self.assertEqual(caption, props["text"].text.replace("&", "", 1), name)
        self.assertTrue(self.page.element("KnhaBox").get_attribute("title"))

    def test_the_review_tabs_and_their_pictures(self):
        """dat.raudenbush1985 with the tester and weeks: each tab shows the
        desktop's figures (tests/test_metawindow.cpp holds metafor's) and its
        picture once shown; the report is copied."""
        self.open_file(ROOT / "tests" / "data" / "meta" / "raudenbush1985_window.csv")
        self.page.wait(lambda: len(self.rows()) == 19, "the rows")
        svg = lambda id_: self.driver.execute_script(  # noqa: E731
            "const svg = document.querySelector(`#${arguments[0]} svg`);"
            " return svg ? svg.outerHTML : ''", id_)
        self.assertEqual(svg("Funnel"), "")  # not computed before its tab is shown
        self.assertIn("τ² [0,0059; 0,1977]", self.page.text("ResultatLabel"))
        tab = lambda name: self.page.click(f"{name}Tab")  # noqa: E731
        tab("BiasSide")
        self.assertIn("z = 2,526; p = 0,012", self.page.text("EggerLabel"))
        self.assertIn("Fail-safe N (Rosenthal): 26", self.page.text("FailSafeLabel"))
        self.assertTrue(self.page.element("BiasNoteLabel").get_attribute("hidden"))
        funnel = svg("Funnel")
        self.assertEqual(funnel.count("<circle"), 19 + 3 + 1)
        self.assertEqual(funnel.count('fill="none"'), 3 + 1)
        self.assertFalse(self.page.element("ResultatSide").is_displayed())
        tab("FoelsomhedSide")
        self.assertIn("* Maxwell 1970", self.page.text("FoelsomhedTabel"))
        self.assertEqual(svg("FoelsomhedPlot").count("<circle"), 19)
        Select(self.page.element("FoelsomhedBox")).select_by_index(1)
        self.assertTrue(self.page.text("FoelsomhedTabel").startswith("Til og med"))
        tab("UndergruppeSide")
        self.assertIn("QM(1) = 0,836; p = 0,361", self.page.text("UndergrupperLabel"))
        self.assertIn("R² = 40,62 %", self.page.text("RegressionLabel"))
        self.assertEqual(svg("UndergruppePlot").count("<polygon"), 3)
        self.assertEqual(svg("Boble").count("<circle"), 19)
        tab("RapportSide")
        english = self.page.text("RapportEnLabel")
        self.assertIn("Trim-and-fill added 3 studies on the left side", english)
        self.driver.execute_script(
            "window.vimraCopied = [];"
            "Object.defineProperty(navigator.clipboard, 'writeText',"
            " {value: async (text) => { window.vimraCopied.push(text); }, configurable: true});")
        self.page.click("KopierRapportEnButton")
        self.assertEqual(self.driver.execute_script("return window.vimraCopied"), [english])

    def test_pasted_rows_figures_plot_and_edits(self):
        self.paste(self.ROWS)
        self.assertEqual(self.page.messages(),
                         [("Vimra2", "Af den indsatte tekst kunne én række ikke læses. Den står "
                                     "markeret i tabellen og er ikke med i analysen, før den er "
                                     "rettet.\n\n"
                                     "Linje 4 (Dårlig), kolonne 3 (m1): 'x' er ikke et tal")])
        rows = self.rows()
        # The bad row stays, marked, its message on it.
        self.assertEqual([row[0] for row in rows],
                         ["Edinburgh", "Orpington-Mild", "Dårlig", "Umeå"])
        bad = self.driver.find_elements(By.CSS_SELECTOR, "#Tabel tbody tr.bad")
        self.assertEqual(len(bad), 1)
        self.assertEqual(bad[0].get_attribute("title"), "Dårlig, kolonne m1: 'x' er ikke et tal")
        cells = self.driver.find_elements(By.CSS_SELECTOR, "#Tabel tbody tr")[2] \
            .find_elements(By.TAG_NAME, "td")
        self.assertEqual(cells[-1].text, "Dårlig, kolonne m1: 'x' er ikke et tal")
        # metafor's escalc: g -0.35517 for Edinburgh.
        self.assertEqual(rows[0][1], "-0,355")
        summary = self.page.text("ResultatLabel")
        self.assertTrue(summary.startswith("3 studier."), summary)
        plot = self.driver.find_element(By.CSS_SELECTOR, "#Plot svg")
        squares = plot.find_elements(By.CSS_SELECTOR, "rect[fill='#0072b2']")
        self.assertEqual(len(squares), 3)
        self.assertIn("Standardiseret middelforskel (Hedges' g)", plot.text)
        # The method and Knapp–Hartung follow the choice.
        Select(self.page.element("MetodeBox")).select_by_index(1)
        self.page.click("KnhaBox")
        self.assertIn("Tilfældige effekter (DerSimonian–Laird, Knapp–Hartung)",
                      self.page.text("ResultatLabel"))
        # A chosen row moves and goes with the window's buttons.
        self.select(0)
        self.page.click("NedButton")
        self.assertEqual([row[0] for row in self.rows()],
                         ["Orpington-Mild", "Edinburgh", "Dårlig", "Umeå"])
        self.assertEqual(self.page.element("FortrydButton").get_attribute("title"),
                         "Fortryd: flyt række 1 (Ctrl+Z)")
        self.page.click("FjernButton")  # the moved row is still the chosen one
        self.assertEqual([row[0] for row in self.rows()], ["Orpington-Mild", "Dårlig", "Umeå"])
        self.assertEqual(self.page.text("StatusLabel"), "Udført: fjern række 2. Ctrl+Z fortryder.")
        # Ctrl+Z outside a text field, Ctrl+Shift+Z and the buttons.
        self.page.element("Tabel").click()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL) \
            .perform()
        self.assertEqual(len(self.rows()), 4)
        self.assertEqual(self.page.text("StatusLabel"), "Fortrudt: fjern række 2.")
        ActionChains(self.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("z") \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()
        self.assertEqual(len(self.rows()), 3)
        self.page.click("FortrydButton")
        self.assertTrue(self.page.element("GentagButton").is_enabled())
        # In a text field Ctrl+Z is the field's own.
        field = self.page.element("IndsaetText")
        field.send_keys("abc")
        field.send_keys(Keys.CONTROL, "z")
        self.assertEqual(len(self.rows()), 4)

    def test_forest_plot_and_results_download(self):
        self.assertTrue(self.page.element("SvgButton").get_attribute("disabled"))
        self.paste(self.ROWS)
        self.page.messages()
        self.page.click("SvgButton")
        svg = self.downloads / "Forest plot.svg"
        self.page.wait(lambda: svg.exists() and svg.read_text(encoding="utf-8").endswith("</svg>\n"),
                       "the SVG download")
        text = svg.read_text(encoding="utf-8")
        self.assertTrue(text.startswith("<svg"))
        self.assertIn(">Edinburgh</text>", text)
        self.page.click("PngButton")
        png = self.downloads / "Forest plot.png"
        self.page.wait(lambda: png.exists() and png.stat().st_size > 1000, "the PNG download")
        self.assertEqual(png.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
        self.page.click("ResultaterButton")
        results = self.downloads / "Resultater.csv"
        self.page.wait(lambda: results.exists() and results.stat().st_size > 0, "the results")
        self.assertTrue(results.read_bytes()
                        .startswith(b"\xef\xbb\xbfstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r\n"))

    def test_control_characters_in_labels(self):
        # A NUL is no part of a text table: the pasted text is refused with a
        # message that says so, and the section goes on working. A tab and a
        # form feed in quoted labels are kept as typed, each row's figures
        # under their headings, the plot is drawn, and a row can be removed.
        self.driver.execute_script("window.vimraErrors = []; window.addEventListener("
                                   "'error', (e) => window.vimraErrors.push(String(e.message)));")
        self.paste("study;n1;m1;sd1;n2;m2;sd2\n"
                   "Nul\0her;155;55;47;156;75;64\n")
        [(_, text)] = self.page.messages()
        self.assertIn("nul-tegn", text)
        self.assertEqual(self.rows(), [])
        self.paste("study;n1;m1;sd1;n2;m2;sd2\n"
                   "Edinburgh;155;55;47;156;75;64\n"
                   "\"Tab\there\";31;27;7;32;29;4\n"
                   "\"Side\fskift\";110;21;16;183;31;27\n")
        labels = self.driver.execute_script(
            "return [...document.querySelectorAll('#Tabel tbody tr td:first-child')]"
            ".map((cell) => cell.textContent);")
        self.assertEqual(labels, ["Edinburgh", "Tab\there", "Side\fskift"])
        plot = self.driver.find_element(By.CSS_SELECTOR, "#Plot svg")
        self.assertIn("Tab\u2409here", plot.get_attribute("innerHTML"))
        self.assertIn("Side\u240cskift", plot.get_attribute("innerHTML"))
        self.select(0)
        self.page.click("FjernButton")
        self.assertEqual([row[0] for row in self.rows()], ["Tab here", "Side skift"])
        self.assertEqual(self.driver.execute_script("return window.vimraErrors;"), [])

    def test_added_from_the_details_is_chosen_and_named(self):
        self.page.click("CheckBox1")
        self.page.type(Edit1="11,125", Edit2="10", Edit3="1", Edit4="1", Edit5="20", Edit6="20")
        self.page.click("Button3")
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        self.page.click("FoejButton")
        self.page.click("FoejButton")
        rows = self.rows()
        self.assertEqual([row[0] for row in rows], ["Nr. 1", "Nr. 1"])
        # d 1.125 with 20 + 20: g = J(38) d = 1.103.
        self.assertEqual(rows[0][1], "1,103")
        self.assertEqual(self.page.text("StatusLabel"),
                         "»Nr. 1« er tilføjet som række 2. Ctrl+Z fortryder.")
        last = self.driver.find_element(By.CSS_SELECTOR, "#Tabel tbody tr:last-child")
        self.assertEqual(last.get_attribute("aria-selected"), "true")

    def first_difference(self, trace):
        """The form model's replay (tests/support/replay_meta.h), done in the
        page: the first step where a compared control, row, box or question
        parts from what the model says, or from what forms/Umetaanalyse.ui
        designs; or None. The page cannot close: a close that saves is its
        "Gem…", and asks nothing."""
        form = ElementTree.parse(ROOT / "forms" / "Umetaanalyse.ui").getroot()
        designed = {}
        for widget in form.iter("widget"):
            tip = widget.find("property[@name='toolTip']/string")
            text = widget.find("property[@name='text']/string")
            designed[widget.get("name")] = {
                "enabled": True, "toolTip": "" if tip is None else tip.text,
                "caption": "" if text is None else text.text.replace("&", "", 1),
                "visible": True}
        # The study the details give: means 11,125 and 10, SDs 1, 20 + 20.
        self.page.click("CheckBox1")
        self.page.type(Edit1="11,125", Edit2="10", Edit3="1", Edit4="1", Edit5="20", Edit6="20")
        self.page.click("Button3")
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        # The report's copies go to a recorder: a headless browser may refuse
        # the clipboard, which the replay does not ask about.
        self.driver.execute_script(
            "try { Object.defineProperty(navigator.clipboard, 'writeText',"
            " {value: async () => {}, configurable: true}); } catch (e) {}")
        folder = pathlib.Path(tempfile.mkdtemp(prefix="vimra-replay-"))
        click = lambda id_: self.driver.execute_script(  # noqa: E731 - also a disabled one
            "document.getElementById(arguments[0]).click()", id_)
        answers = {0: "MessageYes", 1: "MessageNo", 2: "MessageOk"}

        def boxes(answer):
            # The boxes come at once: the page shows them within the event.
            seen = {"messages": [], "questions": []}
            while True:
                box = self.driver.execute_script(
                    "const box = document.getElementById('MessageBox');"
                    "return box.open ? [box.querySelector('#MessageText').textContent,"
                    " !document.getElementById('MessageYes').hidden] : null")
                if not box:
                    return seen
                question = box[1]
                seen["questions" if question else "messages"].append(box[0])
                if question and answer is None:
                    ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
                    self.page.wait(lambda: not self.page.message(), "the box to close")
                else:
                    self.page.answer(answers[answer] if question else "MessageOk")

        try:
            for index, step in enumerate(trace):
                action = step["action"]
                where = f"step {index}: {action['kind']} {action['control']} {action['value']}"
                kind = action["kind"]
                if kind == "click" and action["control"] in ("MetodeBox", "FoelsomhedBox"):
                    Select(self.page.element(action["control"])).select_by_index(action["value"])
                elif kind == "click" and action["control"] == "ResultatFaner":
                    self.driver.execute_script(
                        "document.querySelectorAll('#ResultatFaner [role=tab]')[arguments[0]]"
                        ".click()", action["value"])
                elif kind == "click" and action["control"] == "NiveauEdit":
                    self.driver.execute_script(
                        "const field = document.getElementById('NiveauEdit');"
                        "field.value = arguments[0];"
                        "field.dispatchEvent(new Event('change'));", action["text"])
                elif kind == "click" and action["control"] == "KnhaBox":
                    if self.page.element("KnhaBox").is_selected() != bool(action["value"]):
                        self.page.click("KnhaBox")
                elif kind == "click":
                    if action["value"] >= 0:
                        self.driver.execute_script(
                            "document.querySelectorAll('#Tabel tbody tr')[arguments[0]].click()",
                            action["value"])
                    else:
                        self.page.element("Tabel").send_keys(Keys.ESCAPE)
                    click(action["control"])
                elif kind == "paste":
                    self.driver.execute_script("document.getElementById('IndsaetText').value ="
                                               " arguments[0]", action["text"])
                    click("IndsaetButton")
                elif kind == "add":
                    click("FoejButton")
                elif kind == "close" and step["saved"]:
                    click("GemButton")
                seen = boxes(action["answer"])
                if kind == "open":
                    click("AabnButton")
                    seen = boxes(action["answer"])
                    if step["fileChosen"]:
                        path = folder / action["file"]
                        path.write_bytes(action["text"].encode("utf-8"))
                        status = step["controls"]["StatusLabel"]["caption"]
                        # Emptied, so that the same file read again is seen to be read.
                        self.driver.execute_script(
                            "document.getElementById('StatusLabel').textContent = ''")
                        self.open_file(path)
                        self.page.wait(lambda: self.page.text("StatusLabel") == status, where)
                        seen["messages"] += boxes(action["answer"])["messages"]
                if seen["messages"] != step["messages"]:
                    return f"{where}: messages {seen['messages']}"
                if kind != "close" and seen["questions"] != step["questions"]:
                    return f"{where}: questions {seen['questions']}"
                # Everything in one call: the browser is asked once per step.
                shown, rows = self.driver.execute_script(
                    "return [Object.fromEntries(arguments[0].map((id) => {"
                    "  const e = document.getElementById(id);"
                    "  return [id, {enabled: !e.disabled, toolTip: e.title,"
                    "               caption: e.textContent, visible: !e.hidden}];})),"
                    " [...document.querySelectorAll('#Tabel tbody tr')].map((tr) =>"
                    "  [tr.title, ...[...tr.cells].map((td) => td.textContent)])];",
                    list(step["controls"]))
                for name, told in step["controls"].items():
                    expected = {**designed[name], **told}
                    if name == "StatusLabel":  # its tooltip is the file's whole path
                        expected["toolTip"] = shown[name]["toolTip"]
                    for key in sorted(set(shown[name]) | set(expected)):
                        if shown[name].get(key) != expected.get(key):
                            return (f"{where}: {name}.{key} is {shown[name].get(key)!r},"
                                    f" not {expected.get(key)!r}")
                if rows != [[cells[0], cells[2], *cells[3:]] for cells in step["rows"]]:
                    return f"{where}: rows {rows}"
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        return None

    def test_the_page_follows_the_form_model(self):
        self.assertIsNone(self.first_difference(replay_trace("meta", 17, 60)))

    def test_a_broken_control_is_caught(self):
        # The replay is no stronger than its comparison: a page whose "Gentag"
        # keeps its first state must part from the trace.
        self.driver.execute_script(PINNED, "GentagButton", "disabled")
        difference = self.first_difference(replay_trace("meta", 17, 60))
        self.assertIsNotNone(difference)
        self.assertIn("GentagButton.enabled", difference)

    def test_the_desktops_question_and_message(self):
        """The same unsaved table gives the same question, the same bad file
        the same message, word for word, as tests/test_metaform.cpp has them."""
        self.paste(self.ROWS)
        self.page.messages()
        for answer, rows, saved in [("MessageOk", 4, False), ("MessageYes", 4, True)]:
            with self.subTest(answer):
                self.page.click("AabnButton")
                self.page.wait(self.page.message, "the question")
                self.assertEqual(self.page.message(), [
                    "Vimra2", "Tabellen over studier i metaanalysen er ikke gemt.\n\n"
                              "Vil du gemme den først?"])
                self.assertEqual([self.page.text(b) for b in
                                  ("MessageYes", "MessageNo", "MessageOk")],
                                 ["Gem", "Gem ikke", "Annuller"])
                self.page.answer(answer)
                self.assertEqual(len(self.rows()), rows)
                if saved:
                    csv = self.page.wait(lambda: list(self.downloads.glob("*.csv")),
                                         "the saved table")
                    self.assertIn("Edinburgh", csv[0].read_text(encoding="utf-8-sig"))
        # Saved: the file opens without a question, and its bad rows are named.
        self.page.click("AabnButton")
        self.assertIsNone(self.page.message())
        self.open_file(ROOT / "tests" / "data" / "meta" / "bad_rows.csv")
        self.page.wait(self.page.message, "the message")
        self.assertEqual(self.page.messages(), [(
            "Vimra2",
            "I bad_rows.csv kunne 2 rækker ikke læses. De står markeret i tabellen og er ikke "
            "med i analysen, før de er rettet.\n\n"
            "Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal\n"
            "Linje 4 (C), kolonne 3 (vi): vi skal være større end 0")])
        self.assertEqual([row[0] for row in self.rows()], ["A", "B", "C", "D"])
        self.assertEqual(self.page.text("StatusLabel"),
                         "4 studier indlæst fra bad_rows.csv. 2 skal rettes.")
        # Undoing the opening brings the earlier rows back.
        self.page.click("FortrydButton")
        self.assertEqual(len(self.rows()), 4)
        self.assertEqual(self.rows()[0][0], "Edinburgh")


class ManyRows(BrowserTest):
    """A table of 2,000 studies, of which the page draws only the rows in
    view: scrolling, choosing, editing and removing reach the right study,
    the marks and the row count for assistive technology stay true."""
    language = "da-DK,da"
    STUDIES = 2000
    BAD = (500, 1999)  # rows (from 0) whose m1 cannot be read

    def setUp(self):
        super().setUp()
        lines = ["study;n1;m1;sd1;n2;m2;sd2"]
        for i in range(self.STUDIES):
            m1 = "x" if i in self.BAD else f"{10 + i % 7},5"
            lines.append(f"Studie {i + 1};{20 + i % 37};{m1};2;{25 + i % 41};9,25;3")
        self.driver.execute_script("document.getElementById('IndsaetText').value = arguments[0]",
                                   "\n".join(lines) + "\n")
        self.page.click("IndsaetButton")
        [(_, text)] = self.page.messages()
        self.assertIn("Linje 502 (Studie 501), kolonne 3 (m1): 'x' er ikke et tal", text)

    def drawn(self):
        """The drawn rows: [aria-rowindex, label, class, title, selected, in the box's view]."""
        return self.driver.execute_script("""
            const box = document.getElementById('Tabel').parentElement.getBoundingClientRect();
            return [...document.querySelectorAll('#Tabel tbody tr')].map((tr) => {
              const r = tr.getBoundingClientRect();
              return [Number(tr.getAttribute('aria-rowindex')), tr.cells[0].textContent,
                      tr.className, tr.title, tr.getAttribute('aria-selected') === 'true',
                      r.top >= box.top && r.bottom <= box.bottom];
            });""")

    def scroll(self, fraction):
        self.driver.execute_script(
            "const box = document.getElementById('Tabel').parentElement;"
            "box.scrollTop = arguments[0] * (box.scrollHeight - box.clientHeight);", fraction)
        # The rows are drawn on the scroll event, after the next frame.
        self.page.wait(lambda: any(row[5] for row in self.drawn()) and all(
            not row[5] or row[1] != "" for row in self.drawn()), "the rows in view")

    def in_view(self):
        return [row for row in self.drawn() if row[5]]

    def label_cell(self, rowindex):
        return self.driver.find_element(
            By.CSS_SELECTOR, f"#Tabel tbody tr[aria-rowindex='{rowindex}'] td")

    def test_rows_in_view_are_the_right_studies(self):
        table = self.page.element("Tabel")
        self.assertEqual(table.get_attribute("aria-rowcount"), str(self.STUDIES + 1))
        self.assertLess(len(self.drawn()), self.STUDIES)  # not every row is drawn
        for fraction in (0, 0.37, 1):
            with self.subTest(fraction=fraction):
                self.scroll(fraction)
                shown = self.in_view()
                self.assertGreater(len(shown), 5)
                for index, label, mark, title, _, _ in self.drawn():
                    self.assertEqual(label, f"Studie {index - 1}")
                    self.assertEqual(mark == "bad", index - 2 in self.BAD, index)
                    if mark == "bad":
                        self.assertEqual(title, f"Studie {index - 1}, kolonne m1: "
                                                "'x' er ikke et tal")
        # At the end: the last study is in view, below the one before it.
        self.assertEqual(self.in_view()[-1][:2], [self.STUDIES + 1, f"Studie {self.STUDIES}"])
        headings = [th.text for th in table.find_elements(By.CSS_SELECTOR, "thead th")]
        self.assertEqual(headings[0], "Studie")
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, "#Tabel thead th").is_displayed())

    def test_keyboard_choice_removal_and_edit_at_the_end(self):
        self.driver.find_element(By.CSS_SELECTOR, "#Tabel tbody tr").click()
        table = self.page.element("Tabel")
        table.send_keys(Keys.END)
        [chosen] = [row for row in self.drawn() if row[4]]
        self.assertEqual(chosen[:2], [self.STUDIES + 1, f"Studie {self.STUDIES}"])
        self.assertTrue(chosen[5])  # scrolled into view
        table.send_keys(Keys.ARROW_UP)
        [chosen] = [row for row in self.drawn() if row[4]]
        self.assertEqual(chosen[1], f"Studie {self.STUDIES - 1}")
        # Removing the chosen row: the last study moves up into its place.
        self.page.click("FjernButton")
        self.assertEqual(table.get_attribute("aria-rowcount"), str(self.STUDIES))
        self.assertEqual(self.page.text("StatusLabel"),
                         f"Udført: fjern række {self.STUDIES - 1}. Ctrl+Z fortryder.")
        self.assertEqual(self.in_view()[-1][:4], [
            self.STUDIES, f"Studie {self.STUDIES}", "bad",
            f"Studie {self.STUDIES}, kolonne m1: 'x' er ikke et tal"])
        # Editing the label of a row there by a double-click; Enter keeps it.
        ActionChains(self.driver).double_click(self.label_cell(self.STUDIES - 3)).perform()
        editor = self.driver.switch_to.active_element
        self.assertEqual(editor.get_attribute("value"), f"Studie {self.STUDIES - 4}")
        editor.send_keys(Keys.CONTROL, "a")
        editor.send_keys("Omdøbt", Keys.ENTER)
        labels = {row[0]: row[1] for row in self.drawn()}
        self.assertEqual([labels[i] for i in range(self.STUDIES - 4, self.STUDIES - 1)],
                         [f"Studie {self.STUDIES - 5}", "Omdøbt", f"Studie {self.STUDIES - 3}"])
        self.assertEqual(self.page.element("FortrydButton").get_attribute("title"),
                         f"Fortryd: ret række {self.STUDIES - 4} (Ctrl+Z)")
        # Escape leaves a cell as it was; F2 edits the chosen row's label.
        table.send_keys(Keys.F2)
        editor = self.driver.switch_to.active_element
        editor.send_keys("glemt", Keys.ESCAPE)
        self.assertEqual({row[0]: row[1] for row in self.drawn()}[self.STUDIES - 3], "Omdøbt")
        # Undo brings the removed row back in its place.
        self.page.click("FortrydButton")
        self.page.click("FortrydButton")
        self.assertEqual(table.get_attribute("aria-rowcount"), str(self.STUDIES + 1))
        labels = {row[0]: row[1] for row in self.drawn()}
        self.assertEqual(labels[self.STUDIES - 3], f"Studie {self.STUDIES - 4}")
        self.assertEqual(labels[self.STUDIES], f"Studie {self.STUDIES - 1}")


class TypedStudy(BrowserTest):
    """"Tilføj studie…" in the page: the dialog written from forms/Utilfoej.ui
    on the same form model as the desktop's (tests/test_addstudyform.cpp
    holds its rules). The figures are tests/data/convert_values.R's
    (metafor 3.8.1's escalc; Luo et al. 2018 and Wan et al. 2014 for the
    medians)."""

    language = "da-DK,da"
    paste = MetaAnalysis.paste
    rows = MetaAnalysis.rows

    def open_dialog(self):
        self.page.click("TilfoejStudieButton")
        self.page.wait(lambda: self.driver.execute_script(
            "return document.getElementById('Tilfoej').open"), "the dialog to open")

    def test_three_kinds_shown_before_they_are_added(self):
        cases = [
            # escalc("OR2DL", ai = 135, bi = 15, ci = 40, di = 10): 0.447089, var 0.060511
            ("2×2-tabel", ["135", "15", "40", "10"], "Tabel", "g = 0,4471, var g = 0,0605",
             "OR2DL", "0,447"),
            # escalc("SMD", ti = qt(1 - 0.03/2, 43), 20, 25): 0.661524, var 0.094862
            ("Tosidet p-værdi med størrelser", ["0,03", "20", "25"], "P",
             "g = 0,6615, var g = 0,0949", "p", "0,662"),
            # Luo/Wan means, then escalc("SMD"): 0.357504, var 0.054423
            ("Medianer med kvartiler", ["50", "42", "61", "35", "45", "38", "55", "40"],
             "Median", "g = 0,3575, var g = 0,0544", "Luo", "0,358"),
        ]
        for kind, fields, label, shown, rule, g in cases:
            with self.subTest(kind):
                self.open_dialog()
                Select(self.page.element("ArtBox")).select_by_visible_text(kind)
                self.assertFalse(self.page.element("TilfoejButton").is_enabled())
                for i, text in enumerate(fields, 1):
                    self.assertTrue(self.page.shown(f"Felt{i}Edit"))
                    self.page.element(f"Felt{i}Edit").send_keys(text)
                if len(fields) < 8:
                    self.assertFalse(self.page.shown(f"Felt{len(fields) + 1}Edit"))
                result = self.page.text("OmregningLabel")
                self.assertTrue(result.startswith(shown), result)
                self.assertIn(rule, result)
                self.page.element("StudieEdit").send_keys(label)
                self.page.click("TilfoejButton")
                self.assertFalse(self.page.shown("Tilfoej"))
                last = self.rows()[-1]
                self.assertEqual(last[0], label)
                self.assertEqual(last[1], g)
        headings = [th.text for th in self.driver.find_elements(By.CSS_SELECTOR, "#Tabel th")]
        self.assertIn("Kilde", headings)
        kilde = headings.index("Kilde")
        cells = [[td.text for td in row.find_elements(By.TAG_NAME, "td")]
                 for row in self.driver.find_elements(By.CSS_SELECTOR, "#Tabel tbody tr")]
        self.assertIn("OR2DL", cells[0][kilde])
        # A bad field is named, nothing is added, and Escape closes.
        self.open_dialog()
        Select(self.page.element("ArtBox")).select_by_visible_text("Tosidet p-værdi med størrelser")
        self.assertEqual(self.page.value("Felt1Edit"), "")
        self.page.type(Felt1Edit="1", Felt2Edit="20", Felt3Edit="25")
        self.assertTrue(self.page.text("OmregningLabel").startswith("p-værdi, tosidet (p): "),
                        self.page.text("OmregningLabel"))
        self.assertFalse(self.page.element("TilfoejButton").is_enabled())
        self.page.element("Felt1Edit").send_keys(Keys.ESCAPE)
        self.page.wait(lambda: not self.page.shown("Tilfoej"), "the dialog to close")
        self.assertEqual(len(self.rows()), 3)

    def test_a_pasted_sheet_of_several_kinds(self):
        # One header, each row another kind; a column the table does not know
        # is named, the rows are kept.
        self.paste("study;ai;bi;ci;di;p;n1;n2;r;n;land\n"
                   "Tabel;135;15;40;10;;;;;;DK\n"
                   "P;;;;;0,03;20;25;;;SE\n"
                   "R;;;;;;;;0,3;50;NO\n")
        seen = self.page.messages()
        rows = self.rows()
        self.assertEqual([row[0] for row in rows], ["Tabel", "P", "R"], seen)
        # OR2DL 0.447089; p 0.661524; r 0.3 with n 50 (Borenstein et al. 2009): 0.619083
        self.assertEqual([row[1] for row in rows], ["0,447", "0,662", "0,619"])
        self.assertEqual(seen, [])
        self.assertEqual(self.page.text("StatusLabel"),
                         "Kolonnen 'land' kendes ikke og springes over.")


class NarrowScreen(BrowserTest):
    """A phone's 390 px: the page never scrolls sideways, and every field
    is wholly in view."""
    language = "da-DK,da"

    def setUp(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 390, "height": 844, "deviceScaleFactor": 1,
                                     "mobile": False})
        super().setUp()

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def assert_fits(self, when):
        screen, width, page = self.driver.execute_script(
            "return [innerWidth, document.documentElement.clientWidth,"
            "        document.documentElement.scrollWidth]")
        self.assertEqual(screen, 390)
        self.assertLessEqual(page, width, f"the page scrolls sideways {when}")
        outside = self.driver.execute_script("""
            const out = [];
            for (const e of document.querySelectorAll('input, button, select, textarea, label')) {
              const r = e.getBoundingClientRect();
              if (r.width === 0 || e.closest('dialog:not([open]), details:not([open]) > :not(summary), .tablebox')) continue;
              if (r.left < 0 || r.right > document.documentElement.clientWidth + 0.5) out.push(e.id || e.textContent);
            }
            return out;""")
        self.assertEqual(outside, [], f"outside the screen {when}")

    def test_every_field_in_view_and_no_sideways_scroll(self):
        self.assert_fits("at load")
        # The groups' fields one under the other in the form's order: A above B.
        top = lambda id_: self.page.element(id_).rect["y"]
        self.assertLess(top("Edit1"), top("Edit2"))
        self.assertLess(top("Edit2"), top("Edit3"))
        self.assertLess(top("Edit3"), top("Edit4"))
        self.page.click("CheckBox1")
        self.page.type(Edit1="10,5", Edit2="8,25", Edit3="2", Edit4="2", Edit5="20", Edit6="20")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(), [])
        self.assertLess(top("Edit4"), top("Edit5"))
        self.assertLess(top("Edit5"), top("Edit6"))
        self.assert_fits("after a computation")
        self.driver.find_element(By.CSS_SELECTOR, "#Detaljer summary").click()
        self.page.click("FoejButton")
        rows = "\n".join(f"S{i};{0.1 * i:.1f};0.0{i}" for i in range(1, 9))
        field = self.page.element("IndsaetText")
        self.driver.execute_script("arguments[0].value = arguments[1]", field,
                                   "study;yi;vi\n" + rows.replace(".", ","))
        self.page.click("IndsaetButton")
        self.assertEqual(self.page.messages(), [])
        self.assert_fits("with a table of studies and its plot")
        # The plot fills its box, with text no smaller than the designed size
        # allows, and scrolls within it.
        plot = self.driver.execute_script(
            "const s = document.querySelector('#Plot svg').getBoundingClientRect();"
            "const box = document.getElementById('Plot').getBoundingClientRect();"
            "return [s.width, box.width]")
        self.assertGreaterEqual(plot[0], 560)
        self.assertLessEqual(plot[1], 390)
        # "Tilføj studie" with its most fields.
        self.page.click("TilfoejStudieButton")
        Select(self.page.element("ArtBox")).select_by_visible_text("Medianer med kvartiler")
        self.assert_fits("with Tilføj studie open")


class ColourScheme(BrowserTest):
    """Under a dark scheme the whole page is dark, not only its pictures."""

    def scheme(self, dark):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
            {"name": "prefers-color-scheme", "value": "dark" if dark else "light"}]})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def lightness(self, id_, what="backgroundColor"):
        colour = self.driver.execute_script(
            "return getComputedStyle(document.getElementById(arguments[0]))[arguments[1]]",
            id_, what)
        r, g, b = [int(v) for v in re.findall(r"\d+", colour)[:3]]
        return (max(r, g, b) + min(r, g, b)) / 2 / 255

    def test_page_and_pictures_follow_the_scheme(self):
        for dark in (False, True):
            with self.subTest(dark=dark):
                self.scheme(dark)
                self.page.open()
                field = self.page.element("IndsaetText")
                self.driver.execute_script("arguments[0].value = arguments[1]", field,
                                           "study;yi;vi\nA;0,1;0,02\nB;0,3;0,04\n")
                self.page.click("IndsaetButton")
                for id_ in ("Vimra", "Metaanalyse", "Edit1"):
                    self.assertEqual(self.lightness(id_) < 0.5, dark, id_)
                self.assertEqual(self.lightness("Vimra", "color") > 0.5, dark)
                background = self.driver.execute_script(
                    "const r = document.querySelector('#Plot svg rect');"
                    "return r && r.getAttribute('fill')")
                self.assertTrue(background)
                r, g, b = (int(background[i:i + 2], 16) for i in (1, 3, 5))
                self.assertEqual((max(r, g, b) + min(r, g, b)) / 2 / 255 < 0.5, dark)


class Overlap(BrowserTest):
    def test_captions_end_before_their_fields(self):
        # Two groups of different sizes show the power and its caption.
        self.page.click("CheckBox1")
        self.page.type(Edit1="10", Edit2="8", Edit3="2", Edit4="3", Edit5="10", Edit6="15")
        self.page.click("Button3")
        self.assertEqual(self.page.messages(), [])
        for label, field in [("Label9", "Edit9"), ("Label15", "Edit15"), ("Label7", "Edit7"),
                             ("Label8", "Edit8"), ("Label10", "Edit10"), ("Label4", "Edit1"),
                             ("Label6", "Edit5")]:
            with self.subTest(label):
                caption = self.page.element(label).rect
                box = self.page.element(field).rect
                self.assertTrue(self.page.shown(label))
                self.assertLessEqual(caption["x"] + caption["width"], box["x"])
                self.assertGreaterEqual(caption["x"], 0)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SITE = sys.argv.pop(1)
    unittest.main(verbosity=2)
