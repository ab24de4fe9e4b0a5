#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Browser tests of the page's planning section in Debian's headless
Chromium: the three answers as the user types, the pictures with their axis
titles, and the SVG and PNG downloads. The figures are those of R's pwr
(tests/test_plan.cpp).

    test_plan_page.py SITE [unittest options]
"""
import os
import pathlib
import shutil
import struct
import sys
import tempfile
import time
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "web"))
import serve  # noqa: E402 - found through the path above

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

SITE = None  # set from the command line
CHROMIUM = os.environ.get("VIMRA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("VIMRA_CHROMEDRIVER", "/usr/bin/chromedriver")


class PlanningPage(unittest.TestCase):
    language = "da-DK,da"

    @classmethod
    def setUpClass(cls):
        cls.server, cls.address = serve.start(SITE)
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix="vimra-plan-downloads-"))
        cls.profile = tempfile.mkdtemp(prefix="vimra-plan-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--window-size=1280,900",
                         f"--user-data-dir={cls.profile}"]:
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "intl.accept_languages": cls.language,
            "download.default_directory": str(cls.downloads),
            "download.prompt_for_download": False})
        cls.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        cls.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                   {"behavior": "allow", "downloadPath": str(cls.downloads)})

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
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
        self.assertEqual(self.script("return document.getElementById('AlphaEdit').value"), "0,05")
        self.type(DEdit="0,5")
        self.assertEqual([self.text(i) for i in ("ValueNA", "ValueNB", "ValueTotal",
                                                 "ValuePowerReached")],
                         ["64", "64", "128", "0,8015"])
        self.assertEqual(self.text("SensitivityNote"), "Angiv antal.")
        self.type(NAEdit="20", NBEdit="20")
        self.assertEqual(self.text("ValueDMin"), "0,9091")
        self.assertFalse(self.shown("SensitivityNote"))
        self.type(AlphaEdit="0,01")
        Select(self.driver.find_element(By.ID, "TailsCombo")).select_by_index(1)
        self.assertEqual(self.text("ValuePower"), "0,2115")
        # Paired with r: its own fields.
        Select(self.driver.find_element(By.ID, "DesignCombo")).select_by_index(3)
        self.assertTrue(self.shown("REdit"))
        self.assertFalse(self.shown("NBEdit"))
        self.assertFalse(self.shown("RatioEdit"))
        self.type(AlphaEdit="0,05", REdit="0,5", NAEdit="")
        Select(self.driver.find_element(By.ID, "TailsCombo")).select_by_index(0)
        self.assertEqual(self.text("ValueNA"), "34")
        # Paired measurements are counted in pairs.
        self.assertEqual([self.text(i) for i in ("CaptionNA", "CaptionTotal")],
                         ["Mindste antal par", "Antal par"])

    def test_wrong_input_is_named(self):
        self.type(DEdit="0,5", AlphaEdit="0,6")
        self.assertTrue(self.shown("ProblemsLabel"))
        self.assertEqual(self.text("ProblemsLabel"), "α: skal ligge over 0 og højst 0,5")
        self.assertEqual(self.text("ValueNA"), "–")
        self.assertFalse(self.driver.find_element(By.ID, "SaveSvgButton").is_enabled())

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


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SITE = sys.argv.pop(1)
    unittest.main(verbosity=2)
