#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the meta-analysis' table of studies in the page with many rows
(not a test): in headless Chromium, 10,000 pasted rows, then a method
change, a removal, an edit of a label, an undo and a second paste of 10,000
rows. Each is timed from the user's event to the end of the next frame
(the event, the core's work, the table drawn and painted).

    /usr/bin/python3 web/bench_table.py build-web/web/site [--quick]

Prints one `name: value ms` line per action (the median of the
repetitions; --quick runs each once) and exits non-zero when an action
fails or leaves the table with the wrong rows.
"""
import pathlib
import statistics
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "tests"))
import browser  # noqa: E402 - the tests' browser
import test_page  # noqa: E402 - the tests' page helpers

STUDIES = 10000

# Runs the action (a function's body, given the page's `$`), then waits for
# the next frame to be painted; gives the time in ms, or the error.
TIMED = """
const [body, done] = [arguments[0], arguments[arguments.length - 1]];
const $ = (id) => document.getElementById(id);
const action = new Function("$", body);
const start = performance.now();
try {
  action($);
} catch (error) {
  done({error: String(error)});
  return;
}
requestAnimationFrame(() => setTimeout(() => done({ms: performance.now() - start}), 0));
"""

PASTE = """
$("IndsaetText").value = window.vimraRows;
$("IndsaetButton").click();
"""
METHOD = """
const list = $("MetodeBox");
list.selectedIndex = (list.selectedIndex + 1) % list.options.length;
list.dispatchEvent(new Event("change"));
"""
# The first row shown is chosen (a click, as the user's) and removed.
REMOVE = """
document.querySelector("#Tabel tbody tr").click();
$("FjernButton").click();
"""
UNDO = '$("FortrydButton").click();'
# The chosen row's label, typed into the cell's editor and committed by Enter;
# the editor is opened before the timing starts.
OPEN_EDITOR = """
const cell = document.querySelector("#Tabel tbody tr td");
cell.dispatchEvent(new MouseEvent("dblclick", {bubbles: true}));
const editor = cell.querySelector("input");
if (!editor) throw new Error("no editor in the label's cell");
editor.value = "Rettet " + performance.now();
"""
COMMIT_EDIT = """
document.querySelector("#Tabel tbody input").dispatchEvent(
    new KeyboardEvent("keydown", {key: "Enter", bubbles: true}));
"""


def rows_text(count, first=0):
    lines = ["study;n1;m1;sd1;n2;m2;sd2"]
    for i in range(first, first + count):
        lines.append(f"Studie {i + 1};{20 + i % 37};{10 + i % 7},5;{2 + i % 3};"
                     f"{25 + i % 41};{9 + i % 5},25;{2 + i % 4}")
    return "\n".join(lines) + "\n"


class Bench:
    def __init__(self, driver):
        self.driver = driver

    def run(self, body, name):
        result = self.driver.execute_async_script(TIMED, body)
        if "error" in result:
            raise RuntimeError(f"{name}: {result['error']}")
        return result["ms"]

    def rows(self):
        """The rows the table says it has."""
        return self.driver.execute_script(
            "const table = document.getElementById('Tabel');"
            "const count = table.getAttribute('aria-rowcount');"
            "return count ? Number(count) - 1 : table.tBodies[0].rows.length;")

    def expect(self, rows, name):
        if self.rows() != rows:
            raise RuntimeError(f"{name}: the table has {self.rows()} rows, not {rows}")
        box = self.driver.execute_script("return document.getElementById('MessageBox').open")
        if box:
            raise RuntimeError(f"{name}: a message box: " + self.driver.execute_script(
                "return document.getElementById('MessageText').textContent"))


def main():
    arguments = [a for a in sys.argv[1:] if a != "--quick"]
    if len(arguments) != 1:
        sys.exit(__doc__)
    repeats = 1 if "--quick" in sys.argv else 5
    server, address = test_page.serve.start(pathlib.Path(arguments[0]))
    driver = browser.start_browser("da-DK,da")
    driver.set_script_timeout(300)
    figures = {}
    try:
        page = test_page.Page(driver, address)
        page.open()
        bench = Bench(driver)
        driver.execute_script("window.vimraRows = arguments[0]", rows_text(STUDIES))
        figures[f"paste {STUDIES} rows"] = [bench.run(PASTE, "paste")]
        bench.expect(STUDIES, "paste")
        for name, step in [("method change", METHOD), ("removal", REMOVE), ("undo", UNDO)]:
            times = []
            for _ in range(repeats):
                if name == "undo":
                    bench.run(REMOVE, "removal before undo")
                times.append(bench.run(step, name))
            figures[name] = times
            bench.expect(STUDIES - (repeats if name == "removal" else 0), name)
            if name == "removal":  # back to the pasted rows
                for _ in range(repeats):
                    bench.run(UNDO, "undo")
        times = []
        for _ in range(repeats):
            bench.run(OPEN_EDITOR, "opening the editor")
            times.append(bench.run(COMMIT_EDIT, "edit"))
        figures["edit"] = times
        label = driver.execute_script(
            "return document.querySelector('#Tabel tbody tr td').textContent")
        if not label.startswith("Rettet"):
            raise RuntimeError(f"edit: the label is {label!r}")
        driver.execute_script("window.vimraRows = arguments[0]", rows_text(STUDIES, STUDIES))
        figures[f"second paste of {STUDIES} rows"] = [bench.run(PASTE, "second paste")]
        bench.expect(2 * STUDIES, "second paste")
    except Exception as error:  # noqa: BLE001 - named, and the run fails
        for name, times in figures.items():
            print(f"{name}: {statistics.median(times):.1f} ms")
        print(f"failed: {error}", file=sys.stderr)
        sys.exit(1)
    finally:
        browser.stop_browser(driver)
        server.shutdown()
    for name, times in figures.items():
        print(f"{name}: {statistics.median(times):.1f} ms")
        if not times or min(times) <= 0:
            print(f"{name}: no time measured", file=sys.stderr)
            sys.exit(1)


if __name__ == "__main__":
    main()
