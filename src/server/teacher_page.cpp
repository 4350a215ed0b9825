// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/teacher_page.h"

namespace lexomar {

namespace {
constexpr const char* kSignInPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>LEXOMAR - the teacher's page</title>
<style>body { font-family: sans-serif; margin: 2em; }</style>
</head>
<body>
<h1>LEXOMAR</h1>
<p id="message">Signing in...</p>
<script>
"use strict";
(function () {
  const message = document.getElementById("message");
  const found = /^#token=([A-Za-z0-9._~-]+)$/.exec(location.hash);
  // The token leaves the address at once: it is not kept in the history or shown.
  history.replaceState(null, "", location.pathname);
  if (!found) {
    message.textContent = "This page is the teacher's. Open the teacher's address that " +
        "lexomar serve printed when it started.";
    return;
  }
  fetch("/teacher/sign-in", {method: "POST", headers: {"X-Lexomar-Teacher": found[1]},
                             credentials: "same-origin", cache: "no-store"})
    .then(function (answer) {
      if (answer.status === 204) {
        location.replace("/teacher");
      } else {
        message.textContent = "The token is wrong. Open the teacher's address that " +
            "lexomar serve printed when it started.";
      }
    })
    .catch(function () { message.textContent = "The server cannot be reached."; });
})();
</script>
</body>
</html>
)html";

constexpr const char* kTeacherPage = R"html(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>LEXOMAR - the class</title>
<style>
body { font-family: sans-serif; margin: 1.5em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #888; padding: 0.25em 0.75em; text-align: left; }
td.number { text-align: right; }
#link { color: #555; }
iframe { width: 100%; height: 60em; border: 1px solid #888; }
</style>
</head>
<body>
<h1>LEXOMAR: the class</h1>
<p id="link">Connecting...</p>
<table id="runs">
<thead><tr><th>Login name</th><th>Class section</th><th>Question</th><th>Score</th>
<th>State</th><th></th></tr></thead>
<tbody></tbody>
</table>
<p id="none">No run yet.</p>
<h2>The class report</h2>
<p>Download the tables as CSV: <a href="/teacher/report/runs.csv" download>runs</a>,
<a href="/teacher/report/nouns.csv" download>nouns</a>,
<a href="/teacher/report/choices.csv" download>choices</a>; all three as one workbook:
<a href="/teacher/report/class.xlsx" download>class.xlsx</a>.
<button id="refresh" type="button">Read the scores files again</button></p>
<iframe id="report" src="/teacher/report" title="The class report"></iframe>
<script>
"use strict";
(function () {
  const body = document.querySelector("#runs tbody");
  const link = document.getElementById("link");
  const none = document.getElementById("none");
  let socket = null;
  document.getElementById("refresh").addEventListener("click", function () {
    document.getElementById("report").contentWindow.location.reload();
  });
  function cell(row, text, number) {
    const td = row.insertCell();
    td.textContent = text;
    if (number) td.className = "number";
    return td;
  }
  function show(board) {
    body.replaceChildren();
    none.hidden = board.runs.length > 0;
    for (const run of board.runs) {
      const row = body.insertRow();
      row.dataset.id = run.id;
      row.dataset.state = run.state;
      cell(row, run.loginName);
      cell(row, run.classSection);
      cell(row, String(run.question), true);
      cell(row, String(run.score), true);
      cell(row, run.state);
      const action = cell(row, "");
      if (run.running && run.state !== "stopping") {
        const stop = document.createElement("button");
        stop.type = "button";
        stop.textContent = "Stop";
        stop.addEventListener("click", function () {
          const who = run.loginName || "this student";
          if (window.confirm("Stop the run of " + who + "? A begun lesson is saved.")) {
            socket.send("stop " + run.id);
          }
        });
        action.appendChild(stop);
      }
    }
  }
  function connect() {
    // A page loaded over HTTPS (behind a TLS proxy) may only open a secure WebSocket.
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    socket = new WebSocket(scheme + location.host + "/teacher/live");
    socket.onopen = function () { link.textContent = "Live."; };
    socket.onmessage = function (event) { show(JSON.parse(event.data)); };
    socket.onclose = function (event) {
      if (event.code === 1008) {
        link.textContent = "Signed out: open the teacher's address again.";
        return;
      }
      link.textContent = "The connection is lost; trying again...";
      setTimeout(connect, 2000);
    };
  }
  connect();
})();
</script>
</body>
</html>
)html";

constexpr const char* kNoReportPage = R"html(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>The class report</title></head>
<body style="font-family: sans-serif">
<p>No scores file in the folder yet: the report shows once a run has saved.</p>
</body>
</html>
)html";
}  // namespace

std::string TeacherSignInPage() {
  return kSignInPage;
}
std::string TeacherPage() {
  return kTeacherPage;
}
std::string NoReportPage() {
  return kNoReportPage;
}

}  // namespace lexomar
