// The bridge to the native host application and the device back key.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

namespace zq {

// Receives the host's answer to a command ("" when there is none).
using HostAnswer = std::function<void(const std::string& answer)>;

// Sends a command with its argument to the host. The callback, when given, receives the
// host's answer; without a host (desktop builds) it is called at once with "".
void commonHostCall(const std::string& command, const std::string& argument = "",
                    HostAnswer callback = {});

// Binds the device back key on the node: a press calls `back`, or without one sends the
// host command "quit". Binding again replaces the function.
void registerBackKey(const std::shared_ptr<engine::Node>& node, std::function<void()> back = {});

}  // namespace zq
