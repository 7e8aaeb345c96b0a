// A gallery page that offers every dialog hook, as a host scene of the kit's dialogs must:
// each call is logged ("<page>: hook backHome", "<page>: hook enterStore 2") and kept with
// the virtual time it came at.
#pragma once

#include <string>
#include <vector>

#include "src/app/tips/kit/DialogSceneHooks.h"
#include "src/gallery/GalleryPage.h"

class HookPage : public GalleryPage, public DialogSceneHooks {
 public:
  // A hook called: its name (with its argument) and the virtual time.
  struct Call {
    std::string hook;
    double at = 0;
  };

  explicit HookPage(const std::string& name);

  const std::vector<Call>& calls() const { return calls_; }
  // How many times the hook (name with argument) was called.
  int count(const std::string& hook) const;

  void startGame() override;
  void backHome() override;
  void again() override;
  void cancelGoon() override;
  void enterNext() override;
  void enterStore(int index) override;
  void allPause() override;
  void allResume() override;

 private:
  void record(const std::string& hook);

  std::vector<Call> calls_;
};
