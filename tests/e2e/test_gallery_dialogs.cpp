// The dialogs' gallery page as a person uses it: each caption at the bottom launches a
// dialog, a tip or a button set; every button answers with the hook it calls, which the
// page logs. A screenshot of each panel goes to out/gallery/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "src/app/elements/kit/CommonUI.h"
#include "src/app/tips/kit/BaseTip.h"
#include "src/app/tips/kit/HomeBtnExit.h"
#include "src/app/tips/kit/PopupDialog.h"
#include "src/gallery/HookPage.h"
#include "tests/support/DecorDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestPaths.h"

using testsupport::DecorDriver;

namespace {

// Each test works through three helpers: launch() brings up an exhibit and returns it, answer()
// presses one of its panel buttons and compares the page's call list before and after, and shot()
// saves a picture.
class DialogsPage : public ::testing::Test {
 protected:
  // A stage of another type makes the cast null. The assertion then fails fatally in SetUp, so
  // gtest skips the test body and nothing dereferences a null page.
  void SetUp() override {
    driver = std::make_unique<DecorDriver>("GalleryDialogs", false);
    page = std::dynamic_pointer_cast<HookPage>(driver->stage());
    ASSERT_TRUE(page);
  }
  // Taps the launcher and steps `settle` seconds; the exhibit it launched.
  engine::NodePtr launch(const std::string& name, float settle = 0.5f) {
    driver->tapButton(driver->find("launch " + name));
    driver->advance(settle);
    // ASSERT macros return from a void function, so a helper that returns a node has to use
    // EXPECT. It therefore carries on after a failure, which is why the next line guards the name
    // lookup, and the caller may receive null.
    EXPECT_TRUE(page->launched());
    EXPECT_EQ(page->launched() ? page->launched()->name() : "", name);
    return page->launched();
  }
  void shot(const std::string& name) {
    const auto folder = std::filesystem::path(testsupport::outDir()) / "gallery";
    // Succeeds when the folder already exists, so shots can be taken in any order.
    std::filesystem::create_directories(folder);
    const auto file = folder / ("dialogs-" + name + ".png");
    EXPECT_FALSE(testsupport::takeScreenshot(1136, 640, file.string()).empty()) << name;
  }
  // Taps the dialog's panel button and expects the page to log the hook (none: "").
  void answer(const engine::NodePtr& exhibit, const std::string& button, const std::string& hook,
              float wait = 0.2f) {
    SCOPED_TRACE(exhibit->name() + " " + button);
    auto dialog = std::dynamic_pointer_cast<PopupDialog>(exhibit);
    ASSERT_TRUE(dialog);
    // Counted before the tap, because the log keeps earlier lines: a "backHome" from one dialog
    // would satisfy the log check for a later one. The count and the last entry pin the hook to
    // this tap, so with 2 calls before there must be exactly 3 after.
    const size_t before = page->calls().size();
    driver->tapButton(dialog->panel()->childByName(button));
    driver->advance(wait);
    if (hook.empty()) {
      EXPECT_EQ(page->calls().size(), before);
    } else {
      EXPECT_TRUE(driver->logContains("GalleryDialogs: hook " + hook));
      // Fatal because back() needs a non-empty list. It leaves only this helper, and the calling
      // test goes on.
      ASSERT_EQ(page->calls().size(), before + 1);
      EXPECT_EQ(page->calls().back().hook, hook);
    }
  }

  std::unique_ptr<DecorDriver> driver;
  std::shared_ptr<HookPage> page;
};

}  // namespace

