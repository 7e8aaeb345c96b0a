// The bridge to the native host application: one call, `commonCall(command, argument,
// callback)`, whose optional callback receives the host's answer as one text.
//
// Forms:
// - Desktop (no host): the callback, when there is one, is called at once inside the call
//   with the empty text, which stands for "no answer"; nothing is printed. The command "quit"
//   (the back key on the title and the street) ends the game as a phone's host does, through
//   the function the bridge was made with; a bridge made without one does nothing else.
// - Recording (tests, headless runs): logs every call and answers from a script, per
//   command: at once, later (when the test releases the queued answers), or never.
// - iOS (not built here): before every call the bridge registers a handler with the host's
//   `AppController` through `registerCallBackFunc({scriptHandler = fn})`, where fn passes
//   the host's answer to the callback when there is one (a do-nothing handler when there is
//   none), then calls `AppController.commonCall({param1 = command, param2 = argument})`.
// - Android (not built here): calls the static `AppActivity.commonCall(command, argument,
//   handle)`, where the handle stands for a function that passes the answer to the callback.
// A host must deliver its answer on the frame thread. What a host call returns is unused.
//
// Arguments of some commands are secrets (SDK keys). Print calls only through
// describeHostCall, which masks them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using HostCallback = std::function<void(const std::string& answer)>;

class HostBridge {
 public:
  virtual ~HostBridge() = default;
  // Sends one command with its argument ("" when none); the callback may be empty.
  virtual void commonCall(const std::string& command, const std::string& argument,
                          HostCallback callback) = 0;
};

// No host: calls the callback at once with "" (no answer); "quit" calls `quit`.
class DesktopHostBridge : public HostBridge {
 public:
  DesktopHostBridge() = default;
  // `quit` ends the game (the application's loop) when the command "quit" comes.
  explicit DesktopHostBridge(std::function<void()> quit) : quit_(std::move(quit)) {}
  void commonCall(const std::string& command, const std::string& argument,
                  HostCallback callback) override;

 private:
  std::function<void()> quit_;
};

// Logs every call and answers from a script.
class RecordingHostBridge : public HostBridge {
 public:
  enum class When { Now, Later, Never };
  struct Call {
    std::string command;
    std::string argument;
    bool hasCallback = false;
  };

  // Sets how a command is answered; a command without a script is answered "" at once.
  void script(const std::string& command, When when, std::string answer = "");
  void commonCall(const std::string& command, const std::string& argument,
                  HostCallback callback) override;
  // Every call so far, in order (arguments unmasked: keep them out of printed logs).
  const std::vector<Call>& calls() const { return calls_; }
  // The commands sent so far, in order.
  std::vector<std::string> commands() const;
  // Calls the queued "later" answers in the order of their calls; returns how many.
  // Answers queued by those callbacks wait for the next delivery.
  int deliverPending();
  // Number of queued "later" answers.
  std::size_t pendingCount() const { return pending_.size(); }
  // Forgets the logged calls and the queued answers (the script stays).
  void clear();

 private:
  struct Reply {
    When when = When::Now;
    std::string answer;
  };
  std::map<std::string, Reply> script_;
  std::vector<Call> calls_;
  std::deque<std::pair<HostCallback, std::string>> pending_;
};

// The process-wide bridge (a DesktopHostBridge until one is set); the pointer keeps it alive
// for the whole call even if a callback replaces it.
std::shared_ptr<HostBridge> hostBridge();
// Replaces the process-wide bridge; null restores the desktop one.
void setHostBridge(std::shared_ptr<HostBridge> bridge);

// Whether a command's argument is a secret: its name contains "key" (any case).
bool isSecretHostCommand(std::string_view command);
// The argument as it may be printed: "****" for a secret command's non-empty argument.
std::string maskedHostArgument(std::string_view command, std::string_view argument);
// One printable line for a call: command("argument"), with secrets masked.
std::string describeHostCall(std::string_view command, std::string_view argument);

}  // namespace engine
