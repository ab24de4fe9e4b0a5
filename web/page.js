// SPDX-License-Identifier: GPL-3.0-or-later
// The page's plumbing: it reports the user's events on the main window and
// the details to the core in vimra.wasm, whose form models decide everything
// they show, and it does what only the page can: the message boxes, the
// result log's text area and its download, the clipboard, the dialogs and the
// focus.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const kLogFileName = "Resultat.txt";

  let core = null;  // the WebAssembly module, once loaded
  let ended = false;  // a fatal numeric error has ended the calculator
  let title = "";  // the application's, the caption of its boxes

  const show = (id, visible) => { $(id).hidden = !visible; };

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

  // The boxes the core asked for, in order: its reports ("sqrt: DOMAIN
  // error") and the form's error and warning boxes.
  const pending = [];
  let showing = false;

  const showPending = async () => {
    if (showing) return;
    showing = true;
    while (pending.length > 0) {
      const {caption, message, field} = pending.shift();
      if (field) {
        // After the box of a field's error: that field, its text selected.
        $(field).focus();
        $(field).select();
      } else {
        await messageBox(caption, message);
      }
    }
    showing = false;
  };

  // A modal box in the page with the given answers' captions (yes, no and
  // ok, the last of which also cancels); resolves with the chosen one's
  // value, "" for Escape. `focus` is the answer Enter gives.
  const askBox = (caption, text, answers, focus) => new Promise((resolve) => {
    const box = $("MessageBox");
    $("MessageCaption").textContent = caption;
    $("MessageText").textContent = text;
    for (const [id, key] of [["MessageYes", "yes"], ["MessageNo", "no"], ["MessageOk", "ok"]]) {
      show(id, key in answers);
      if (key in answers) $(id).textContent = answers[key];
    }
    box.returnValue = "";
    box.dataset.count = String(Number(box.dataset.count || 0) + 1);  // one more box shown
    box.addEventListener("close", () => resolve(box.returnValue), {once: true});
    box.showModal();
    $({yes: "MessageYes", no: "MessageNo", ok: "MessageOk"}[focus]).focus();
  });

  // A modal box in the page; resolves with true when the user chose the
  // question's yes. As on the desktop, Enter answers OK, or cancels a question.
  const messageBox = async (caption, text, question) =>
    (await askBox(caption, text, question ? {yes: "Gem", ok: "Annuller"} : {ok: "OK"}, "ok")) ===
    "yes";

  // ------------------------------------------------------------ events

  // One event of the main window, by the control's designer name.
  const report = (id, value = 0) => {
    if (!core || ended) return;
    callCore(() => core.ccall("vimra_event", null, ["string", "number"], [id, value]));
    showPending();
  };

  const itemIndex = (group) =>
      [...$(group).querySelectorAll("input[type=radio]")].findIndex((item) => item.checked);

  // The tab bar: the selected tab shows its sheet.
  const selectTab = (tab) => {
    if (tab.getAttribute("aria-selected") === "true") return;
    const tabs = [...document.querySelectorAll("[role=tab]")];
    for (const other of tabs) {
      const selected = other === tab;
      other.setAttribute("aria-selected", String(selected));
      other.tabIndex = selected ? 0 : -1;
      show(other.getAttribute("aria-controls"), selected);
    }
    report("PageControl1", tabs.indexOf(tab));
  };

  // ------------------------------------------------------------ the log

  // A new line always starts on a line of its own; when the user has removed
  // the final line break, the log again ends without one.
  const appendLine = (line) => {
    const log = $("RichEdit1");
    const text = log.value;
    log.value = text === "" || text.endsWith("\n") ? `${text}${line}\n` : `${text}\n${line}`;
  };

  const appendToLog = (lines) => {
    for (const line of lines) appendLine(line);
    const log = $("RichEdit1");
    show("Resultat", true);
    log.scrollTop = log.scrollHeight;
    $("Resultat").scrollIntoView({block: "nearest"});
  };

  const downloadBlob = (blob, name) => {
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };

  // The answer's bytes, which the core left in its memory, as a downloaded file.
  const downloadAnswer = (start, type, name) => {
    const bytes = core.HEAPU8.slice(start, start + core._vimra_answer_length());
    downloadBlob(new Blob([bytes], {type}), name);
  };

  const saveLog = async () => {
    if (!core || ended) return;
    const text = $("RichEdit1").value;
    const question = core.ccall("vimra_save_question", "string", ["string"], [text]);
    if (question && !(await messageBox(title, question, true))) return;
    downloadAnswer(core.ccall("vimra_log_file", "number", ["string"], [text]),
                   "text/plain;charset=windows-1252", kLogFileName);
  };

  // ------------------------------------------------------------ details

  // Every event of the details goes to their form model (core::DetailsForm)
  // by the control's designer name; the section's own name when it opens or
  // closes, since it follows the computations only while open.
  const reportDetails = (id, value = 0) => {
    if (!core || ended) return;
    callCore(() => core.ccall("vimra_details_event", null, ["string", "number"], [id, value]));
    showPending();
  };

  const connectDetails = () => {
    const details = $("Detaljer");
    for (const button of details.querySelectorAll("button")) {
      button.addEventListener("click", () => reportDetails(button.id));
    }
    for (const choice of details.querySelectorAll("input[type=radio]")) {
      choice.addEventListener("change", () => { if (choice.checked) reportDetails(choice.id, 1); });
    }
    details.addEventListener("toggle", () => reportDetails(details.id, details.open ? 1 : 0));
  };

  // What the details copy, onto the clipboard.
  const copyText = async (text) => {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      pending.push({caption: title,
                    message: "Browseren tillod ikke at lægge tallene på udklipsholderen."});
      showPending();
    }
  };

  // ------------------------------------------------------------ meta-analysis

  // The table, its figures and the forest plot, all from the core; the page
  // only puts them in place.
  const kMetaFileName = "Metaanalyse.csv";
  const kForestFileName = "Forest plot";

  // The forest plot for a file: white, as the desktop saves it, whatever the
  // page's colours; empty when there is none.
  const forestSvg = () => {
    const svg = JSON.parse(core.ccall("vimra_meta_view", "string", ["number"], [0])).svg;
    return svg && svg.startsWith("<svg") ? svg : "";
  };

  // The SVG drawn at twice its size on a canvas, as the desktop's PNG; a data
  // address, since the page's security policy allows no other image source.
  const forestPng = (svg) => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = 2 * image.naturalWidth;
      canvas.height = 2 * image.naturalHeight;
      canvas.getContext("2d").drawImage(image, 0, 0, canvas.width, canvas.height);
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("toBlob"))), "image/png");
    };
    image.onerror = reject;
    image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(svg);
  });
  // The planning section's script (plan.js) saves its pictures through the same helpers.
  window.VimraPage = {downloadBlob, pngOf: forestPng};

  // The undo and redo buttons and the status line follow the table's history.
  const showHistory = () => {
    const [undo, redo, status] =
        core.ccall("vimra_meta_history", "string", [], []).split("\t");
    $("FortrydButton").disabled = !undo;
    $("GentagButton").disabled = !redo;
    $("FortrydButton").title = undo ? `Fortryd: ${undo} (Ctrl+Z)` : "";
    $("GentagButton").title = redo ? `Gentag: ${redo} (Ctrl+Shift+Z)` : "";
    $("MetaStatus").textContent = status;
  };

  // `added`: the last row is new, and is shown and marked.
  const showMeta = (added = false) => {
    if (!core || ended) return;
    const dark = matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
    // Structured, so that a label keeps any character it was typed with.
    const view = JSON.parse(core.ccall("vimra_meta_view", "string", ["number"], [dark]));
    $("ResultatLabel").textContent = view.summary;
    if (view.svg) {
      $("Plot").innerHTML = view.svg;  // the core's own SVG text, labels escaped there
    } else {
      $("Plot").textContent = view.message;
    }
    $("PngButton").disabled = $("SvgButton").disabled = !view.svg;
    const body = $("Tabel").tBodies[0];
    body.replaceChildren();
    view.rows.forEach((cells, row) => {
      const tr = body.insertRow();
      for (const cell of cells) tr.insertCell().textContent = cell;
      // A row that cannot be pooled until mended is marked, its message on it.
      const problem = cells[cells.length - 1];
      if (problem) {
        tr.classList.add("bad");
        tr.title = problem;
      }
      const actions = tr.insertCell();
      for (const [face, name, call] of [["↑", "Flyt op", () => core._vimra_meta_move(row, -1)],
                                        ["↓", "Flyt ned", () => core._vimra_meta_move(row, 1)],
                                        ["Fjern", "Fjern", () => core._vimra_meta_remove(row)]]) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = face;
        button.setAttribute("aria-label", `${name}: række ${row + 1}`);
        button.addEventListener("click", () => {
          call();
          showMeta();
          // The focus stays in the table, not on the next row's button, so
          // that a second Enter does not remove another study.
          $("Tabel").focus();
        });
        actions.append(button);
      }
    });
    showHistory();
    if (added && body.rows.length > 0) {
      const last = body.rows[body.rows.length - 1];
      last.classList.add("added");
      last.scrollIntoView({block: "nearest"});
    }
  };

  const undoMeta = (by) => {
    if (!core || ended) return;
    if (core._vimra_meta_undo(by)) showMeta();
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
    if (problems) await messageBox(title, problems);
  };

  // A study the details added: shown, marked and in view.
  const showAddedStudy = () => {
    showMeta(true);
    $("Metaanalyse").scrollIntoView({block: "nearest"});
    $("Tabel").tBodies[0].lastElementChild?.scrollIntoView({block: "nearest"});
  };

  const metaHandlers = {
    IndsaetButton: () => {
      const text = $("IndsaetText").value;
      $("IndsaetText").value = "";
      return readIntoMeta(new TextEncoder().encode(text), true, false);
    },

    async AabnButton() {
      const file = $("AabnButton").files[0];
      if (!file) return;
      if (core._vimra_meta_modified()) {
        // The desktop's question and answers: save first, don't save, or cancel.
        const [question, answers] =
            core.ccall("vimra_meta_question", "string", [], []).split("\f");
        const [save, discard, cancel] = answers.split("\n");
        const answer = await askBox(title, question, {yes: save, no: discard, ok: cancel}, "yes");
        if (answer === "yes") {
          metaHandlers.GemButton();
        } else if (answer !== "no") {
          $("AabnButton").value = "";
          return;
        }
      }
      const tooLarge = core.ccall("vimra_meta_file_problem", "string", ["string", "number"],
                                  [file.name, file.size]);
      if (tooLarge) {
        $("AabnButton").value = "";
        await messageBox(title, tooLarge);
        return;
      }
      await readIntoMeta(new Uint8Array(await file.arrayBuffer()), false, true);
      $("AabnButton").value = "";
    },

    FortrydButton: () => undoMeta(-1),
    GentagButton: () => undoMeta(1),

    GemButton() {
      downloadAnswer(core.ccall("vimra_meta_csv", "number", [], []), "text/csv;charset=utf-8",
                     kMetaFileName);
    },

    SvgButton() {
      const svg = forestSvg();
      if (svg) downloadBlob(new Blob([svg], {type: "image/svg+xml"}), `${kForestFileName}.svg`);
    },

    async PngButton() {
      const svg = forestSvg();
      if (!svg) return;
      try {
        downloadBlob(await forestPng(svg), `${kForestFileName}.png`);
      } catch {
        await messageBox(title, "Browseren kunne ikke tegne forest plot som PNG.");
      }
    },

    MetodeBox: () => {
      core._vimra_meta_options($("MetodeBox").selectedIndex, $("KnhaBox").checked ? 1 : 0);
      showMeta();
    },
  };
  metaHandlers.KnhaBox = metaHandlers.MetodeBox;

  const connectMeta = () => {
    for (const id of ["IndsaetButton", "GemButton", "SvgButton", "PngButton",
                      "FortrydButton", "GentagButton"]) {
      $(id).addEventListener("click", () => { if (core && !ended) metaHandlers[id](); });
    }
    for (const id of ["AabnButton", "MetodeBox", "KnhaBox"]) {
      $(id).addEventListener("change", () => { if (core && !ended) metaHandlers[id](); });
    }
    // The plot follows a change of the colour scheme, as the page does.
    matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => showMeta());
    // Ctrl+Z and Ctrl+Shift+Z undo and redo the table's changes, except in a
    // text field, which keeps its own undo.
    document.addEventListener("keydown", (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== "z") {
        return;
      }
      if (event.target.closest("input, textarea, select, [contenteditable]") ||
          $("MessageBox").open) {
        return;
      }
      event.preventDefault();
      undoMeta(event.shiftKey ? 1 : -1);
    });
    // The table is not lost with the page: leaving with unsaved rows asks.
    addEventListener("beforeunload", (event) => {
      if (core && !ended && core._vimra_meta_modified()) event.preventDefault();
    });
  };

  // ------------------------------------------------------------ start

  const connect = () => {
    for (const button of document.querySelectorAll("#Vimra button:not([role=tab])")) {
      if (button.id === "Button2") continue;
      button.addEventListener("click", () => report(button.id));
    }
    for (const box of document.querySelectorAll("#Vimra input[type=checkbox]")) {
      box.addEventListener("change", () => report(box.id, box.checked ? 1 : 0));
    }
    // A radio button reports a change only when it becomes the selected one.
    for (const group of document.querySelectorAll("#Vimra fieldset")) {
      group.addEventListener("change", () => report(group.id, itemIndex(group.id)));
    }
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
    $("Button2").addEventListener("click", () => {
      const box = $("Forklar");
      if (!box.open) box.show();
      $("ForklarText").focus();
    });
    $("Gemlog").addEventListener("click", saveLog);
    $("Luk1").addEventListener("click", () => show("Resultat", false));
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
  connectDetails();
  connectMeta();
  createVimra({
    onReport(caption, message, fatal) {
      pending.push({caption, message});
      if (fatal) showPending();
    },
    onMessage(error, caption, message) { pending.push({caption, message}); },
    onFocusField(field) { pending.push({field}); },
    // A form model's question (core::View::Ask): up to three buttons, in
    // the box's places for yes, no and ok; Escape chooses `escape`.
    onAsk(question, caption, text, buttons, defaultButton, escape) {
      const keys = ["yes", "no", "ok"].slice(3 - Math.min(buttons.length, 3));
      const answers = Object.fromEntries(
          keys.map((key, i) => [key, buttons[i].replace(/&(.)/g, "$1")]));
      askBox(caption, text, answers, keys[defaultButton] || keys[0]).then((value) => {
        const chosen = keys.indexOf(value);
        callCore(() => core._vimra_answer(question, chosen < 0 ? escape : chosen));
      });
    },
    onLog: appendToLog,
    onCopy: copyText,
    onStudyAdded: showAddedStudy,
    // The browser's Unicode categories: no glyph of its own for a control,
    // format or unassigned character, a separator or a non-spacing mark.
    hasGlyph: (c) => !/[\p{C}\p{Z}\p{Mn}]/u.test(String.fromCodePoint(c)),
  }).then((module) => {
    core = module;
    title = core.ccall("vimra_application_title", "string", [], []);
    show("Status", false);
    $("Vimra").setAttribute("aria-busy", "false");
    showMeta();
    document.documentElement.dataset.ready = String(performance.now());
  }, () => {
    $("Status").textContent = "Beregneren kunne ikke indlæses i denne browser.";
  });
})();
