/*
 * Answers host commands without a native host and keeps the process-wide bridge that callers fetch
 * and replace. The desktop bridge answers inside the call. The recording bridge logs the call,
 * looks up its scripted reply and then answers, queues or stays silent, with queued answers
 * waiting for deliverPending. Text meant for printing goes through describeHostCall, which masks
 * by command name.
 */
#include "engine/platform/HostBridge.h"

#include <algorithm>
#include <cctype>

namespace engine {

void DesktopHostBridge::commonCall(const std::string& command, const std::string&,
                                   HostCallback callback) {
  if (command == "quit" && quit_) quit_();
  if (callback) callback("");
}

void RecordingHostBridge::script(const std::string& command, When when, std::string answer) {
  script_[command] = Reply{when, std::move(answer)};
}

void RecordingHostBridge::commonCall(const std::string& command, const std::string& argument,
                                     HostCallback callback) {
  calls_.push_back(Call{command, argument, bool(callback)});
  Reply reply;
  // A command without a script keeps the default Reply, which answers "" at once. The reply is
  // copied out of the map, so a callback may change the script while it reads its answer.
  if (auto it = script_.find(command); it != script_.end()) reply = it->second;
  if (!callback || reply.when == When::Never) return;
  if (reply.when == When::Later) {
    pending_.emplace_back(std::move(callback), reply.answer);
    return;
  }
  callback(reply.answer);
}

std::vector<std::string> RecordingHostBridge::commands() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const Call& c : calls_) out.push_back(c.command);
  return out;
}

int RecordingHostBridge::deliverPending() {
  std::deque<std::pair<HostCallback, std::string>> batch;
  // The queue is emptied before the first callback runs, so a callback can queue or clear answers
  // without disturbing this loop.
  batch.swap(pending_);
  for (auto& [callback, answer] : batch) callback(answer);
  return int(batch.size());
}

void RecordingHostBridge::clear() {
  calls_.clear();
  pending_.clear();
}

namespace {
std::shared_ptr<HostBridge>& current() {
  // Built on first use, so it exists even for callers that run during static initialisation.
  static std::shared_ptr<HostBridge> bridge = std::make_shared<DesktopHostBridge>();
  return bridge;
}
}  // namespace

std::shared_ptr<HostBridge> hostBridge() { return current(); }

void setHostBridge(std::shared_ptr<HostBridge> bridge) {
  current() = bridge ? std::move(bridge) : std::make_shared<DesktopHostBridge>();
}

bool isSecretHostCommand(std::string_view command) {
  std::string lower(command);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return lower.find("key") != std::string::npos;
}

std::string maskedHostArgument(std::string_view command, std::string_view argument) {
  if (argument.empty() || !isSecretHostCommand(command)) return std::string(argument);
  return "****";
}

std::string describeHostCall(std::string_view command, std::string_view argument) {
  return std::string(command) + "(\"" + maskedHostArgument(command, argument) + "\")";
}

}  // namespace engine
