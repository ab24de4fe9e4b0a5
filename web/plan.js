// SPDX-License-Identifier: GPL-3.0-or-later
// The page's planning section: the DOM's plumbing only. It reports the
// user's events to the planning form in the core (vimra_plan_event,
// web/plan_web.cpp), the same as the desktop window's, by the controls'
// designer names, and does what only the page can: the downloads, the
// clipboard and drawing the pictures again when their place or the colours
// change.
"use strict";

(() => {
  const section = document.getElementById("Planlaeg");
  const {downloadBlob, pngOf} = window.VimraPage;
  const dark = matchMedia("(prefers-color-scheme: dark)");

  // The shown picture as the core saved it.
  const onPicture = async (action, name, svg) => {
    if (action === "svg") {
      downloadBlob(new Blob([svg], {type: "image/svg+xml"}), name);
    } else if (action === "png") {
      downloadBlob(await pngOf(svg), name);
    } else {
      await navigator.clipboard.write([new ClipboardItem({
        "image/png": pngOf(svg),
        "text/plain": new Blob([svg], {type: "text/plain"}),
      })]);
    }
  };

  // Its own instance of the core: the planning shares no state with the
  // calculator's form.
  createVimra({onPicture}).then((core) => {
    const report = (id, value = 0) =>
      core.ccall("vimra_plan_event", null, ["string", "number"], [id, value]);
    for (const field of section.querySelectorAll("input[type=text]")) {
      field.addEventListener("input", () => report(field.id));
    }
    for (const list of section.querySelectorAll("select")) {
      list.addEventListener("change", () => report(list.id, list.selectedIndex));
    }
    for (const box of section.querySelectorAll("input[type=checkbox]")) {
      box.addEventListener("change", () => report(box.id, box.checked ? 1 : 0));
    }
    for (const button of section.querySelectorAll("button:not([role=tab])")) {
      button.addEventListener("click", () => report(button.id));
    }
    for (const tabs of section.querySelectorAll("[role=tablist]")) {
      const all = [...tabs.querySelectorAll("[role=tab]")];
      for (const tab of all) tab.addEventListener("click", () => report(tabs.id, all.indexOf(tab)));
    }
    // The pictures are drawn for their place, so that their text keeps its
    // size on a narrow screen, and in the page's colours.
    const redraw = () => core._vimra_plan_redraw();
    dark.addEventListener("change", redraw);
    const places = new ResizeObserver(redraw);
    for (const picture of section.querySelectorAll("figure")) places.observe(picture);
    core._vimra_plan_start();
    section.dataset.ready = "true";
  });
})();