TEST_F(DialogsPage, EveryDialogButtonAnswersWithItsHook) {
  shot("page");
  answer(launch("EndGameTip"), "ok", "backHome");
  shot("endgame");

  engine::NodePtr entrance = launch("EntranceTip");
  shot("entrance");
  // The same panel takes both taps, so "enter" must leave it usable. "close" calls no hook and
  // gets a longer wait, since the panel must be hidden by the next line.
  answer(entrance, "enter", "enterStore 2");
  answer(entrance, "close", "", 0.5f);
  EXPECT_FALSE(entrance->isVisible());

  engine::NodePtr exit = launch("ExitTip");
  // Launching the dialog is enough to pause the page. "no" must undo that without calling a hook.
  EXPECT_TRUE(page->isPaused());
  shot("exit");
  answer(exit, "no", "");
  EXPECT_FALSE(page->isPaused());
  EXPECT_FALSE(exit->isVisible());

  engine::NodePtr fail = launch("FailTip", 3.5f);
  shot("fail");
  answer(fail, "no", "backHome");
  answer(fail, "yes", "again");

  engine::NodePtr goon = launch("GoonTip", 3.5f);
  shot("goon");
  answer(goon, "end", "cancelGoon");
  // A second launch, so that "start" is pressed on a panel whose "end" has not been used.
  answer(launch("GoonTip", 3.5f), "start", "enterNext");

  engine::NodePtr notEnough = launch("NotEnoughTip");
  shot("notenough");
  answer(notEnough, "ok", "backHome");

  engine::NodePtr win = launch("WinTip", 3.5f);
  shot("win");
  answer(win, "ok", "backHome");
}

TEST_F(DialogsPage, EveryTipCallsStartGame) {
  for (const char* name : {"CybTip", "CzqTip", "DqqTip", "DqxTip"}) {
    SCOPED_TRACE(name);
    auto tip = std::dynamic_pointer_cast<BaseTip>(launch(name));
    ASSERT_TRUE(tip);
    shot(std::string(name));
    const size_t before = page->calls().size();
    driver->tapButton(tip->startButton());
    // The wait is split so that one picture can be taken 0.5 s after the tap. The hook must have
    // arrived, exactly once, by 1.8 s.
    driver->advance(0.5f);
    if (std::string(name) == "CybTip") shot("ready");
    driver->advance(1.3f);
    ASSERT_EQ(page->calls().size(), before + 1);
    EXPECT_EQ(page->calls().back().hook, "startGame");
  }
  EXPECT_TRUE(driver->logContains("GalleryDialogs: hook startGame"));
  EXPECT_FALSE(driver->logContains("game_pindle_SZ2")) << "the finger armature is loaded";
}

TEST_F(DialogsPage, TheButtonSetsAnswerAndTheArrowsLeaveThePage) {
  auto ui = launch("CommonUI");
  shot("commonui");
  auto owner =
      std::static_pointer_cast<CommonUI>(std::any_cast<std::shared_ptr<void>>(ui->userData()));
  driver->tapButton(owner->getMainBtn());
  driver->step(3);
  EXPECT_TRUE(driver->logContains("GalleryDialogs: CommonUI main"));
  // Gives up the test's share of the first set's owner before a second set is launched.
  owner = nullptr;
  ui = launch("CommonUI");
  owner = std::static_pointer_cast<CommonUI>(std::any_cast<std::shared_ptr<void>>(ui->userData()));
  driver->tapButton(owner->getNextBtn());
  driver->step(3);
  EXPECT_TRUE(driver->logContains("GalleryDialogs: CommonUI next"));
  owner = nullptr;

  auto home = std::dynamic_pointer_cast<HomeBtnExit>(launch("HomeBtnExit"));
  ASSERT_TRUE(home);
  driver->tapButton(home);
  driver->advance(0.3f);
  EXPECT_TRUE(driver->logContains("GalleryDialogs: hook allPause"));
  shot("homebtnexit");
  driver->tapButton(home->panel()->childByName("close"));
  driver->advance(0.7f);
  EXPECT_TRUE(driver->logContains("GalleryDialogs: hook allResume"));
  EXPECT_FALSE(home->panel()->isVisible());

  launch("Button", 1);
  shot("arrows");
  engine::NodePtr arrows = page->launched();
  // Fatal because the next line indexes the second child.
  ASSERT_EQ(arrows->children().size(), 2u);
  driver->tapButton(arrows->children()[1]);
  // This arrow leaves the page, so it has to be the last step of the test.
  EXPECT_TRUE(driver->waitForScene("GalleryWalkers"));
}
