// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/class_server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include "console/unsaved_keep.h"
#include "data/noun_file.h"
#include "server/class_log.h"
#include "server/connection_limits.h"
#include "server/descriptors.h"
#include "server/host_names.h"
#include "server/http_session.h"
#include "server/run_registry.h"
#include "server/serve_options.h"
#include "server/state_directory.h"
#include "server/teacher_desk.h"
#include "server/teacher_token.h"
#include "server/tls_certificate.h"

namespace lexomar {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
// How long the runs get to save when the server is told to stop.
constexpr auto kStopTime = std::chrono::seconds(20);
// How long accepting rests when the system has no descriptor or buffer for a new connection:
// trying again at once would only spin while the connections waiting stay where they are.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

// The failures of accept that a rest may mend: the descriptors or the memory run out.
bool OutOfResources(const boost::system::error_code& error) {
  return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
         error == asio::error::no_memory ||
         error == boost::system::error_code(ENFILE, boost::system::system_category());
}

const char* SignalName(int number) {
  switch (number) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

class ClassServer {
 public:
  // `tls`, if there is one, gives each new connection its certificate.
  ClassServer(asio::io_context& io, tcp::acceptor acceptor, RunRegistry& runs, TeacherDesk& desk,
              ConnectionLimits& limits, const TrustedProxies& proxies, const OwnHostNames& hosts,
              std::chrono::seconds requestTime, TlsCertificate* tls)
      : io_(io),
        tls_(tls),
        requestTime_(requestTime),
        limits_(limits),
        proxies_(proxies),
        hosts_(hosts),
        acceptor_(std::move(acceptor)),
        runs_(runs),
        desk_(desk),
        stopSignals_(io, SIGTERM, SIGINT),
        reloadSignals_(io, SIGHUP),
        childSignals_(io, SIGCHLD),
        stopTimer_(io),
        acceptRest_(io) {}

  void start() {
    acceptNext();
    awaitStopSignal();
    awaitReloadSignal();
    awaitChildSignal();
  }

 private:
  void acceptNext() {
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
      if (!acceptor_.is_open()) return;
      if (OutOfResources(error)) {
        acceptRest_.expires_after(kAcceptRest);
        acceptRest_.async_wait([this](const boost::system::error_code& timerError) {
          if (!timerError) acceptNext();
        });
        return;
      }
      if (!error) {
        SetCloseOnExec(socket.native_handle());
        boost::system::error_code peerError;
        const auto peer = socket.remote_endpoint(peerError);
        // Past its limit a connection is closed at once: it gets nothing, not even a wait.
        const std::string address = peerError ? std::string() : peer.address().to_string();
        // A trusted proxy's connection carries many students: the limit per address is taken
        // for the student each of its requests names.
        const bool proxied = !peerError && proxies_.trusts(peer.address());
        if (auto slot = peerError ? nullptr
                        : proxied ? limits_.takeProxied()
                                  : limits_.take(address)) {
          ClassStream stream = tls_ ? ClassStream(std::move(socket), tls_->current())
                                    : ClassStream(std::move(socket));
          std::make_shared<HttpSession>(std::move(stream), runs_, desk_, limits_, proxies_, hosts_,
                                        std::move(slot), requestTime_)
              ->start();
        } else if (!peerError) {
          runs_.log().refusal(Refusal::kConnectionLimit,
                              "refused a connection from " + address + ": at the limit of " +
                                  std::to_string(limits_.perAddress()) + " from one address or " +
                                  std::to_string(limits_.total()) + " in all");
        }
      }
      acceptNext();
    });
  }

  void awaitChildSignal() {
    childSignals_.async_wait([this](const boost::system::error_code& error, int) {
      if (error) return;
      runs_.reapEnded();
      awaitChildSignal();
    });
  }

  // A renewed certificate is read again for the connections to come; those open keep theirs,
  // and a run goes on whatever its page's connection.
  void awaitReloadSignal() {
    reloadSignals_.async_wait([this](const boost::system::error_code& error, int) {
      if (error) return;
      std::string readError;
      if (!tls_) {
        runs_.log().always("SIGHUP: no TLS certificate to read again; nothing changes");
      } else if (tls_->read(readError)) {
        runs_.log().event("SIGHUP: read the TLS certificate " + tls_->chainFile().string() +
                          " again for the connections to come");
      } else {
        runs_.log().always("SIGHUP: " + readError + "; the certificate read before stays");
      }
      awaitReloadSignal();
    });
  }

  // Every begun run is saved as a closed window saves it; the server ends when all are gone.
  void awaitStopSignal() {
    stopSignals_.async_wait([this](const boost::system::error_code& error, int number) {
      if (error) return;
      if (!stopping_) {
        stopping_ = true;
        runs_.log().always(std::string("stopping on ") + SignalName(number) + ": saving " +
                           std::to_string(runs_.size()) + " runs");
      }
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      acceptRest_.cancel();
      stopTimer_.expires_after(kStopTime);
      stopTimer_.async_wait([this](const boost::system::error_code& timerError) {
        if (timerError) return;
        runs_.log().always(std::to_string(runs_.size()) + " runs did not end in time");
        io_.stop();
      });
      runs_.stopAll([this] { io_.stop(); });
      awaitStopSignal();  // a second signal changes nothing
    });
  }

