/*
 * Answers each dialog hook by keeping its name and time in calls_ and then logging it, with no
 * other effect: allPause, for one, pauses nothing here.
 */
#include "src/gallery/HookPage.h"

#include <algorithm>

#include "engine/director/Director.h"

HookPage::HookPage(const std::string& name) : GalleryPage(name) {}

// Compares the whole string, so enterStore(2) is counted under "enterStore 2" and not under
// "enterStore".
int HookPage::count(const std::string& hook) const {
  return int(std::count_if(calls_.begin(), calls_.end(),
                           [&hook](const Call& call) { return call.hook == hook; }));
}

void HookPage::record(const std::string& hook) {
  calls_.push_back({hook, engine::Director::instance().totalTime()});
  logHook("hook " + hook);
}

void HookPage::startGame() { record("startGame"); }
void HookPage::backHome() { record("backHome"); }
void HookPage::again() { record("again"); }
void HookPage::cancelGoon() { record("cancelGoon"); }
void HookPage::enterNext() { record("enterNext"); }
void HookPage::enterStore(int index) { record("enterStore " + std::to_string(index)); }
void HookPage::allPause() { record("allPause"); }
void HookPage::allResume() { record("allResume"); }
