#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures the browser edition by hand (not a test): how soon the page is
usable after loading from 127.0.0.1, how long one computation takes inside
the page, and the WebAssembly file's compressed size.

    /usr/bin/python3 web/bench_page.py build-web/web/site [--once]

--once loads the page once and times 100 computations of each case (the
test command runs it so, label "bench"); it fails when a figure is zero or
missing.

A computation here is what "&Beregn" runs: its event into the core, which
reads the inputs from the page, computes and writes the outputs into it. The
details' figures, computed only while the page shows them, are timed apart.
"""
import gzip
import pathlib
import statistics
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "tests"))
import browser  # noqa: E402 - the tests' browser
import test_page  # noqa: E402 - the tests' page helpers

CASES = {
    "two groups, same size": ("Basis data", [], {"Edit1": "10", "Edit2": "8", "Edit3": "2",
                                                 "Edit4": "2"}),
    "two groups, sizes, Student": ("Basis data", ["CheckBox1"],
                                   {"Edit1": "10", "Edit2": "8", "Edit3": "2", "Edit4": "3",
                                    "Edit5": "10", "Edit6": "15"}),
    "one group, size, Student (searched critical value)": (
        "Basis data", ["RadioGroup2:1", "CheckBox1"], {"Edit1": "1.5", "Edit3": "2", "Edit5": "12"}),
    "t value, sizes": ("t-value", ["CheckBox2"], {"Edit11": "2.5", "Edit13": "10",
                                                  "Edit14": "22"}),
}

# Runs the computation `count` times through a module of its own, against
# the page's controls, and gives the time of each batch of 100 in ms. The
# module's main window is told the user's choices (`events`: designer name
# and value) that the page's own has heard; a box's text is kept as the
# computation's message.
TIME_COMPUTATIONS = """
const [events, count, detailsCount, done] = arguments;
let message = "";
createVimra({onReport() {}, onMessage(error, caption, text) { message = text; },
             onLog() {}, onFocusField() {}}).then((core) => {
  for (const [id, value] of events) {
    core.ccall("vimra_event", null, ["string", "number"], [id, value]);
  }
  const compute = () => {
    message = "";
    core.ccall("vimra_event", null, ["string", "number"], ["Button3", 0]);
    return message;
  };
  for (let i = 0; i < Math.min(count, 200); ++i) compute();  // warm up
  const batches = [];
  for (let i = 0; i < count; i += 100) {
    const start = performance.now();
    for (let j = 0; j < 100; ++j) compute();
    batches.push(performance.now() - start);
  }
  // The details' figures, computed while the page shows them.
  const details = [];
  for (let i = 0; i < detailsCount; ++i) {
    const start = performance.now();
    core.ccall("vimra_details_event", null, ["string", "number"], ["Detaljer", 1]);
    details.push(performance.now() - start);
  }
  done({batches, message: compute(), details});
}).catch((error) => done({error: String(error)}));
"""


def positive(figures, what):
    """The figures, which must be there and above zero: a zero means that
    nothing was timed (a call that no longer reaches the core)."""
    if not figures or min(figures) <= 0:
        sys.exit(f"bench_page.py: no time for {what}: {figures}")
    return figures


def main():
    if len(sys.argv) < 2 or sys.argv[2:] not in ([], ["--once"]):
        sys.exit(__doc__)
    once = sys.argv[2:] == ["--once"]
    site = pathlib.Path(sys.argv[1])
    loads, computations, details = (1, 100, 5) if once else (10, 20000, 20)
    wasm = (site / "vimra.wasm").read_bytes()
    print(f"vimra.wasm: {len(wasm) / 1024:.1f} KiB, gzip -9 {len(gzip.compress(wasm, 9)) / 1024:.1f} KiB")

    server, address = test_page.serve.start(site)
    driver = browser.start_browser("en-US")
    driver.set_script_timeout(120)
    try:
        page = test_page.Page(driver, address)
        ready = []
        for _ in range(loads):
            page.open()
            ready.append(float(driver.execute_script("return document.documentElement.dataset.ready")))
        positive(ready, "loading")
        print(f"usable after loading (navigation start to the core's readiness), {loads} loads: "
              f"median {statistics.median(ready):.0f} ms, max {max(ready):.0f} ms")
        for name, (tab, clicks, inputs) in CASES.items():
            page.open()
            events = []
            if tab != "Basis data":
                page.tab(tab)
                events.append(("PageControl1", 1))
            for id_ in clicks:
                if ":" in id_:
                    page.choose(*id_.split(":"))
                    events.append((id_.split(":")[0], int(id_.split(":")[1])))
                else:
                    page.click(id_)
                    events.append((id_, 1 if driver.execute_script(
                        "return document.getElementById(arguments[0]).checked", id_) else 0))
            page.type(**inputs)
            result = driver.execute_async_script(TIME_COMPUTATIONS, events, computations, details)
            if "error" in result or result["message"]:
                sys.exit(f"bench_page.py: {name}: {result.get('error') or result['message']}")
            per_call = positive([batch / 100 * 1000 for batch in result["batches"]], name)
            # One details' figures may take less than the browser's timer step.
            positive([sum(result["details"])], f"{name}, details")
            print(f"one computation, {name}: median {statistics.median(per_call):.1f} µs, "
                  f"best {min(per_call):.1f} µs ({computations} runs); its details' figures: median "
                  f"{statistics.median(result['details']):.1f} ms")
    finally:
        browser.stop_browser(driver)
        server.shutdown()


if __name__ == "__main__":
    main()
