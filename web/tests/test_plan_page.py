#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Browser tests of the page's planning section in Debian's headless
Chromium: that it follows its form model (core::PlanForm, whose rules
tests/test_planform.cpp holds) action by action, the pictures drawn for
their place, and the SVG and PNG downloads. The figures are those of R's pwr
(tests/test_plan.cpp).

    test_plan_page.py SITE [unittest options]
"""

import pathlib
import re
import shutil
import struct
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
import serve  # noqa: E402 - found through the path above
sys.path.insert(0, str(ROOT / "web" / "tests"))
from browser import start_browser, stop_browser  # noqa: E402 - found through the path above

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402
from test_page import PINNED, replay_trace  # noqa: E402 - beside this file
from xml.etree import ElementTree  # noqa: E402

SITE = None  # set from the command line


# One step of the form model's replay in the page: the action as the user
# takes it, then the state of every control named.
REPLAY_STEP = """
const [action, names] = arguments;
const $ = (id) => document.getElementById(id);
const target = $(action.control);
if (action.kind === "type") {
  target.value = action.text;
  target.dispatchEvent(new Event("input"));
} else if (action.kind === "select") {
  target.selectedIndex = action.value;
  target.dispatchEvent(new Event("change"));
} else if (action.kind === "tab") {
  target.querySelectorAll("[role=tab]")[action.value].click();
} else {
  target.click();
}
const state = {};
for (const name of names) {
  const e = $(name);
  const s = {visible: !e.hidden, enabled: !e.disabled};
  if (e.matches("figure")) {
    const drawn = e.querySelector("svg") !== null;
    s.picture = {label: e.getAttribute("aria-label") || "", drawn};
    if (!drawn) s.picture.description = e.textContent;
  } else if (e.matches("select")) {
    s.items = [...e.options].map((option) => option.text);
    s.current = e.selectedIndex;
    s.accessibleName = e.getAttribute("aria-label") || "";
    s.toolTip = e.getAttribute("title") || "";
  } else if (e.matches("[role=tablist]")) {
    const tabs = [...e.querySelectorAll("[role=tab]")];
    s.current = tabs.findIndex((tab) => tab.getAttribute("aria-selected") === "true");
    // The shown tab's panel, and only it, is shown.
    s.panels = tabs.map((tab) => !$(tab.getAttribute("aria-controls")).hidden);
  } else {
    s.accessibleName = e.getAttribute("aria-label") || "";
    s.toolTip = e.getAttribute("title") || "";
    if (e.matches("input")) s.text = e.value;
    else s.caption = e.textContent;
  }
  state[name] = s;
}
return state;
"""


def designed_from_form():
    """Each control's designed state, from the window's form: what the page
    shows where the form model has not set a property. The page shows a
    caption without the desktop's "&" before its access letter."""
    form = ElementTree.parse(ROOT / "forms" / "Uplanlaeg.ui").getroot()
    designed = {}
    for widget in form.iter("widget"):
        kind = widget.get("class")
        if kind in ("QWidget", "QGroupBox"):
            continue  # the window, its pages and its boxes only hold the controls

        def value(name, default):
            node = widget.find(f"property[@name='{name}']/*")
            return default if node is None else (node.text or "")
        state = {"visible": value("visible", "true") == "true",
                 "enabled": value("enabled", "true") == "true",
                 "accessibleName": value("accessibleName", ""),
                 "toolTip": value("toolTip", "")}
        if kind == "QLineEdit":
            state["text"] = value("text", "")
        elif kind in ("QLabel", "QPushButton"):
            state["caption"] = value("text", "")
        designed[widget.get("name")] = state
    return designed


def shown_caption(text):
    return re.sub(r"&(.)", r"\1", text)


