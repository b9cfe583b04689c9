// A session manager for the end-to-end tests, on the X session protocol:
// it listens on a local socket, writes the address a client takes from
// SESSION_MANAGER into FILE, and on SIGUSR1 tells every client the session
// is shutting down (save yourself, shutdown, any interaction), granting
// each the interaction it asks for. It prints what the clients answer, one
// line each, and exits on SIGTERM:
//   registered / interact-request / interact-done cancel=0|1 /
//   save-yourself-done success=0|1 / closed
//   savepane-test-session FILE
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t shutdownAsked = 0;
volatile std::sig_atomic_t quitAsked = 0;

std::vector<SmsConn> clients;
std::vector<IceConn> connections;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// A test display has no one else to keep out: every host may connect.
Bool anyHost(char*) { return True; }

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
  std::free(previousId);
  char* id = SmsGenerateClientID(conn);
  if (!id) id = strdup("1savepane-test-client");
  if (!SmsRegisterClientReply(conn, id)) return 0;
  clients.push_back(conn);
  say("registered");
  return 1;
}

void interactRequest(SmsConn conn, SmPointer, int) {
  say("interact-request");
  SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancel) { say(std::string("interact-done cancel=") + (cancel ? "1" : "0")); }

void saveYourselfDone(SmsConn, SmPointer, Bool success) {
  say(std::string("save-yourself-done success=") + (success ? "1" : "0"));
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void phase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  for (auto it = clients.begin(); it != clients.end(); ++it)
    if (*it == conn) {
      clients.erase(it);
      break;
    }
  IceConn ice = SmsGetIceConnection(conn);
  SmsCleanUp(conn);
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
  for (auto it = connections.begin(); it != connections.end(); ++it)
    if (*it == ice) {
      connections.erase(it);
      break;
    }
  say("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
  std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void getProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  cb->register_client.callback = registerClient;
  cb->interact_request.callback = interactRequest;
  cb->interact_done.callback = interactDone;
  cb->save_yourself_request.callback = saveYourselfRequest;
  cb->save_yourself_phase2_request.callback = phase2Request;
  cb->save_yourself_done.callback = saveYourselfDone;
  cb->close_connection.callback = closeConnection;
  cb->set_properties.callback = setProperties;
  cb->delete_properties.callback = deleteProperties;
  cb->get_properties.callback = getProperties;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ADDRESS-FILE\n", argv[0]);
    return 2;
  }
  std::signal(SIGUSR1, [](int) { shutdownAsked = 1; });
  std::signal(SIGTERM, [](int) { quitAsked = 1; });
  char error[256] = "";
  if (!SmsInitialize("savepane-test", "1", newClient, nullptr, anyHost, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "session manager: %s\n", error);
    return 1;
  }
  // The local socket only: nothing of a test listens on the network.
  std::vector<IceListenObj> local;
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listeners[i], anyHost);
    char* where = IceGetListenConnectionString(listeners[i]);
    if (std::strncmp(where, "local/", 6) == 0) local.push_back(listeners[i]);
    std::free(where);
  }
  if (local.empty()) {
    std::fprintf(stderr, "session manager: no local socket\n");
    return 1;
  }
  char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
  if (FILE* f = std::fopen(argv[1], "w")) {
    std::fprintf(f, "%s\n", address);
    std::fclose(f);
  }
  std::free(address);

  while (!quitAsked) {
    if (shutdownAsked) {
      shutdownAsked = 0;
      for (SmsConn c : clients) SmsSaveYourself(c, SmSaveBoth, True, SmInteractStyleAny, False);
    }
    // Processing may close connections and accepting adds them: poll, and
    // work on, the ones open now.
    const std::vector<IceConn> open = connections;
    std::vector<pollfd> fds;
    for (IceListenObj l : local) fds.push_back({IceGetListenConnectionNumber(l), POLLIN, 0});
    for (IceConn c : open) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < local.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      IceAcceptStatus status;
      IceConn conn = IceAcceptConnection(local[i], &status);
      if (!conn) continue;
      // The connection's own set-up runs before it is usable.
      IceConnectStatus state;
      while ((state = IceConnectionStatus(conn)) == IceConnectPending) IceProcessMessages(conn, nullptr, nullptr);
      if (state == IceConnectAccepted) connections.push_back(conn);
      else IceCloseConnection(conn);
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (!(fds[local.size() + i].revents & (POLLIN | POLLHUP))) continue;
      if (std::find(connections.begin(), connections.end(), open[i]) == connections.end()) continue;
      if (IceProcessMessages(open[i], nullptr, nullptr) != IceProcessMessagesIOError) continue;
      // The client went without saying goodbye.
      connections.erase(std::find(connections.begin(), connections.end(), open[i]));
      for (auto it = clients.begin(); it != clients.end(); ++it)
        if (SmsGetIceConnection(*it) == open[i]) {
          SmsCleanUp(*it);
          clients.erase(it);
          break;
        }
      IceSetShutdownNegotiation(open[i], False);
      IceCloseConnection(open[i]);
      say("closed");
    }
  }
  IceFreeListenObjs(count, listeners);
  return 0;
}
