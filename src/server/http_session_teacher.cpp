// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's requests on an HTTP connection. Nothing of the class goes out without the
// teacher's token; the token itself is never written to any log.
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "report/csv_report.h"
#include "report/folder_report.h"
#include "report/html_report.h"
#include "report/workbook_report.h"
#include "server/class_log.h"
#include "server/http_answers.h"
#include "server/http_session.h"
#include "server/routes.h"
#include "server/safety_headers.h"
#include "server/teacher_page.h"
#include "server/teacher_socket.h"

namespace lexomar {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {
using Response = HttpAnswer;

// The pages with a script talk only to this server; the report needs no script at all, and
// only the teacher's own page may show it in its frame.
constexpr std::string_view kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; frame-src 'self'; frame-ancestors 'none'";
constexpr std::string_view kReportPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; frame-ancestors 'self'";

std::string_view CsvName(CsvTable table) {
  switch (table) {
    case CsvTable::kRuns:
      return "runs";
    case CsvTable::kNouns:
      return "nouns";
    case CsvTable::kChoices:
      return "choices";
  }
  return "runs";
}
}  // namespace

void HttpSession::answerTeacher(const http::request<http::empty_body>& request,
                                const TeacherRouteChoice& choice) {
  const unsigned version = request.version();
  if (choice.route == TeacherRoute::kNotFound) {
    send(PlainAnswer(http::status::not_found, version), false);
    return;
  }
  if (choice.route == TeacherRoute::kMethodNotAllowed) {
    send(PlainAnswer(http::status::method_not_allowed, version), false);
    return;
  }
  const std::string_view header = request[kTeacherHeader];
  const std::string_view cookie = CookieOf(request[http::field::cookie], desk_.gate().cookieName());
  const auto verdict = desk_.gate().check(address_, header, cookie, TeacherGate::Clock::now());
  if (verdict.answer == TeacherGate::Answer::kRefused) {
    // The sign-in page asked for without a token is no refusal: it is how the teacher begins.
    if (verdict.wrongTry) {
      runs_.log().refusal(Refusal::kWrongToken, "a wrong teacher's token from " + address_);
    }
    // The page without the token is the sign-in, which knows nothing of the class.
    Response refusal =
        choice.route == TeacherRoute::kPage
            ? Answer(http::status::forbidden, TeacherSignInPage(), kHtmlType, kPagePolicy, version)
            : PlainAnswer(http::status::forbidden, version);
    if (verdict.wait.count() > 0) {
      sendAfter(std::move(refusal), verdict.wait);
    } else {
      send(std::move(refusal), false);
    }
    return;
  }
  switch (choice.route) {
    case TeacherRoute::kPage:
      send(Answer(http::status::ok, TeacherPage(), kHtmlType, kPagePolicy, version),
           request.keep_alive());
      return;
    case TeacherRoute::kSignIn: {
      runs_.log().event("the teacher signed in from " + address_);
      Response response{http::status::no_content, version};
      response.set(http::field::server, "lexomar");
      response.set(http::field::cache_control, "no-store");
      // Over HTTPS (its own, or a trusted proxy's) the browser sends it back over HTTPS only.
      response.set(http::field::set_cookie, desk_.gate().cookieName() + "=" +
                                                desk_.gate().cookieValue() +
                                                "; Path=/teacher; HttpOnly; SameSite=Strict" +
                                                (scheme_ == "https" ? "; Secure" : ""));
      response.prepare_payload();
      send(std::move(response), request.keep_alive());
      return;
    }
    case TeacherRoute::kLive:
      // A page elsewhere must not stop the class's runs, cookie or not.
      if (!OriginIsOwn(request[http::field::origin], host_, scheme_)) {
        runs_.log().refusal(Refusal::kForeignOrigin, "refused the teacher's live page from " +
                                                         address_ + ": a page of another site");
        send(PlainAnswer(http::status::forbidden, version), false);
        return;
      }
      std::make_shared<TeacherSocket>(std::move(stream_), desk_, slots())->accept(request);
      return;
    case TeacherRoute::kReport:
    case TeacherRoute::kCsv:
    case TeacherRoute::kWorkbook: {
      const FolderReport folder =
          ReadFolderReport({desk_.folder().string()}, false, desk_.nounLists());
      if (choice.route == TeacherRoute::kWorkbook) {
        std::string fault;
        std::string workbook = WorkbookBytes(folder.report, fault);
        if (!fault.empty()) {
          send(PlainAnswer(http::status::internal_server_error, version), false);
          return;
        }
        Response response =
            Answer(http::status::ok, std::move(workbook),
                   "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                   "default-src 'none'", version);
        response.set(http::field::content_disposition, "attachment; filename=\"class.xlsx\"");
        send(std::move(response), request.keep_alive());
        return;
      }
      if (choice.route == TeacherRoute::kReport) {
        send(Answer(http::status::ok,
                    folder.filesRead > 0 ? HtmlReport(folder.report) : NoReportPage(), kHtmlType,
                    kReportPolicy, version),
             request.keep_alive());
        return;
      }
      Response response =
          Answer(http::status::ok, CsvReport(folder.report, choice.table),
                 "text/csv; charset=utf-8", SecurityPolicy("default-src 'none'"), version);
      response.set(http::field::content_disposition,
                   "attachment; filename=\"" + std::string(CsvName(choice.table)) + ".csv\"");
      send(std::move(response), request.keep_alive());
      return;
    }
    case TeacherRoute::kMethodNotAllowed:
    case TeacherRoute::kNotFound:
      return;
  }
}

}  // namespace lexomar