  asio::io_context& io_;
  TlsCertificate* tls_;
  std::chrono::seconds requestTime_;
  ConnectionLimits& limits_;
  const TrustedProxies& proxies_;
  const OwnHostNames& hosts_;
  tcp::acceptor acceptor_;
  RunRegistry& runs_;
  TeacherDesk& desk_;
  asio::signal_set stopSignals_;
  asio::signal_set reloadSignals_;
  asio::signal_set childSignals_;
  asio::steady_timer stopTimer_;
  bool stopping_ = false;
  asio::steady_timer acceptRest_;
};

// The address to listen on: `text` itself, or the first address its name has (an IPv4 one
// if there is one, as the students' machines are sure to reach it).
asio::ip::address ListenAddress(asio::io_context& io, const std::string& text,
                                boost::system::error_code& error) {
  const auto address = asio::ip::make_address(text, error);
  if (!error) return address;
  tcp::resolver resolver(io);
  const auto found = resolver.resolve(text, "", error);
  if (error) return {};
  if (found.empty()) {
    error = asio::error::host_not_found;
    return {};
  }
  for (const auto& entry : found) {
    if (entry.endpoint().address().is_v4()) return entry.endpoint().address();
  }
  return found.begin()->endpoint().address();
}

// "https://" with a certificate of its own, else "http://".
std::string SchemeOf(const ServeOptions& options) {
  return options.tlsCertFile.empty() ? "http://" : "https://";
}

// "ADDRESS:PORT/", an IPv6 address in brackets; on every network "THIS-MACHINE:PORT/".
std::string HostOf(const asio::ip::address& address, unsigned short port) {
  if (address.is_unspecified()) return "THIS-MACHINE:" + std::to_string(port) + "/";
  const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
  return host + ":" + std::to_string(port) + "/";
}

// The log's first line: where the class and the teacher find the server, never the token.
std::string StartText(const asio::ip::address& address, const tcp::endpoint& bound,
                      const std::filesystem::path& folder, const ServeOptions& options) {
  std::string where;
  if (address.is_unspecified()) {
    where = "every network of this machine, port " + std::to_string(bound.port()) + " (" +
            SchemeOf(options) + HostOf(address, bound.port()) + ")";
  } else {
    const std::string url = SchemeOf(options) + HostOf(bound.address(), bound.port());
    where = url + ", the teacher's page " + url + "teacher";
  }
  return "started: the class at " + where + "; at most " + std::to_string(options.maxSessions) +
         " runs; scores files in " + folder.string() + ", or in " +
         options.fallbackFolder.string() + " where a run cannot save there";
}

// The teacher's noun list that every run is given (--nouns FILE, checked before the server
// starts), so that the class report knows when a run of it is finished.
std::vector<KnownNounList> NounListsOfTheRuns(const std::vector<std::string>& runArguments) {
  std::vector<KnownNounList> lists;
  for (std::size_t i = 0; i + 1 < runArguments.size(); ++i) {
    if (runArguments[i] != "--nouns") continue;
    NounFileResult result = LoadNounFile(runArguments[i + 1]);
    if (result.ok()) lists.push_back({runArguments[i + 1], std::move(result.nouns)});
  }
  return lists;
}

// --print-teacher-address: the address that the start printed, from the same options.
int PrintTeacherAddress(const ServeOptions& options) {
  std::string error;
  const std::optional<std::string> token = ReadTeacherTokenFile(options.teacherTokenFile, error);
  if (!token) {
    std::cerr << "lexomar serve: " << error << '\n';
    return 1;
  }
  boost::system::error_code addressError;
  const auto address = asio::ip::make_address(options.address, addressError);
  if (addressError) {
    std::cerr << "lexomar serve: not an address: " << options.address << '\n';
    return 2;
  }
  std::cout << "The teacher's page: " << SchemeOf(options) << HostOf(address, options.port)
            << "teacher#token=" << *token << std::endl;
  return 0;
}
}  // namespace

