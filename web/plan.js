// SPDX-License-Identifier: GPL-3.0-or-later
// The page's planning section: the DOM's plumbing only. Every answer, text,
// rule and picture comes from the planning form in the core (vimra_plan,
// web/plan_web.cpp), the same as the desktop window's.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const kFields = ["AlphaEdit", "PowerEdit", "RatioEdit", "REdit", "DEdit", "NAEdit", "NBEdit"];
  const kValues = ["ValueNA", "ValueNB", "ValueTotal", "ValuePowerReached", "ValueDMin", "ValuePower"];
  const kNotes = ["APrioriNote", "SensitivityNote", "PowerNote"];
  const kPictures = ["PowerCurvePicture", "SensitivityPicture"];
  const kButtons = ["SavePngButton", "SaveSvgButton", "CopyPictureButton"];
  const dark = matchMedia("(prefers-color-scheme: dark)");
  let core = null;
  let pictures = {};
  // The choice of colours for saving, beside the buttons.
  const screenColours = document.createElement("input");

  const shownPicture = () => kPictures.find((id) => !$(id).hidden);

  // The answer with its pictures drawn for a place of that size, in the
  // screen's colours or white.
  const ask = (width, height, darkColours) => JSON.parse(core.ccall(
      "vimra_plan", "string",
      ["number", "number", "string", "string", "string", "string", "string", "string", "string",
       "number", "number", "number"],
      [$("DesignCombo").selectedIndex, $("TailsCombo").selectedIndex === 1 ? 1 : 2,
       ...kFields.map((id) => $(id).value), darkColours ? 1 : 0, width, height]));

  // The pictures are drawn for the width they are shown at, so that their
  // text keeps its size on a narrow screen.
  const place = () => {
    const width = Math.round($(shownPicture()).clientWidth) || 640;
    return [width, Math.max(280, Math.round(width * 0.625))];
  };

  // What is saved and copied is drawn for a paper: at its own size, white
  // unless the user chose the screen's colours.
  const saved = () => ask(640, 400, screenColours.checked && dark.matches)[shownPicture()];

  const update = () => {
    if (!core) return;
    const answer = ask(...place(), dark.matches);
    for (const id of kValues) $(id).textContent = answer[id];
    for (const id of kNotes) {
      $(id).textContent = answer[id];
      $(id).hidden = answer[id] === "";
    }
    $("ProblemsLabel").textContent = answer.problems.join("\n");
    $("ProblemsLabel").hidden = answer.problems.length === 0;
    const shape = answer.shape;
    for (const id of ["RatioLabel", "RatioEdit"]) $(id).hidden = !shape.ratio;
    for (const id of ["NBLabel", "NBEdit", "CaptionNB", "ValueNB"]) $(id).hidden = !shape.sizeB;
    for (const id of ["RLabel", "REdit"]) $(id).hidden = !shape.correlation;
    for (const id of ["DLabel", "NALabel", "CaptionNA", "CaptionTotal", "CaptionDMin", "CaptionPower"]) {
      $(id).textContent = shape[id].replace("&", "");
    }
    pictures = {};
    for (const id of kPictures) {
      const picture = answer[id];
      pictures[id] = picture;
      // The core's own SVG, inline; its words for a screen reader.
      $(id).innerHTML = picture.svg || `<p class="note"></p>`;
      if (!picture.svg) $(id).firstChild.textContent = picture.description;
      $(id).setAttribute("aria-label", `${picture.title}. ${picture.description}`);
    }
    // Without d, the power curve's place says why and leads to the curve
    // that needs none.
    if (answer.offerSensitivity) {
      const button = document.createElement("button");
      button.type = "button";
      button.id = "ShowSensitivityButton";
      button.textContent = "Vis sensitivitetskurven";
      button.addEventListener("click", () => $("SensitivityPage").click());
      $("PowerCurvePicture").setAttribute("role", "group");
      $("PowerCurvePicture").append(button);
    } else {
      $("PowerCurvePicture").setAttribute("role", "img");
    }
    const drawn = pictures[shownPicture()].svg !== "";
    for (const id of kButtons) $(id).disabled = !drawn;
  };

  const save = (blob, name) => {
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  };

  // The SVG drawn at twice its size, as the desktop's PNG.
  const png = (svg) => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement("canvas");
      canvas.width = 2 * image.naturalWidth;
      canvas.height = 2 * image.naturalHeight;
      canvas.getContext("2d").drawImage(image, 0, 0, canvas.width, canvas.height);
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("png"))), "image/png");
    };
    image.onerror = reject;
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  });

  const connect = () => {
    for (const id of kFields) $(id).addEventListener("input", update);
    for (const id of ["DesignCombo", "TailsCombo"]) $(id).addEventListener("change", update);
    dark.addEventListener("change", update);
    // Drawn again when the width changes (not the height, which the picture
    // itself sets).
    let width = 0;
    new ResizeObserver(() => {
      const now = $("PowerCurvePicture").parentElement.clientWidth;
      if (now !== width) {
        width = now;
        update();
      }
    }).observe($("PowerCurvePicture").parentElement);
    for (const tab of document.querySelectorAll("#Planlaeg [role=tab]")) {
      tab.addEventListener("click", () => {
        for (const other of document.querySelectorAll("#Planlaeg [role=tab]")) {
          const selected = other === tab;
          other.setAttribute("aria-selected", String(selected));
          $(other.getAttribute("aria-controls")).hidden = !selected;
        }
        update();
      });
    }
    $("SaveSvgButton").addEventListener("click", () => {
      const picture = saved();
      save(new Blob([picture.svg], {type: "image/svg+xml"}), `${picture.title}.svg`);
    });
    $("SavePngButton").addEventListener("click", async () => {
      const picture = saved();
      save(await png(picture.svg), `${picture.title}.png`);
    });
    $("CopyPictureButton").addEventListener("click", async () => {
      const picture = saved();
      await navigator.clipboard.write([new ClipboardItem({
        "image/png": png(picture.svg),
        "text/plain": new Blob([picture.svg], {type: "text/plain"}),
      })]);
    });
  };

  // Its own instance of the core: the planning shares no state with the
  // calculator's form.
  createVimra({}).then((module) => {
    core = module;
    const start = JSON.parse(core.ccall("vimra_plan_start", "string", [], []));
    for (const [id, names] of [["DesignCombo", start.designs], ["TailsCombo", start.tails]]) {
      for (const name of names) $(id).append(new Option(name));
    }
    $("AlphaEdit").value = start.alpha;
    $("PowerEdit").value = start.power;
    $("RatioEdit").value = start.ratio;
    $("REdit").value = start.r;
    screenColours.type = "checkbox";
    screenColours.id = "ScreenColoursBox";
    const label = document.createElement("label");
    label.append(screenColours, " Gem og kopiér i skærmens farver");
    $("CopyPictureButton").after(label);
    connect();
    update();
    $("Planlaeg").dataset.ready = "true";
  });
})();
