// SPDX-License-Identifier: GPL-3.0-or-later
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
