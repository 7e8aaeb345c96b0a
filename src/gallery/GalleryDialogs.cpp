// The page of the kit's dialogs, tips and scene buttons: a row of captions launches one
// exhibit at a time (a dialog shown with sample values, a tip, a button set), and the page
// answers every hook by logging it. The arrows lead to the other gallery pages; the
// common buttons' callbacks and the confirming home button's pause and resume are logged.
#include <memory>

#include "src/app/config/kit/TipConfig.h"
#include "src/app/elements/kit/ChangeSceneBtn.h"
#include "src/app/elements/kit/CommonUI.h"
#include "src/app/tips/kit/CybTip.h"
#include "src/app/tips/kit/CzqTip.h"
#include "src/app/tips/kit/DqqTip.h"
#include "src/app/tips/kit/DqxTip.h"
#include "src/app/tips/kit/EndGameTip.h"
#include "src/app/tips/kit/EntranceTip.h"
#include "src/app/tips/kit/ExitTip.h"
#include "src/app/tips/kit/FailTip.h"
#include "src/app/tips/kit/GoonTip.h"
#include "src/app/tips/kit/HomeBtnExit.h"
#include "src/app/tips/kit/NotEnoughTip.h"
#include "src/app/tips/kit/WinTip.h"
#include "src/gallery/HookPage.h"

namespace {

// The launchers' place: column c of row r (0 the upper of the two rows at the bottom).
engine::Vec2 slot(int c, int r) { return {100.0f + 155.0f * float(c), 56.0f - 30.0f * float(r)}; }

// A launcher of a dialog: made, put on the page, then shown by `show`.
template <class Dialog, class Show>
void dialog(GalleryPage& page, const std::string& name, engine::Vec2 at, Show show) {
  page.addLauncher(name, at, [name, show](GalleryPage& host) {
    auto made = Dialog::create();
    host.showLaunched(made, name);
    show(*made);
  });
}

template <class Tip>
void tip(GalleryPage& page, const std::string& name, engine::Vec2 at) {
  page.addLauncher(name, at, [name](GalleryPage& host) { host.showLaunched(Tip::create(), name); });
}

void build(GalleryPage& page) {
  dialog<EndGameTip>(page, "EndGameTip", slot(0, 0), [](EndGameTip& d) { d.showView(3, 120); });
  dialog<EntranceTip>(page, "EntranceTip", slot(1, 0), [](EntranceTip& d) { d.showView(2); });
  dialog<ExitTip>(page, "ExitTip", slot(2, 0), [](ExitTip& d) { d.showView(); });
  dialog<FailTip>(page, "FailTip", slot(3, 0), [](FailTip& d) { d.showView(15); });
  dialog<GoonTip>(page, "GoonTip", slot(4, 0), [](GoonTip& d) { d.showView(3, 12); });
  dialog<NotEnoughTip>(page, "NotEnoughTip", slot(5, 0), [](NotEnoughTip& d) { d.showView(); });
  dialog<WinTip>(page, "WinTip", slot(6, 0), [](WinTip& d) { d.showView(5); });
  tip<CybTip>(page, "CybTip", slot(0, 1));
  tip<CzqTip>(page, "CzqTip", slot(1, 1));
  tip<DqqTip>(page, "DqqTip", slot(2, 1));
  tip<DqxTip>(page, "DqxTip", slot(3, 1));
  page.addLauncher("Button", slot(4, 1), [](GalleryPage& host) {
    engine::NodePtr arrows = engine::Node::create();
    auto button = Button::create(arrows, 0, "GalleryCritters", "GalleryWalkers");
    button->start();
    arrows->userData() = std::shared_ptr<void>(button);  // the page's node owns the arrows' object
    host.showLaunched(arrows, "Button");
  });
  page.addLauncher("CommonUI", slot(5, 1), [](GalleryPage& host) {
    engine::NodePtr layer = engine::Node::create();
    std::weak_ptr<GalleryPage> weak = host.weakSelf<GalleryPage>();
    auto log = [weak](const std::string& what) {
      return [weak, what] {
        if (auto owner = weak.lock()) owner->logHook(what);
      };
    };
    layer->userData() = std::shared_ptr<void>(
        CommonUI::create(layer, 0, log("CommonUI main"), log("CommonUI next")));
    host.showLaunched(layer, "CommonUI");
  });
  page.addLauncher("HomeBtnExit", slot(6, 1), [](GalleryPage& host) {
    host.showLaunched(HomeBtnExit::create(), "HomeBtnExit");
  });
}

}  // namespace

GalleryPageClass galleryDialogsPage() {
  return {"GalleryDialogs", {TipConfig::boneList()}, build, [](const std::string& name) {
            return std::make_shared<HookPage>(name);
          }};
}
