// The result screens' gallery page as a person uses it: each caption at the bottom launches
// a timer, a layer or the cross-promotion view; the host calls they make and their
// callbacks are logged. A screenshot of each goes to out/gallery/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/app/elements/kit/LossLayer.h"
#include "src/app/elements/kit/PassLayer.h"
#include "src/app/elements/kit/ProgressSector.h"
#include "src/app/elements/kit/RecomView.h"
#include "src/app/elements/kit/UnStartLayer.h"
#include "tests/support/DecorDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

using testsupport::DecorDriver;

namespace {

class ResultsPage : public ::testing::Test {
 protected:
  void SetUp() override { driver = std::make_unique<DecorDriver>("GalleryResults", false); }
  // Taps the launcher and steps `settle` seconds; the exhibit it launched.
  engine::NodePtr launch(const std::string& name, float settle) {
    // The launcher and its exhibit differ only by the "launch " prefix, so the exhibit is found by
    // its bare name. A missing one is reported but still returned as null. Callers that cast the
    // result get null again and stop at their own ASSERT.
    driver->tapButton(driver->find("launch " + name));
    driver->advance(settle);
    engine::NodePtr exhibit = driver->find(name);
    EXPECT_TRUE(exhibit) << name;
    return exhibit;
  }
  void shot(const std::string& name) {
    const auto folder = std::filesystem::path(testsupport::outDir()) / "gallery";
    std::filesystem::create_directories(folder);
    const auto file = folder / ("results-" + name + ".png");
    EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, file.string()).empty()) << name;
  }

  std::unique_ptr<DecorDriver> driver;
};

}  // namespace

TEST_F(ResultsPage, TheTimersRunMidWayAndCallBack) {
  launch("CountDown", 1.6f);
  shot("countdown");
  EXPECT_EQ(driver->played("common/game_yxsz_2.ogg"), 1) << "the 2 is up";

  auto layer = std::dynamic_pointer_cast<UnStartLayer>(launch("UnStartLayer", 0.5f));
  ASSERT_TRUE(layer);
  shot("unstart");
  driver->tapButton(layer->startButton());
  driver->advance(0.5f);
  shot("unstart-ready");
  driver->advance(1.5f);
  // By now 2 s have passed since the tap: 0.5 s up to the picture and 1.5 s after it.
  EXPECT_TRUE(driver->logContains("GalleryResults: UnStartLayer started"));

  auto sector = std::dynamic_pointer_cast<ProgressSector>(launch("ProgressSector", 6.2f));
  ASSERT_TRUE(sector);
  shot("progresssector");
  EXPECT_EQ(sector->label()->string(), "9");
  // The label reads 9 at 6.2 s. Another 9.2 s brings the total to 15.4 s after the launch, by
  // which time the callback must have been logged.
  driver->advance(9.2f);
  EXPECT_TRUE(driver->logContains("GalleryResults: ProgressSector done"));

  launch("TimeProgress", 5);
  shot("timeprogress");
}

TEST_F(ResultsPage, ATappedTileSendsOpenappToTheHost) {
  auto view = std::dynamic_pointer_cast<RecomView>(launch("RecomView", 1.5f));
  ASSERT_TRUE(view);
  // Logged by the launch itself, before any tile is tapped.
  EXPECT_TRUE(driver->logContains("GalleryResults: host isExpireDate"));
  shot("recomview");
  driver->tap(DecorDriver::ownCentre(view->view1()[0]));
  driver->step(2);
  // The log line proves the argument, while the host's command list below holds the bare name. The
  // list is checked for emptiness first because back() needs an entry.
  EXPECT_TRUE(driver->logContains("GalleryResults: host openapp(\"org.example.siblinga.sib_a1\")"));
  ASSERT_FALSE(driver->host().commands().empty());
  EXPECT_EQ(driver->host().commands().back(), "openapp");
  driver->tapButton(view->tab(2));
  driver->advance(0.2f);
  shot("recomview-second");
}

TEST_F(ResultsPage, TheResultLayersLandAndTheirRestartIsLogged) {
  launch("GameOverLayer", 2.5f);
  shot("gameover");
  auto layer = std::dynamic_pointer_cast<LossLayer>(launch("LossLayer", 2.5f));
  ASSERT_TRUE(layer);
  shot("loss");
  // The restart is tapped only after the 2.5 s settle and the picture, so the shot shows the layer
  // before its button is used.
  driver->tapButton(layer->restartButton());
  driver->step(2);
  EXPECT_TRUE(driver->logContains("GalleryResults: LossLayer restart"));
  auto pass = std::dynamic_pointer_cast<PassLayer>(launch("PassLayer", 4.5f));
  ASSERT_TRUE(pass);
  shot("pass");
  EXPECT_EQ(pass->stars().size(), 3u);
  driver->tapButton(pass->nextButton());
  driver->step(2);
  EXPECT_TRUE(driver->logContains("GalleryResults: PassLayer next"));
  launch("CommonWin", 1.6f);
  shot("commonwin");
  // The count is not taken relative to an earlier one, so it also requires that no layer launched
  // before this one in the test played the sound.
  EXPECT_EQ(driver->played("common/win.ogg"), 1);
  launch("CommonFaile", 3);
  shot("commonfaile");
  // Still playing 3 s after the launch. This also gives the check below its meaning, as a sound
  // that never started would pass it too.
  EXPECT_TRUE(driver->effectPlaying("sound/cyb_12.ogg"));
  // Launching any other exhibit replaces the current one. The tap is made directly instead of
  // through launch(), because only the old layer's departure matters here, and two steps must be
  // enough to silence its loop.
  driver->tapButton(driver->find("launch RecomView"));
  driver->step(2);
  EXPECT_FALSE(driver->effectPlaying("sound/cyb_12.ogg")) << "the loop left with its layer";
}
