// SPDX-License-Identifier: GPL-3.0-or-later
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
      // A run that could not save says where its scores file is instead, for the teacher to
      // fetch it.
      cell(row, run.keptAt === "standard error"
        ? run.state + ": its scores file went to the server's log"
        : run.keptAt ? run.state + ": its scores file is " + run.keptAt : run.state);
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
