// SPDX-License-Identifier: GPL-3.0-or-later
"use strict";
// `palette` and `typeable` come from the page, which the server fills in.
const named = { Enter: "Enter", Escape: "Esc", Backspace: "Backspace", ArrowLeft: "Left",
                Tab: "Tab", " ": "Space" };
const storageKey = "lexomar-session";
const teacherStopText = {
  saved: "The teacher ended this run. Your scores were saved.",
  none: "The teacher ended this run before the lesson began: there were no scores to save.",
  unsaved: "The teacher ended this run. Your scores could NOT be saved: tell the teacher.",
};
const canvas = document.getElementById("screen");
const context = canvas.getContext("2d");
const image = context.createImageData(320, 200);
const cursor = document.getElementById("cursor");
const statusLine = document.getElementById("status");
const notice = document.getElementById("notice");
let socket = null;
let framesDrawn = 0;  // the last frame of this connection drawn
let ended = false;
let stoppedByTeacher = null;
let scale = 1;
let cursorCell = null;
let audio = null;

// The 4:3 picture at the largest whole-number scale that fits beside the buttons; where not even
// twice the size fits (a phone held upright, a page with a tablet's keyboard up), as large as
// fits, so that it fills the width and is never cut off.
function layout() {
  const bar = document.getElementById("bar");
  // The part of the page not under a tablet's keyboard, where the browser says so.
  const height = window.visualViewport ? window.visualViewport.height : window.innerHeight;
  const fits = Math.min(window.innerWidth / 320, (height - bar.offsetHeight) / 240);
  scale = fits >= 2 ? Math.floor(fits) : Math.max(0.25, fits);
  // A phone's picture stands at the top, clear of the keyboard that comes up from below.
  // "safe": should the buttons grow after this (a touch screen's larger ones), the page keeps
  // its top on the screen rather than centring the picture above it.
  document.body.style.justifyContent = fits >= 2 ? "safe center" : "flex-start";
  canvas.style.width = 320 * scale + "px";
  canvas.style.height = 240 * scale + "px";
  placeCursor();
}

function placeCursor() {
  if (!cursorCell) { cursor.style.display = "none"; return; }
  const [row, column] = cursorCell;
  const yScale = scale * 1.2;
  cursor.style.left = (column - 1) * 8 * scale + "px";
  cursor.style.top = ((row - 1) * 8 + 7) * yScale + "px";
  cursor.style.width = 8 * scale + "px";
  cursor.style.height = Math.max(1, yScale) + "px";
  cursor.style.display = "block";
}

function showFrame(buffer) {
  const bytes = new Uint8Array(buffer);
  if (bytes.length !== 16000) return;
  const pixels = image.data;
  for (let i = 0; i < bytes.length; ++i) {
    for (let k = 0; k < 4; ++k) {
      const colour = palette[(bytes[i] >> (6 - 2 * k)) & 3];
      const at = (i * 4 + k) * 4;
      pixels[at] = colour[0]; pixels[at + 1] = colour[1]; pixels[at + 2] = colour[2];
      pixels[at + 3] = 255;
    }
  }
  context.putImageData(image, 0, 0);
}

function ring() {
  if (!audio) return;
  const tone = audio.createOscillator();
  const volume = audio.createGain();
  tone.type = "square";
  tone.frequency.value = 800;
  volume.gain.value = 0.1;
  tone.connect(volume).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.15);
}

// A browser lets a page sound only after the student has done something on it.
function wakeAudio() {
  if (!audio && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === "suspended") audio.resume();
}

function showNotice(text, offerNewRun) {
  document.getElementById("notice-text").textContent = text;
  document.getElementById("again").style.display = offerNewRun ? "" : "none";
  notice.style.display = "flex";
}

// Each key names the frame the page showed when it went down: over a slow network the run then
// knows where the marker stood on the student's screen.
function send(keyName) {
  if (!socket || socket.readyState !== WebSocket.OPEN) return;
  socket.send("key " + keyName + (framesDrawn > 0 ? " " + framesDrawn : ""));
}

