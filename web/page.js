// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the calculator: the input modes and visibility rules of
// the desktop's main window, the result log and the boxes. Every number is
// computed and formatted by the calculator core in vimra.wasm; nothing here
// computes.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  const kSameSizeCaption = "Samme antal i de to grupper";
  // Button1's caption for each kind of dispersion; the start caption in the
  // page differs from the first of these by a blank, as on the desktop.
  const kDispersionCaptions = ["St.afvigelse sd", "Varians     v", "St.error   se"];
  // What Edit3 and Edit4 hold, by kind of dispersion, as screen readers say it.
  const kDispersionNames = ["Standardafvigelse", "Varians", "Standard error"];
  const kStandardError = 2;
  const kApplicationTitle = "Vimra2";
  const kLogFileName = "Resultat.txt";

  let core = null;  // the WebAssembly module, once loaded
  let ended = false;  // a fatal numeric error has ended the calculator

  // ------------------------------------------------------------ controls

  const show = (id, visible) => { $(id).hidden = !visible; };

  const itemIndex = (groupId) =>
      [...$(groupId).querySelectorAll("input[type=radio]")].findIndex((item) => item.checked);

  const firstPageActive = () => !$("TabSheet1").hidden;

  // Setting a box to the other state runs its handler at once, as a click
  // does; setting it to the state it has runs nothing.
  const setChecked = (id, checked) => {
    const box = $(id);
    if (box.checked === checked) return;
    box.checked = checked;
    handlers[id]();
  };

  // The details are computed only while they are open, as the desktop's
  // details window follows the computations only while it is shown.
  const followInDetails = () => {
    if (core && !ended && $("Detaljer").open) core._vimra_show_details();
  };

  const clearOutputs = () => {
    if (core) core._vimra_clear_outputs();
    followInDetails();
  };

  // On the t-value tab, either the degrees of freedom or the two group sizes
  // are asked for.
  const showDegreesOfFreedomOrSizes = (degreesOfFreedom) => {
    for (const id of ["Label12", "Edit12"]) show(id, degreesOfFreedom);
    for (const id of ["Label13", "Edit13", "Edit14"]) show(id, !degreesOfFreedom);
  };

  // ------------------------------------------------------------ handlers

  const handlers = {
    Button1() {
      const mode = core._vimra_next_dispersion_mode();
      $("Button1").textContent = kDispersionCaptions[mode];
      $("Edit3").setAttribute("aria-label", `${kDispersionNames[mode]} gruppe A`);
      $("Edit4").setAttribute("aria-label", `${kDispersionNames[mode]} gruppe B`);
      // Standard errors need the group sizes.
      if (mode === kStandardError) setChecked("CheckBox1", false);
    },

    CheckBox1() {
      const checked = $("CheckBox1").checked;
      let showSizes;
      if (core._vimra_dispersion_mode() === kStandardError) {
        // If the box was checked, this runs the handler once more, nested,
        // before this run goes on.
        setChecked("CheckBox1", false);
        showSizes = true;
      } else {
        showSizes = !checked;
      }
      show("Edit5", showSizes);
      const twoGroups = itemIndex("RadioGroup2") === 0;
      show("Edit2", twoGroups);
      show("Edit4", twoGroups);
      show("Edit6", twoGroups && showSizes);
      for (const id of ["Label6", "Label9", "Label15", "Edit15", "Edit9", "RadioGroup1"]) {
        show(id, showSizes);
      }
      clearOutputs();
    },

    CheckBox2() {
      const checked = $("CheckBox2").checked;
      for (const id of ["Label9", "Edit9", "Label15", "Edit15"]) show(id, !checked);
      // One group is always given by its degrees of freedom.
      showDegreesOfFreedomOrSizes(itemIndex("RadioGroup3") === 1 || checked);
      clearOutputs();
    },

    RadioGroup2() {
      if (itemIndex("RadioGroup2") === 1) {
        // A group B dispersion of 0 tells the computation that there is one
        // group; the hidden zero in Edit4 does that.
        $("Edit2").value = "0";
        $("Edit4").value = "0";
        $("Edit4").disabled = true;
        if (!$("CheckBox1").checked) show("Edit6", false);
        // The box now reads through Label5 beside it.
        $("CheckBox1Caption").textContent = "";
        show("Edit2", false);
        show("Edit4", false);
      } else {
        show("Edit2", true);
        show("Edit4", true);
        $("Edit2").value = "";
        $("Edit4").value = "";
        $("Edit4").disabled = false;
        if (!$("CheckBox1").checked) show("Edit6", true);
        $("CheckBox1Caption").textContent = kSameSizeCaption;
      }
      clearOutputs();
    },

    RadioGroup3() {
      if (itemIndex("RadioGroup3") === 1) {
        showDegreesOfFreedomOrSizes(true);
        $("CheckBox2Caption").textContent = "";
      } else {
        showDegreesOfFreedomOrSizes($("CheckBox2").checked);
        $("CheckBox2Caption").textContent = kSameSizeCaption;
      }
      clearOutputs();
    },

    PageControl1() {
      // No pooled standard deviation is computed from a t value.
      const first = firstPageActive();
      show("Label7", first);
      show("Edit7", first);
      clearOutputs();
    },

    Button2() {
      const box = $("Forklar");
      if (!box.open) box.show();
      $("ForklarText").focus();
    },

    async Button3() {
      const message = callCore(() => core.ccall("vimra_compute", "string", [], []));
      followInDetails();
      await showReports();
      if (message) await messageBox(kApplicationTitle, message);
    },

    async Button4() {
      const lines = callCore(() => core.ccall("vimra_save_lines", "string", [], []));
      if (lines === undefined) return;
      if (lines === "") {
        // Not an error of this click: a warning, and nothing is logged.
        await messageBox(kApplicationTitle, core.ccall("vimra_nothing_to_save", "string", [], []));
        return;
      }
      for (const line of lines.split("\n").slice(0, -1)) appendLine(line);
      const log = $("RichEdit1");
      show("Resultat", true);
      log.scrollTop = log.scrollHeight;
      $("Resultat").scrollIntoView({block: "nearest"});
    },

    Gemlog: () => saveLog(),

    async KopierButton() {
      const text = core.ccall("vimra_details_clipboard", "string", [], []);
      if (!text) return;
      try {
        await navigator.clipboard.writeText(text);
      } catch {
        await messageBox(kApplicationTitle, "Browseren tillod ikke at lægge tallene på udklipsholderen.");
      }
    },

    Luk1: () => show("Resultat", false),
  };

  // Runs a call into the core; a fatal numeric error ends the calculator, as
  // it ends the desktop program.
  const callCore = (call) => {
    try {
      return call();
    } catch (error) {
      ended = true;
      for (const id of ["Button3", "Button4"]) $(id).disabled = true;
      $("Status").textContent = "Beregneren er standset efter en fejl. Genindlæs siden for at begynde forfra.";
      show("Status", true);
      return undefined;
    }
  };

  // ------------------------------------------------------------ boxes

  // Reports made while the core computed ("sqrt: DOMAIN error"), in order.
  const reports = [];

  const showReports = async () => {
    while (reports.length > 0) {
      const {caption, message} = reports.shift();
      await messageBox(caption, message);
    }
  };

  // A modal box in the page; resolves with true when the user chose the
  // question's yes.
  const messageBox = (caption, text, question) => new Promise((resolve) => {
    const box = $("MessageBox");
    $("MessageCaption").textContent = caption;
    $("MessageText").textContent = text;
    show("MessageYes", Boolean(question));
    $("MessageOk").textContent = question ? "Annuller" : "OK";
    box.returnValue = "";
    box.dataset.count = String(Number(box.dataset.count || 0) + 1);  // one more box shown
    box.addEventListener("close", () => resolve(box.returnValue === "yes"), {once: true});
    box.showModal();
    // As on the desktop, Enter answers OK, or cancels a question.
    $("MessageOk").focus();
  });

  // ------------------------------------------------------------ the log

  // A new line always starts on a line of its own; when the user has removed
  // the final line break, the log again ends without one.
  const appendLine = (line) => {
    const log = $("RichEdit1");
    const text = log.value;
    log.value = text === "" || text.endsWith("\n") ? `${text}${line}\n` : `${text}\n${line}`;
  };

  const saveLog = async () => {
    if (!core || ended) return;
    const text = $("RichEdit1").value;
    const lacking = core.ccall("vimra_lacking_characters", "string", ["string"], [text])
                        .split("\n").slice(0, -1);
    if (lacking.length > 0) {
      // The desktop's question: the first five, each with its glyph (when it
      // has a visible one) and its code.
      const named = lacking.slice(0, 5).map((c) => {
        const code = `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, "0")}`;
        return /[\p{C}\p{Z}\p{Mn}]/u.test(c) ? `(${code})` : `${c} (${code})`;
      });
      const list = named.join(", ") + (lacking.length > 5 ? " med flere" : "");
      const question = "Loggen indeholder tegn, som filen ikke kan rumme " +
                       `(den gemmes i tegnsættet Windows-1252): ${list}.\n\n` +
                       "Gemmer du alligevel, bliver de til \"?\" i filen.";
      if (!(await messageBox(kApplicationTitle, question, true))) return;
    }
    const start = core.ccall("vimra_log_file", "number", ["string"], [text]);
    const bytes = core.HEAPU8.slice(start, start + core._vimra_answer_length());
    const url = URL.createObjectURL(new Blob([bytes], {type: "text/plain;charset=windows-1252"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = kLogFileName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };

  // ------------------------------------------------------------ meta-analysis

  // The table, its figures and the forest plot, all from the core; the page
  // only puts them in place.
  const kMetaFileName = "Metaanalyse.csv";

  const showMeta = () => {
    if (!core || ended) return;
    const dark = matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
    const [summary, svg, rows] = core.ccall("vimra_meta_view", "string", ["number"], [dark])
                                     .split("\f");
    $("ResultatLabel").textContent = summary;
    if (svg.startsWith("<svg")) {
      $("Plot").innerHTML = svg;  // the core's own SVG text, labels escaped there
    } else {
      $("Plot").textContent = svg;
    }
    const body = $("Tabel").tBodies[0];
    body.replaceChildren();
    rows.split("\n").slice(0, -1).forEach((line, row) => {
      const tr = body.insertRow();
      for (const cell of line.split("\t")) tr.insertCell().textContent = cell;
      const actions = tr.insertCell();
      for (const [face, name, call] of [["↑", "Flyt op", () => core._vimra_meta_move(row, -1)],
                                        ["↓", "Flyt ned", () => core._vimra_meta_move(row, 1)],
                                        ["Fjern", "Fjern", () => core._vimra_meta_remove(row)]]) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = face;
        button.setAttribute("aria-label", `${name}: række ${row + 1}`);
        button.addEventListener("click", () => { call(); showMeta(); });
        actions.append(button);
      }
    });
  };

  // Reads bytes or text into the table and names the rows that could not be
  // read; the others are kept.
  const readIntoMeta = async (bytes, pasted, replace) => {
    const memory = core._malloc(Math.max(bytes.length, 1));
    core.HEAPU8.set(bytes, memory);
    const problems = core.ccall("vimra_meta_read", "string",
                                ["number", "number", "number", "number"],
                                [memory, bytes.length, pasted ? 1 : 0, replace ? 1 : 0]);
    core._free(memory);
    showMeta();
    if (problems) {
      await messageBox(kApplicationTitle,
                       `Disse rækker kunne ikke læses; de øvrige er med.\n\n${problems.trimEnd()}`);
    }
  };

  Object.assign(handlers, {
    async FoejButton() {
      const problem = core.ccall("vimra_meta_add_details", "string", [], []);
      if (problem) {
        await messageBox(kApplicationTitle, problem);
        return;
      }
      showMeta();
      $("Metaanalyse").scrollIntoView({block: "nearest"});
    },

    IndsaetButton: () => {
      const text = $("IndsaetText").value;
      $("IndsaetText").value = "";
      return readIntoMeta(new TextEncoder().encode(text), true, false);
    },

    async AabnButton() {
      const file = $("AabnButton").files[0];
      if (!file) return;
      if (core._vimra_meta_modified() &&
          !(await messageBox(kApplicationTitle,
                             "Tabellen over studier er ikke gemt. Åbn filen alligevel?", true))) {
        return;
      }
      await readIntoMeta(new Uint8Array(await file.arrayBuffer()), false, true);
      $("AabnButton").value = "";
    },

    GemButton() {
      const start = core.ccall("vimra_meta_csv", "number", [], []);
      const bytes = core.HEAPU8.slice(start, start + core._vimra_answer_length());
      const url = URL.createObjectURL(new Blob([bytes], {type: "text/csv;charset=utf-8"}));
      const link = document.createElement("a");
      link.href = url;
      link.download = kMetaFileName;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },

    MetodeBox: () => {
      core._vimra_meta_options($("MetodeBox").selectedIndex, $("KnhaBox").checked ? 1 : 0);
      showMeta();
    },
  });
  handlers.KnhaBox = handlers.MetodeBox;

  const connectMeta = () => {
    for (const id of ["FoejButton", "IndsaetButton", "GemButton"]) {
      $(id).addEventListener("click", () => { if (core && !ended) handlers[id](); });
    }
    for (const id of ["AabnButton", "MetodeBox", "KnhaBox"]) {
      $(id).addEventListener("change", () => { if (core && !ended) handlers[id](); });
    }
    // The table is not lost with the page: leaving with unsaved rows asks.
    addEventListener("beforeunload", (event) => {
      if (core && !ended && core._vimra_meta_modified()) event.preventDefault();
    });
  };

  // ------------------------------------------------------------ tabs

  const selectTab = (tab) => {
    if (tab.getAttribute("aria-selected") === "true") return;
    for (const other of document.querySelectorAll("[role=tab]")) {
      const selected = other === tab;
      other.setAttribute("aria-selected", String(selected));
      other.tabIndex = selected ? 0 : -1;
      show(other.getAttribute("aria-controls"), selected);
    }
    handlers.PageControl1();
  };

  const connectTabs = () => {
    const tabs = [...document.querySelectorAll("[role=tab]")];
    for (const tab of tabs) {
      tab.addEventListener("click", () => selectTab(tab));
      tab.addEventListener("keydown", (event) => {
        const step = {ArrowRight: 1, ArrowLeft: -1}[event.key];
        if (!step) return;
        const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
        selectTab(next);
        next.focus();
      });
    }
  };

  // ------------------------------------------------------------ start

  const connect = () => {
    for (const id of ["Button1", "Button2", "Button3", "Button4", "Gemlog", "Luk1",
                      "KopierButton"]) {
      $(id).addEventListener("click", () => {
        if (id !== "Button2" && (!core || ended)) return;
        handlers[id]();
      });
    }
    for (const id of ["CheckBox1", "CheckBox2"]) {
      $(id).addEventListener("change", () => { if (core && !ended) handlers[id](); });
    }
    // A radio button reports a change only when it becomes the selected one.
    for (const id of ["RadioGroup2", "RadioGroup3"]) {
      $(id).addEventListener("change", () => { if (core && !ended) handlers[id](); });
    }
    connectTabs();
    $("Detaljer").addEventListener("toggle", followInDetails);
    // A double-click on an output field opens the details, as on the desktop.
    for (const output of document.querySelectorAll("input.output")) {
      output.addEventListener("dblclick", () => {
        $("Detaljer").open = true;
        $("Detaljer").scrollIntoView({block: "nearest"});
      });
    }
    // As on the desktop: Enter in a field of the tabs computes, and Escape
    // closes the explanation.
    $("PageControl1").addEventListener("keydown", (event) => {
      if (event.key === "Enter" && event.target.matches("input[type=text]")) {
        event.preventDefault();
        $("Button3").click();
      }
    });
    document.addEventListener("keydown", (event) => {
      if (event.key === "Escape" && $("Forklar").open) $("Forklar").close();
    });
  };

  connect();
  connectMeta();
  createVimra({
    onReport(caption, message, fatal) {
      reports.push({caption, message});
      if (fatal) showReports();
    },
  }).then((module) => {
    core = module;
    for (const id of ["Button3", "Button4"]) $(id).disabled = false;
    show("Status", false);
    $("Vimra").setAttribute("aria-busy", "false");
    showMeta();
    document.documentElement.dataset.ready = String(performance.now());
  }, () => {
    $("Status").textContent = "Beregneren kunne ikke indlæses i denne browser.";
  });
})();
