#include "src/app/common/CommonHost.h"

#include "engine/base/ErrorHook.h"
#include "engine/platform/HostBridge.h"
#include "engine/scene/Node.h"

namespace zq {

void commonHostCall(const std::string& command, const std::string& argument, HostAnswer callback) {
  engine::HostCallback answer;
  if (callback) {
    // The answer may come later, from the host: a failed assertion in the callback ends
    // the callback only (it has been reported already).
    answer = [callback = std::move(callback)](const std::string& text) {
      engine::runGuarded([&] { callback(text); });
    };
  }
  engine::hostBridge()->commonCall(command, argument, std::move(answer));
}

void registerBackKey(const std::shared_ptr<engine::Node>& node, std::function<void()> back) {
  if (!node) return;
  node->setKeyHandler([back = std::move(back)](const std::string& key, const std::string& type) {
    if (key != "back" || type != "Pressed") return;
    engine::runGuarded([&] {
      if (back)
        back();
      else
        commonHostCall("quit");
    });
  });
}

}  // namespace zq