function connect() {
  const id = sessionStorage.getItem(storageKey);
  const scheme = location.protocol === "https:" ? "wss:" : "ws:";
  const url = scheme + "//" + location.host + "/session" + (id ? "?resume=" + id : "");
  let joined = false;
  framesDrawn = 0;  // the binary messages of this connection: frame N is the Nth
  const own = new WebSocket(url);
  socket = own;
  socket.binaryType = "arraybuffer";
  socket.onmessage = (event) => {
    if (typeof event.data !== "string") {
      showFrame(event.data);
      // The server sends the next screen once this one is drawn: never a backlog.
      own.send("drawn " + ++framesDrawn);
      return;
    }
    const words = event.data.split(" ");
    if (words[0] === "session") {
      joined = true;
      sessionStorage.setItem(storageKey, words[1]);
      statusLine.textContent = "";
      notice.style.display = "none";
    } else if (words[0] === "bell") {
      ring();
    } else if (words[0] === "cursor") {
      cursorCell = words[1] === "off" ? null : [Number(words[1]), Number(words[2])];
      placeCursor();
    } else if (words[0] === "stopped") {
      stoppedByTeacher = words[1];
    } else if (words[0] === "end") {
      ended = true;
      sessionStorage.removeItem(storageKey);
      cursorCell = null;
      placeCursor();
      showNotice(stoppedByTeacher ? teacherStopText[stoppedByTeacher] || teacherStopText.unsaved
                                  : "This run has ended.", true);
      stoppedByTeacher = null;
    }
  };
  socket.onclose = (event) => {
    socket = null;
    if (ended) return;
    if (event.code === 4000) {
      showNotice("This run goes on in another window.", false);
      return;
    }
    if (event.code === 4001) {
      // The server could not start a run; trying every second would only add to its trouble.
      statusLine.textContent = "";
      showNotice("The server could not start a run. Trying again in 10 seconds...", false);
      setTimeout(connect, 10000);
      return;
    }
    if (!joined) {
      // Refused before the run was joined: the class may be full.
      fetch("/", { cache: "no-store" }).then((answer) => {
        if (answer.status === 503) {
          showNotice("The class is full: every place is taken. Try again later.", true);
        } else {
          statusLine.textContent = "Connecting...";
          setTimeout(connect, 1000);
        }
      }, () => { statusLine.textContent = "No connection, trying again..."; setTimeout(connect, 2000); });
      return;
    }
    statusLine.textContent = "Connection lost, trying again...";
    setTimeout(connect, 1000);
  };
}

document.addEventListener("keydown", (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  wakeAudio();
  let name = named[event.key];
  if (!name && /^F([1-9]|10)$/.test(event.key)) name = event.key;
  if (!name && typeable.has(event.key)) name = event.key;
  if (!name) return;
  event.preventDefault();
  send(name);
});

// A tablet has no keyboard of its own: a tap on the screen is any key (but types nothing while
// a line is typed), and every tap leaves the focus in the field, so that the device's keyboard
// shows. Its letters, also those an input method gives, go to the drill as keys.
const field = document.getElementById("typing");
const kept = "#";  // what the field holds between keys, so that Backspace has something to take
let composing = false;

function focusField() {
  if (document.activeElement !== field) field.focus({ preventScroll: true });
  keepField();
}

function keepField() {
  field.value = kept;
  field.setSelectionRange(kept.length, kept.length);
}

function sendCharacter(character) {
  if (character === " ") send("Space");
  else if (character === "\n" || character === "\r") send("Enter");
  else if (typeable.has(character)) send(character);
}

function takeField() {
  const value = field.value;
  if (value.length < kept.length) {
    send("Backspace");
  } else {
    for (const character of value.startsWith(kept) ? value.slice(kept.length) : value) {
      sendCharacter(character);
    }
  }
  keepField();
}

field.addEventListener("compositionstart", () => { composing = true; });
field.addEventListener("compositionend", () => { composing = false; takeField(); });
field.addEventListener("input", (event) => {
  if (!composing && !event.isComposing) takeField();
});

// A finger's tap acts as it lifts; the click a browser may send after it is passed over. A
// mouse's click acts as a click.
function onTap(element, act) {
  let tappedAt = -Infinity;
  element.addEventListener("pointerup", (event) => {
    if (event.pointerType === "mouse") return;
    tappedAt = performance.now();
    act(true);
  });
  element.addEventListener("click", () => {
    if (performance.now() - tappedAt > 800) act(false);
  });
}

// A mouse click on the screen only brings the focus back: at a desk the keyboard answers.
onTap(document.getElementById("stage"), (byTouch) => {
  wakeAudio();
  focusField();
  if (byTouch && !cursorCell) send("Space");
});

for (const [id, keyName] of [["enter", "Enter"], ["backspace", "Backspace"], ["f10", "F10"]]) {
  const button = document.getElementById(id);
  // The focus stays in the field: the tablet's keyboard stays up.
  button.addEventListener("pointerdown", (event) => event.preventDefault());
  button.addEventListener("mousedown", (event) => event.preventDefault());
  onTap(button, () => {
    wakeAudio();
    send(keyName);
    focusField();
  });
}

document.getElementById("again").addEventListener("click", () => {
  sessionStorage.removeItem(storageKey);
  ended = false;
  notice.style.display = "none";
  connect();
});

window.addEventListener("resize", layout);
if (window.visualViewport) window.visualViewport.addEventListener("resize", layout);
// The buttons' row may change its height after a layout (a touch screen's larger buttons):
// the picture is fitted again to what is left.
if (window.ResizeObserver) new ResizeObserver(layout).observe(document.getElementById("bar"));
layout();
connect();
