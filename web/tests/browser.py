# SPDX-License-Identifier: GPL-3.0-or-later
"""The page tests' browser: Debian's headless Chromium, driven through
chromedriver with Debian's python3-selenium (VIMRA_CHROMIUM and
VIMRA_CHROMEDRIVER name others)."""
import os
import shutil
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = os.environ.get("VIMRA_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("VIMRA_CHROMEDRIVER", "/usr/bin/chromedriver")


def start_browser(language, downloads=None):
    """A fresh headless Chromium whose language is `language`, saving its
    downloads in `downloads` when given; it keeps a log of every request the
    page makes."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="vimra-chromium-")
    for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--window-size=1280,900", f"--user-data-dir={profile}"]:
        options.add_argument(argument)
    prefs = {"intl.accept_languages": language}
    if downloads:
        prefs.update({"download.default_directory": str(downloads),
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    if downloads:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": str(downloads)})
    driver.vimra_profile = profile
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.vimra_profile, ignore_errors=True)