class PlanningPage(unittest.TestCase):
    language = "da-DK,da"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve.start(SITE)
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix="vimra-plan-downloads-"))
        cls.driver = start_browser(cls.language, cls.downloads)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.server.shutdown()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        for old in self.downloads.iterdir():
            old.unlink()
        self.driver.get(self.address)
        self.wait(lambda: self.script("return document.getElementById('Planlaeg').dataset.ready"),
                  "the planning to load")
        self.driver.find_element(By.CSS_SELECTOR, "#Planlaeg summary").click()

    def wait(self, condition, what, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            result = condition()
            if result:
                return result
            time.sleep(0.02)
        raise AssertionError(f"waited {timeout} s for {what}")

    def script(self, code, *args):
        return self.driver.execute_script(code, *args)

    def type(self, **texts):
        for id_, text in texts.items():
            field = self.driver.find_element(By.ID, id_)
            field.clear()
            if text:
                field.send_keys(text)

    def text(self, id_):
        return self.script("return document.getElementById(arguments[0]).textContent", id_)

    def shown(self, id_):
        return self.driver.find_element(By.ID, id_).is_displayed()

    def test_answers_follow_typing(self):
        # The fields reach the core and its answers the page, in the
        # browser's separator; a design shows its own fields.
        self.assertEqual(self.script("return document.getElementById('AlphaEdit').value"), "0,05")
        self.type(DEdit="0,5")
        self.assertEqual([self.text(i) for i in ("ValueNA", "ValueNB", "ValueTotal",
                                                 "ValuePowerReached")],
                         ["64", "64", "128", "0,8015"])
        Select(self.driver.find_element(By.ID, "DesignCombo")).select_by_index(2)
        self.assertFalse(self.shown("NBEdit"))
        self.assertEqual(self.text("DLabel"), "Effektstørrelse d_z")

    def test_pictures_have_their_axis_titles(self):
        self.type(DEdit="0,5", NAEdit="20", NBEdit="20")
        power = self.driver.find_element(By.ID, "PowerCurvePicture")
        texts = [t.text for t in power.find_elements(By.CSS_SELECTOR, "svg text")]
        for title in ("Samlet antal observationer", "Styrke", "Ønsket styrke 0,80",
                      "Planlagt: 128", "0,2"):
            self.assertIn(title, texts)
        self.assertIn("128 i alt (64 + 64)", power.get_attribute("aria-label"))
        self.driver.find_element(By.ID, "SensitivityPageTab").click()
        self.assertFalse(self.shown("PowerCurvePicture"))
        sensitivity = self.driver.find_element(By.ID, "SensitivityPicture")
        texts = [t.text for t in sensitivity.find_elements(By.CSS_SELECTOR, "svg text")]
        self.assertIn("Effektstørrelse d", texts)
        self.assertIn("Mindste d: 0,909", texts)
        # Drawn: the picture takes room on the page.
        self.assertGreater(sensitivity.size["height"], 100)

    def test_the_equivalence_test_and_its_curves(self):
        # TOST for two groups, true difference -4 with SD 18 and bounds ±19.2
        # at alpha 0.05: 19 per group for power 0.80 and power 0.28871 at 8
        # per group (published sample-size software results).
        Select(self.driver.find_element(By.ID, "TestCombo")).select_by_index(1)
        self.assertFalse(self.shown("DEdit"))
        self.assertFalse(self.shown("TailsCombo"))
        self.type(TrueEdit="-0,22222222222222222", LowerEdit="-1,0666666666666667",
                  UpperEdit="", NAEdit="8")
        self.assertEqual(self.text("ProblemsLabel"), "")
        self.assertEqual([self.text(i) for i in ("ValueNA", "ValueNB", "ValueTotal", "ValuePower")],
                         ["19", "19", "38", "0,2887"])
        self.assertTrue(self.text("ValueDMin").startswith("±"), self.text("ValueDMin"))
        self.assertEqual(self.text("CaptionDMin"), "Snævreste symmetriske grænser ±Δ")
        power = self.driver.find_element(By.ID, "PowerCurvePicture")
        self.assertIn("TOST, α = 0,05, grænser -1,07 til 1,07", power.get_attribute("aria-label"))
        self.driver.find_element(By.ID, "SensitivityPageTab").click()
        sensitivity = self.driver.find_element(By.ID, "SensitivityPicture")
        texts = [t.text for t in sensitivity.find_elements(By.CSS_SELECTOR, "svg text")]
        self.assertIn("Symmetrisk grænse Δ i d", texts)
        self.assertTrue(any(t.startswith("Snævreste Δ: ") for t in texts), texts)
        self.assertGreater(sensitivity.size["height"], 100)
        # Crossed bounds are named, and the answers wait.
        self.type(UpperEdit="-2")
        self.assertEqual(self.text("ProblemsLabel"),
                         "Grænserne: den nedre skal ligge under den øvre")
        self.assertEqual(self.text("ValueNA"), "–")

    def test_pictures_keep_their_text_size_on_a_phone(self):
        # Drawn for the width shown at, not scaled down: on a 390-pixel
        # screen each text is as large as its font size says (12 px or more).
        self.driver.set_window_size(390, 844)
        try:
            self.type(DEdit="0,5", NAEdit="20")
            self.wait(lambda: self.script(
                "const svg = document.querySelector('#PowerCurvePicture svg');"
                "return svg && Math.abs(svg.getBoundingClientRect().width"
                " - svg.viewBox.baseVal.width) < 1;"), "the picture drawn for its width")
            sizes = self.script(
                "const svg = document.querySelector('#PowerCurvePicture svg');"
                "const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;"
                "return [...svg.querySelectorAll('text')].map("
                "(t) => scale * Number(t.getAttribute('font-size')));")
            self.assertTrue(sizes)
            self.assertGreaterEqual(min(sizes), 12)
            width = self.script("return document.querySelector('#PowerCurvePicture svg')"
                                ".viewBox.baseVal.width")
            self.assertLess(width, 390)
        finally:
            self.driver.set_window_size(1280, 900)

    def test_without_d_the_power_curve_leads_to_the_sensitivity_curve(self):
        self.type(DEdit="", NAEdit="20")
        self.assertIn("Angiv d for at se styrkekurven.", self.text("PowerCurvePicture"))
        self.driver.find_element(By.ID, "ShowSensitivityButton").click()
        self.assertTrue(self.shown("SensitivityPicture"))
        self.assertFalse(self.shown("PowerCurvePicture"))
        self.assertTrue(self.driver.find_element(By.ID, "SaveSvgButton").is_enabled())

    def test_downloads_are_white_under_a_dark_scheme(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        try:
            self.type(DEdit="0,5")
            shown = self.script("return document.querySelector('#PowerCurvePicture svg').outerHTML")
            self.assertIn('fill="#1e1e1e"', shown)
            self.driver.find_element(By.ID, "SaveSvgButton").click()
            svg = self.downloads / "Styrkekurve.svg"
            self.wait(lambda: svg.exists() and svg.read_text(encoding="utf-8").endswith("</svg>\n"),
                      "the SVG download")
            self.assertIn('fill="#ffffff"', svg.read_text(encoding="utf-8"))
            self.assertNotIn('fill="#1e1e1e"', svg.read_text(encoding="utf-8"))
            self.assertIn('viewBox="0 0 640 400"', svg.read_text(encoding="utf-8"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_downloads_are_files_that_open(self):
        self.type(DEdit="0,5")
        self.driver.find_element(By.ID, "SaveSvgButton").click()
        svg = self.downloads / "Styrkekurve.svg"
        self.wait(svg.exists, "the SVG download")
        self.wait(lambda: svg.read_text(encoding="utf-8").endswith("</svg>\n"), "the whole SVG")
        self.assertIn(">Samlet antal observationer</text>", svg.read_text(encoding="utf-8"))
        self.driver.find_element(By.ID, "SavePngButton").click()
        png = self.downloads / "Styrkekurve.png"
        self.wait(lambda: png.exists() and png.stat().st_size > 1000, "the PNG download")
        header = png.read_bytes()[:24]
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (1280, 800))

    def first_difference(self, trace):
        """Replays the planning's trace in the page; the first step where a
        control parts from it (where the trace says nothing of a property, from
        Uplanlaeg.ui's design), or None."""
        designed = designed_from_form()
        self.assertIn("ShowSensitivityButton", designed)
        names = list(designed)
        for index, step in enumerate(trace):
            action = step["action"]
            seen = self.script(REPLAY_STEP, action, names)
            where = f"step {index}: {action}"
            for name, state in seen.items():
                told = dict(step["controls"].get(name, {}))
                # What the form sets as an element's text is its caption in the page.
                if "text" in told and "caption" in state:
                    told["caption"] = told["text"]
                if "picture" in state:
                    picture = told.get("picture")
                    if picture is None:
                        continue  # not drawn yet
                    shown = state.pop("picture")
                    if not shown["label"].startswith(picture["title"]):
                        return f"{where}: {name}'s label {shown['label']!r}"
                    for key in ("drawn", "description"):
                        if shown.get(key) != picture.get(key):
                            return f"{where}: {name}.picture.{key} is {shown.get(key)!r}"
                if "panels" in state:
                    current = told.get("current", 0)
                    panels = state.pop("panels")
                    if panels != [i == current for i in range(2)]:
                        return f"{where}: {name}'s panels {panels}"
                for key, value in state.items():
                    expected = told.get(key, designed[name].get(key))
                    if expected is None and key in ("items", "current"):
                        continue  # filled at start
                    if key == "caption":
                        expected = shown_caption(expected)
                    if value != expected:
                        return f"{where}: {name}.{key} is {value!r}, not {expected!r}"
        return None

    def test_the_page_follows_the_form_model(self):
        # The model's trace, from the core compiled to WebAssembly and run
        # under Node.js; the desktop's window test replays it natively.
        trace = replay_trace("plan", 29, 150)
        self.assertGreaterEqual(len(trace), 150)
        self.assertIsNone(self.first_difference(trace))

    def test_a_broken_control_is_caught(self):
        # The replay is no stronger than its comparison: a page whose offer of
        # the sensitivity keeps its first state must part from the trace.
        self.script(PINNED, "ShowSensitivityButton", "hidden")
        difference = self.first_difference(replay_trace("plan", 29, 150))
        self.assertIsNotNone(difference)
        self.assertIn("ShowSensitivityButton.visible", difference)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SITE = sys.argv.pop(1)
    unittest.main(verbosity=2)