int RunServe(const ServeOptions& options) {
  if (options.printTeacherAddress) return PrintTeacherAddress(options);
  if (!options.stateDirectory.empty()) {
    std::string stateError;
    if (!PrepareStateDirectory(options.stateDirectory, stateError)) {
      std::cerr << "lexomar serve: " << stateError << '\n';
      return 1;
    }
  }
  std::error_code fileError;
  const auto folder = std::filesystem::canonical(options.folder, fileError);
  if (fileError || !std::filesystem::is_directory(folder)) {
    std::cerr << "lexomar serve: no folder " << options.folder.string() << '\n';
    return 1;
  }
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", fileError);
  if (fileError) {
    std::cerr << "lexomar serve: cannot find the lexomar program: " << fileError.message() << '\n';
    return 1;
  }

  std::string tokenError;
  const std::optional<std::string> token =
      options.teacherTokenFile.empty() ? NewTeacherToken(tokenError)
                                       : ReadTeacherTokenFile(options.teacherTokenFile, tokenError);
  if (!token) {
    std::cerr << "lexomar serve: " << tokenError << '\n';
    return 1;
  }

  // The connection limit must hold within the descriptors: past them accept would fail and
  // the connections waiting for it would get nothing at all.
  const DescriptorBudget budget =
      FitDescriptors(RaiseOpenFilesLimit(), options.maxSessions, options.maxConnections);
  if (budget.connections == 0) {
    std::cerr << "lexomar serve: too few open files allowed (ulimit -n) for a class\n";
    return 1;
  }
  if (budget.runs < options.maxSessions || budget.connections < options.maxConnections) {
    std::cerr << "lexomar serve: the open-files limit (ulimit -n) allows at most " << budget.runs
              << " runs and " << budget.connections << " connections\n";
  }

  // The certificate and its key are read before the server listens: one that cannot serve
  // stops the start, never the first student's connection.
  std::optional<TlsCertificate> tls;
  if (!options.tlsCertFile.empty()) {
    std::string tlsError;
    tls.emplace(options.tlsCertFile, options.tlsKeyFile);
    if (!tls->read(tlsError)) {
      std::cerr << "lexomar serve: " << tlsError << '\n';
      return 1;
    }
  }

  asio::io_context io;
  boost::system::error_code error;
  const auto address = ListenAddress(io, options.address, error);
  if (error) {
    std::cerr << "lexomar serve: no address " << options.address << ": " << error.message() << '\n';
    return 2;
  }
  tcp::acceptor acceptor(io);
  const tcp::endpoint wanted(address, options.port);
  if (!acceptor.open(wanted.protocol(), error)) SetCloseOnExec(acceptor.native_handle());
  if (error || acceptor.set_option(tcp::acceptor::reuse_address(true), error) ||
      acceptor.bind(wanted, error) ||
      acceptor.listen(asio::socket_base::max_listen_connections, error)) {
    std::cerr << "lexomar serve: cannot listen on " << options.address << ":" << options.port
              << ": " << error.message() << '\n';
    return 1;
  }
  const tcp::endpoint bound = acceptor.local_endpoint();
  ClassLog log(std::cerr, options.quiet);
  RunRegistry runs(io, RunCommand{executable, folder, options.runArguments, options.fallbackFolder},
                   budget.runs, options.keep, log);
  // The cookie holds a value of this start's own, never the token: a cookie of another start,
  // or of another server on this host, is simply not this one's.
  const std::optional<std::string> cookieValue = NewTeacherToken(tokenError);
  if (!cookieValue) {
    std::cerr << "lexomar serve: " << tokenError << '\n';
    return 1;
  }
  TeacherDesk desk(io, TeacherGate(std::move(*token), *cookieValue, bound.port()), folder, runs);
  desk.useNounLists(NounListsOfTheRuns(options.runArguments));
  ConnectionLimits limits(options.maxPerAddress, budget.connections);
  const OwnHostNames hosts(address, options.publicNames);
  ClassServer server(io, std::move(acceptor), runs, desk, limits, options.trustedProxies, hosts,
                     options.requestTime, tls ? &*tls : nullptr);
  server.start();
  // Made before the class can come, while the disk may still have room for a folder; a run that
  // needs it later, when its own save fails, makes it again if it has gone.
  std::string fallbackError;
  MakeFallbackFolder(options.fallbackFolder.string(), fallbackError);
  if (address.is_unspecified()) {
    std::cout << "LEXOMAR serves the class on every network of this machine, port " << bound.port()
              << ": students open " << SchemeOf(options) << HostOf(address, bound.port())
              << " (this machine's name or address)" << std::endl;
  } else {
    std::cout << "LEXOMAR serves the class at " << SchemeOf(options)
              << HostOf(bound.address(), bound.port()) << std::endl;
  }
  // The teacher's address goes to the terminal of whoever started the server, never to a log.
  const std::string teacherHost = SchemeOf(options) + HostOf(address, bound.port());
  // A service's token is its own, in its state directory: its address goes to the journal, which
  // only the administrators read, so that `journalctl -u lexomar-serve` tells it.
  if (options.teacherTokenFile.empty() || !options.stateDirectory.empty()) {
    std::cout << "The teacher's page: " << teacherHost << "teacher#token=" << desk.gate().token()
              << std::endl;
  } else {
    std::cout << "The teacher's page: " << teacherHost << "teacher#token= and the token in "
              << options.teacherTokenFile.string() << std::endl;
  }
  log.always(StartText(address, bound, folder, options));
  if (!fallbackError.empty()) {
    log.always("the fallback folder cannot be used (" + LogPath(fallbackError) +
               "): a run that cannot save will write its scores file to standard error");
  }
  io.run();
  // What an administrator must fetch by hand is named last, and the status says there is some.
  const std::size_t notSaved = runs.logNotSaved();
  if (notSaved == 0) {
    log.always("stopped");
    return 0;
  }
  log.always("stopped; runs not saved in the scores folder: " + std::to_string(notSaved));
  return 1;
}

}  // namespace lexomar
