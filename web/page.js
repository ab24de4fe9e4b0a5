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
    const tabs = [...document.querySelectorAll("#PageControl1 [role=tab]")];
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
    for (const field of details.querySelectorAll("input[type=text]")) {
      field.addEventListener("input", () => reportDetails(field.id));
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

  // The meta-analysis' events go to its form model (core::MetaForm) by the
  // control's id; the page only keeps the table's selection, picks the file
  // and hands over its bytes, downloads and copies.
  const metaSection = () => $("Metaanalyse");
  const metaTable = () => metaSection().querySelector("table");
  let selectedRow = -1;

  const metaEvent = (id, value) => {
    if (!core || ended) return;
    callCore(() => core.ccall("vimra_meta_event", null, ["string", "number"], [id, value]));
    showPending();
  };

  // The table draws only the rows in view and a margin around them (the
  // core gives their texts, vimra_meta_rows); a spacer row above and below,
  // in the head and the foot, keeps the scroll height of them all. So a
  // change with 10,000 rows costs the page no more than with ten.
  const kMargin = 40;  // rows drawn beyond each edge of the view
  const shape = {count: 0, headings: [], columns: [], editable: []};
  let drawn = {first: 0, end: 0};  // the rows drawn now
  let rowHeight = 0;  // measured from the drawn rows
  let headHeight = 0;  // the headings' row's, measured once shown
  let editing = null;  // the cell being edited: {row, column, input}

  const scrollBox = () => metaTable().parentElement;

  const spacer = (section) => {
    let tr = section.querySelector("tr.spacer");
    if (!tr) {
      tr = document.createElement("tr");
      tr.className = "spacer";
      tr.setAttribute("aria-hidden", "true");
      tr.append(document.createElement("td"));
      section.append(tr);
    }
    tr.cells[0].colSpan = Math.max(shape.headings.length, 1);
    return tr;
  };

  // The rows that the view shows, from the box's scroll position.
  const headingsHeight = () => headHeight || (headHeight = metaTable().tHead.rows[0].offsetHeight);
  const rowsInView = () => {
    const box = scrollBox();
    const height = rowHeight || 24;
    const top = Math.max(0, box.scrollTop - headingsHeight());
    const first = Math.floor(top / height);
    return {first, end: first + Math.ceil(box.clientHeight / height) + 1};
  };

  const drawRows = () => {
    const table = metaTable();
    const view = rowsInView();
    const first = Math.min(Math.max(0, view.first - kMargin), shape.count);
    const end = Math.min(shape.count, view.end + kMargin);
    const rows = end > first ? JSON.parse(callCore(() => core.ccall(
        "vimra_meta_rows", "string", ["number", "number"], [first, end - first])) || "[]") : [];
    const body = table.tBodies[0];
    const drawnRows = rows.map(([message, ...cells], i) => {
      const tr = document.createElement("tr");
      const row = first + i;
      tr.dataset.row = String(row);
      tr.setAttribute("aria-rowindex", String(row + 2));  // the headings are row 1
      tr.setAttribute("aria-selected", String(row === selectedRow));
      for (const cell of cells) tr.insertCell().textContent = cell;
      if (message !== "") {
        tr.className = "bad";
        tr.title = message;
      }
      return tr;
    });
    body.replaceChildren(...drawnRows);
    drawn = {first, end: first + drawnRows.length};
    if (drawnRows.length > 0 && !rowHeight) rowHeight = body.offsetHeight / drawnRows.length;
    spacer(table.tHead).style.height = `${first * rowHeight}px`;
    spacer(table.tFoot).style.height = `${(shape.count - drawn.end) * rowHeight}px`;
    spacer(table.tHead).hidden = first === 0;
    spacer(table.tFoot).hidden = drawn.end >= shape.count;
    table.setAttribute("aria-rowcount", String(shape.count + 1));
  };

  // The drawn element of a row; null when it is not drawn.
  const rowElement = (row) =>
      row >= drawn.first && row < drawn.end ? metaTable().tBodies[0].rows[row - drawn.first] : null;

  // Scrolls the box so that the row is in view, drawing what it then shows.
  const scrollToRow = (row) => {
    const box = scrollBox();
    const head = headingsHeight();
    const top = head + row * rowHeight;
    if (top - head < box.scrollTop) {
      box.scrollTop = top - head;
    } else if (top + rowHeight > box.scrollTop + box.clientHeight) {
      box.scrollTop = top + rowHeight - box.clientHeight;
    }
    const view = rowsInView();
    if (view.first < drawn.first || Math.min(view.end, shape.count) > drawn.end) drawRows();
    rowElement(row)?.scrollIntoView({block: "nearest"});
  };

  const selectRow = (row) => {
    rowElement(selectedRow)?.setAttribute("aria-selected", "false");
    selectedRow = row >= 0 && row < shape.count ? row : -1;
    if (selectedRow < 0) return;
    scrollToRow(selectedRow);
    rowElement(selectedRow)?.setAttribute("aria-selected", "true");
  };

  // The table's shape as the core says it after a change: {count, headings,
  // columns (the core's), editable}. The rows in view are drawn anew.
  const tableChanged = (json) => {
    editing = null;
    Object.assign(shape, JSON.parse(json));
    const head = metaTable().tHead;
    const headings = [...(head.rows[0]?.cells ?? [])].map((th) => th.textContent);
    if (headings.join("\n") !== shape.headings.join("\n") || head.rows.length === 0) {
      head.replaceChildren();
      headHeight = 0;
      const headRow = head.insertRow();
      headRow.setAttribute("aria-rowindex", "1");
      for (const heading of shape.headings) {
        const th = document.createElement("th");
        th.textContent = heading;
        headRow.append(th);
      }
    }
    if (!metaTable().tFoot) metaTable().createTFoot();
    drawRows();
    selectRow(selectedRow);
  };

  // Editing a cell the core lets the user type into: a double-click, or F2
  // or Enter on the chosen row (its first such cell). Enter or leaving the
  // field hands the text to the core; Escape keeps the cell as it was.
  const editCell = (row, index, text) => {
    const tr = rowElement(row);
    if (!tr || !shape.editable[index] || editing) return;
    const td = tr.cells[index];
    const column = shape.columns[index];
    const input = document.createElement("input");
    input.type = "text";
    const before = callCore(() => core.ccall("vimra_meta_cell", "string", ["number", "number"],
                                             [row, column])) ?? "";
    input.value = text ?? before;
    input.setAttribute("aria-label", shape.headings[index]);
    editing = {row, index, column, input, before};
    td.replaceChildren(input);
    input.focus();
    input.select();
    input.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        finishEdit(event.key === "Enter", true);
      }
    });
    input.addEventListener("blur", () => finishEdit(true, false));
  };

  // `refocus`: the table takes the focus back (after Enter or Escape, not
  // when the user went elsewhere).
  const finishEdit = (commit, refocus) => {
    const edit = editing;
    if (!edit || !core || ended) return;
    editing = null;
    if (commit && edit.input.value !== edit.before) {
      const typed = edit.input.value;
      const taken = callCore(() => core.ccall(
          "vimra_meta_edit", "number", ["number", "number", "string"],
          [edit.row, edit.column, typed]));
      showPending();
      // A refused text stays in the cell to be mended; the status line says why.
      if (taken === 0 && refocus) {
        editCell(edit.row, edit.index, typed);
        return;
      }
    } else {
      drawRows();
    }
    if (refocus) metaTable().focus();
  };

  const onScroll = () => {
    if (editing) return;  // the edited row stays drawn until the edit ends
    const view = rowsInView();
    const end = Math.min(view.end, shape.count);
    if (view.first < drawn.first || end > drawn.end ||
        view.first - drawn.first > 2 * kMargin || drawn.end - end > 2 * kMargin) {
      drawRows();
    }
  };

  const picker = document.createElement("input");
  picker.type = "file";
  picker.accept = ".csv,.tsv,.txt,text/csv,text/plain";

  const readChosenFile = async () => {
    const file = picker.files[0];
    picker.value = "";
    if (!file || !core || ended) return;
    if (!callCore(() => core.ccall("vimra_meta_open", "number", ["string", "number"],
                                   [file.name, file.size]))) {
      showPending();
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const memory = core._malloc(Math.max(bytes.length, 1));
    core.HEAPU8.set(bytes, memory);
    callCore(() => core.ccall("vimra_meta_read", null, ["string", "number", "number"],
                              [file.name, memory, bytes.length]));
    core._free(memory);
    showPending();
  };

  // The SVG drawn at twice its size on a canvas, as the desktop's PNG; a data
  // address, since the page's security policy allows no other image source.
  const svgToPng = (svg) => new Promise((resolve, reject) => {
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
  window.VimraPage = {downloadBlob, pngOf: svgToPng};

  const connectMeta = () => {
    const section = metaSection();
    for (const button of section.querySelectorAll("button:not([role=tab])")) {
      button.addEventListener("click", () => metaEvent(button.id, selectedRow));
    }
    // The result's tabs: the core shows the panel and computes its figures.
    for (const tabs of section.querySelectorAll("[role=tablist]")) {
      const all = [...tabs.querySelectorAll("[role=tab]")];
      for (const tab of all) {
        tab.addEventListener("click", () => {
          metaEvent(tabs.parentElement.id, all.indexOf(tab));
          callCore(() => core._vimra_meta_redraw());
        });
      }
    }
    // The level, when the user leaves the field (or presses Enter).
    for (const field of section.querySelectorAll("input[type=text]")) {
      field.addEventListener("change", () => metaEvent(field.id, 0));
    }
    for (const list of section.querySelectorAll("select")) {
      list.addEventListener("change", () => metaEvent(list.id, list.selectedIndex));
    }
    for (const box of section.querySelectorAll("input[type=checkbox]")) {
      box.addEventListener("change", () => metaEvent(box.id, box.checked ? 1 : 0));
    }
    // A click chooses a row, as on the desktop; the arrow keys move the choice.
    metaTable().addEventListener("click", (event) => {
      const tr = event.target.closest("tbody tr");
      if (tr && !event.target.closest("input")) selectRow(Number(tr.dataset.row));
    });
    metaTable().addEventListener("dblclick", (event) => {
      const td = event.target.closest("tbody td");
      if (!td || event.target.closest("input")) return;
      const row = Number(td.parentElement.dataset.row);
      selectRow(row);
      editCell(row, td.cellIndex);
    });
    // The arrows, Page Up and Down, Home and End move the choice.
    metaTable().addEventListener("keydown", (event) => {
      if (event.target.closest("input")) return;
      if (event.key === "Escape") selectRow(-1);
      if ((event.key === "F2" || event.key === "Enter") && selectedRow >= 0) {
        event.preventDefault();
        editCell(selectedRow, shape.editable.indexOf(true));
        return;
      }
      const page = Math.max(1, Math.floor(scrollBox().clientHeight / (rowHeight || 24)) - 1);
      const to = {ArrowDown: selectedRow + 1, ArrowUp: selectedRow - 1,
                  PageDown: selectedRow + page, PageUp: selectedRow - page,
                  Home: 0, End: shape.count - 1}[event.key];
      if (to === undefined || shape.count === 0) return;
      event.preventDefault();
      selectRow(Math.min(Math.max(0, to), shape.count - 1));
    });
    scrollBox().classList.add("rows");
    scrollBox().addEventListener("scroll", onScroll);
    // A box grown taller (a larger window, the section first laid out) may
    // show rows beyond those drawn.
    new ResizeObserver(onScroll).observe(scrollBox());
    // In the page, so that it stays reachable; the window's "Åbn…" opens it.
    picker.hidden = true;
    section.append(picker);
    picker.addEventListener("change", readChosenFile);
    // The plot follows a change of the colour scheme, as the page does.
    matchMedia("(prefers-color-scheme: dark)").addEventListener("change", () => {
      if (core && !ended) callCore(() => core._vimra_meta_redraw());
    });
    // Ctrl+Z and Ctrl+Shift+Z undo and redo the table's changes, except in a
    // text field, which keeps its own undo.
    document.addEventListener("keydown", (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.key.toLowerCase() !== "z") {
        return;
      }
      if (event.target.closest("input, textarea, select, [contenteditable]") ||
          $("MessageBox").open || !core || ended) {
        return;
      }
      event.preventDefault();
      callCore(() => core._vimra_meta_undo(event.shiftKey ? 1 : -1));
      showPending();
    });
    // The table is not lost with the page: leaving with unsaved rows asks.
    addEventListener("beforeunload", (event) => {
      if (core && !ended && core._vimra_meta_modified()) event.preventDefault();
    });
  };

  // ------------------------------------------------------------ "Tilføj studie"

  // The dialog's events go to its form model (core::AddStudyForm) as the
  // user types; the page only opens and closes the dialog when it says so.
  const typingEvent = (id, value) => {
    if (!core || ended) return;
    callCore(() => core.ccall("vimra_typing_event", null, ["string", "number"], [id, value]));
    showPending();
  };

  const connectTyping = () => {
    const dialog = $("Tilfoej");
    for (const button of dialog.querySelectorAll("button")) {
      button.addEventListener("click", () => typingEvent(button.id, 0));
    }
    for (const field of dialog.querySelectorAll("input[type=text]")) {
      field.addEventListener("input", () => typingEvent(field.id, 0));
    }
    for (const list of dialog.querySelectorAll("select")) {
      list.addEventListener("change", () => typingEvent(list.id, list.selectedIndex));
    }
    // Escape closes it as "Annuller" does; Enter in a field adds, as the
    // desktop's default button does.
    dialog.addEventListener("cancel", (event) => {
      event.preventDefault();
      typingEvent("AnnullerButton", 0);
    });
    dialog.addEventListener("keydown", (event) => {
      if (event.key === "Enter" && event.target.matches("input[type=text]")) {
        event.preventDefault();
        if (!$("TilfoejButton").disabled) typingEvent("TilfoejButton", 0);
      }
    });
  };

  const showTyping = (shown) => {
    const dialog = $("Tilfoej");
    if (shown && !dialog.open) dialog.showModal();
    if (!shown && dialog.open) {
      dialog.close();
      $("TilfoejStudieButton").focus();
    }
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
    const tabs = [...document.querySelectorAll("#PageControl1 [role=tab]")];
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
  connectTyping();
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
    // A study the details added: the meta-analysis, which has chosen its row, in view.
    onStudyAdded: () => metaSection().scrollIntoView({block: "nearest"}),
    // The meta-analysis' plumbing (web/vimra_web.cpp's MetaPage).
    onTableChanged: tableChanged,
    onTableSelect: selectRow,
    onChooseFile: () => picker.click(),
    onTypingShown: showTyping,
    onDownload: (bytes, type, name) => downloadBlob(new Blob([bytes], {type}), name),
    onSavePng(svg, name) {
      svgToPng(svg).then((blob) => downloadBlob(blob, name), () => {
        messageBox(title, "Browseren kunne ikke tegne forest plot som PNG.");
      });
    },
    onCopyPicture(svg) {
      const copy = async () => {
        const png = await svgToPng(svg);
        await navigator.clipboard.write([new ClipboardItem({"image/png": png})]);
      };
      copy().catch(() => messageBox(title, "Browseren tillod ikke at lægge billedet på udklipsholderen."));
    },
    // The browser's Unicode categories: no glyph of its own for a control,
    // format or unassigned character, a separator or a non-spacing mark.
    hasGlyph: (c) => !/[\p{C}\p{Z}\p{Mn}]/u.test(String.fromCodePoint(c)),
  }).then((module) => {
    core = module;
    title = core.ccall("vimra_application_title", "string", [], []);
    show("Status", false);
    $("Vimra").setAttribute("aria-busy", "false");
    callCore(() => core._vimra_meta_redraw());
    document.documentElement.dataset.ready = String(performance.now());
  }, () => {
    $("Status").textContent = "Beregneren kunne ikke indlæses i denne browser.";
  });
})();
