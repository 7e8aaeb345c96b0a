// The page of the kit's result screens, cross-promotion view and timers: a row of captions
// launches one exhibit at a time. The host calls the exhibits make (the view's
// "isExpireDate", a tile's "openapp") are logged as they pass to the host, and the timers'
// callbacks are logged.
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/platform/HostBridge.h"
#include "src/app/elements/kit/CommonFaile.h"
#include "src/app/elements/kit/CommonWin.h"
#include "src/app/elements/kit/CountDown.h"
#include "src/app/elements/kit/GameOverLayer.h"
#include "src/app/elements/kit/LossLayer.h"
#include "src/app/elements/kit/PassLayer.h"
#include "src/app/elements/kit/ProgressSector.h"
#include "src/app/elements/kit/RecomView.h"
#include "src/app/elements/kit/TimeProgress.h"
#include "src/app/elements/kit/UnStartLayer.h"
#include "src/gallery/GalleryPage.h"

namespace {

// Logs each host call on the page, masked as printed calls are, and passes it on.
class LoggingHostBridge : public engine::HostBridge {
 public:
  LoggingHostBridge(std::shared_ptr<engine::HostBridge> inner, std::weak_ptr<GalleryPage> page)
      : inner_(std::move(inner)), page_(std::move(page)) {}
  void commonCall(const std::string& command, const std::string& argument,
                  engine::HostCallback callback) override {
    if (auto page = page_.lock())
      page->logHook("host " + engine::describeHostCall(command, argument));
    inner_->commonCall(command, argument, std::move(callback));
  }

 private:
  std::shared_ptr<engine::HostBridge> inner_;
  std::weak_ptr<GalleryPage> page_;
};

// The launchers' place: column c of row r (0 the lower of the two rows at the bottom).
engine::Vec2 slot(int c, int r = 0) {
  return {100.0f + 130.0f * float(c), 26.0f + 30.0f * float(r)};
}

// A callback that logs `what` on the page while it lives.
std::function<void()> logger(GalleryPage& page, const std::string& what) {
  return [weak = page.weakSelf<GalleryPage>(), what] {
    if (auto owner = weak.lock()) owner->logHook(what);
  };
}

void build(GalleryPage& page) {
  std::shared_ptr<engine::HostBridge> previous = engine::hostBridge();
  engine::setHostBridge(
      std::make_shared<LoggingHostBridge>(previous, page.weakSelf<GalleryPage>()));
  page.onLeave([previous] { engine::setHostBridge(previous); });

  page.addLauncher("CountDown", slot(0), [](GalleryPage& host) {
    engine::NodePtr holder = engine::Node::create();
    auto countDown = CountDown::create(holder, 0);
    countDown->start();
    holder->userData() = std::shared_ptr<void>(countDown);  // the page's node owns the countdown
    host.showLaunched(holder, "CountDown");
  });
  page.addLauncher("UnStartLayer", slot(1), [](GalleryPage& host) {
    host.showLaunched(UnStartLayer::create(logger(host, "UnStartLayer started")), "UnStartLayer");
  });
  page.addLauncher("ProgressSector", slot(2), [](GalleryPage& host) {
    auto sector = ProgressSector::create(15, logger(host, "ProgressSector done"));
    const engine::Size win = engine::Director::instance().winSize();
    sector->setPosition(win.width / 2, win.height / 2);
    host.showLaunched(sector, "ProgressSector");
  });
  page.addLauncher("TimeProgress", slot(3), [](GalleryPage& host) {
    auto gauge = TimeProgress::create(10, {});
    gauge->progressAct(10, 100);
    host.showLaunched(gauge, "TimeProgress");
  });
  page.addLauncher("RecomView", slot(4), [](GalleryPage& host) {
    auto view = RecomView::create();
    host.showLaunched(view, "RecomView");
    view->showIconView();
    view->clickShow();
  });
  page.addLauncher("GameOverLayer", slot(0, 1), [](GalleryPage& host) {
    host.showLaunched(GameOverLayer::create(logger(host, "GameOverLayer restart")),
                      "GameOverLayer");
  });
  page.addLauncher("LossLayer", slot(1, 1), [](GalleryPage& host) {
    auto layer = LossLayer::create(logger(host, "LossLayer restart"));
    host.showLaunched(layer, "LossLayer");
    layer->showResult();
  });
  page.addLauncher("PassLayer", slot(3, 1), [](GalleryPage& host) {
    auto layer = PassLayer::create(logger(host, "PassLayer restart"));
    host.showLaunched(layer, "PassLayer");
    layer->showResult(3, logger(host, "PassLayer next"));
  });
  page.addLauncher("CommonWin", slot(4, 1), [](GalleryPage& host) {
    auto layer = CommonWin::create();
    host.showLaunched(layer, "CommonWin");
    layer->startShow();
  });
  page.addLauncher("CommonFaile", slot(2, 1), [](GalleryPage& host) {
    auto layer = CommonFaile::create();
    host.showLaunched(layer, "CommonFaile");
    layer->shows();
  });
}

}  // namespace

GalleryPageClass galleryResultsPage() {
  return {"GalleryResults",
          {"common/game_tarvolink2_cyb_fail/game_tarvolink2_cyb_fail.ExportJson",
           "common/game_animal2_win_fail/game_animal2_win_fail.ExportJson"},
          build};
}
