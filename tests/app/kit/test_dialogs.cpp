// The kit's seven popup dialogs on a host stage that offers every hook: what shows at once
// or 3 s after showView, the pop-in, the labels, and what a tap on each button plays,
// turns off and calls on the running scene; then the edge cases of each dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/app/elements/GoldMgr.h"
#include "src/app/elements/SceneMgr.h"
#include "src/app/tips/kit/EndGameTip.h"
#include "src/app/tips/kit/EntranceTip.h"
#include "src/app/tips/kit/ExitTip.h"
#include "src/app/tips/kit/FailTip.h"
#include "src/app/tips/kit/GoonTip.h"
#include "src/app/tips/kit/NotEnoughTip.h"
#include "src/app/tips/kit/WinTip.h"
#include "tests/support/KitDriver.h"
#include "tests/support/TestPaths.h"

using testsupport::KitDriver;

namespace {

// Checks the popup dialogs in two ways: a table with one row per dialog, walked by a single test,
// and separate tests for what only some of them do. A row tells how to create and show its dialog
// and what to expect before, during and after a tap. The host stage records each hook as text,
// such as "enterStore 2", and the tests compare those lists. Rows that show their panel late are
// used a second time by the removal test.
constexpr const char* kOpen = "common/view_open.ogg";
constexpr const char* kClick = "common/box_click.ogg";

// The texts keep the order of labels(), so the rows must list them in that order too.
std::vector<std::string> labelTexts(const PopupDialog& dialog) {
  std::vector<std::string> texts;
  for (const auto& label : dialog.labels()) texts.push_back(label->string());
  return texts;
}

// Looks among the panel's direct children. The table test asserts the result before using it, so a
// misspelt name fails there and does not crash.
engine::NodePtr button(const PopupDialog& dialog, const std::string& name) {
  return dialog.panel()->childByName(name);
}

// One dialog of the table.
struct DialogCase {
  std::string name;
  std::function<std::shared_ptr<PopupDialog>()> make;
  // Takes the base class so that rows with different showView arguments fit into one table.
  std::function<void(PopupDialog&)> show;
  std::vector<std::string> soundsAtOnce;  // besides the open sound
  bool after3s = false;                   // the panel shows 3 s after showView
  bool openSound = true;
  // The largest panel scale expected while it opens. With 0 the panel must never go above 1.
  float popPeak = 0;  // 0: no pop-in
  std::vector<std::string> labels;
  std::string tapped;
  // An empty list is checked as well: the tap must then call no hook.
  std::vector<std::string> hooks;  // called by the tap
  bool pressReaction = false;      // pulse and click
  // Buttons named here must be off after the tap and those in onAfter still on, which shows
  // whether a tap silences one button, both or none.
  std::vector<std::string> offAfter;
  std::vector<std::string> onAfter;
};

// Wraps the dialog's own create so that its result is held as the common base.
template <class Dialog>
std::function<std::shared_ptr<PopupDialog>()> maker() {
  return [] { return Dialog::create(); };
}

// The cast is not checked at run time, so the maker and the shower of a row have to name the same
// dialog type.
template <class Dialog>
std::function<void(PopupDialog&)> shower(std::function<void(Dialog&)> show) {
  return [show](PopupDialog& dialog) { show(static_cast<Dialog&>(dialog)); };
}

// Built at the first call and shared by the tests that walk it. The labels show what each dialog
// makes of its arguments: EntranceTip turns store 2 into 20, 1 and 45, and GoonTip called with 3
// and 12 puts a 4 between them.
const std::vector<DialogCase>& dialogCases() {
  static const std::vector<DialogCase> cases{
      {"EndGameTip",
       maker<EndGameTip>(),
       shower<EndGameTip>([](EndGameTip& d) { d.showView(3, 120); }),
       {},
       false,
       true,
       1.2f,
       {"3", "120"},
       "ok",
       {"backHome"},
       true,
       {"ok"},
       {}},
      {"EntranceTip",
       maker<EntranceTip>(),
       shower<EntranceTip>([](EntranceTip& d) { d.showView(2); }),
       {},
       false,
       true,
       1.2f,
       {"20", "1", "45"},
       "enter",
       {"enterStore 2"},
       false,
       {},
       {"enter", "close"}},
      {"ExitTip",
       maker<ExitTip>(),
       shower<ExitTip>([](ExitTip& d) { d.showView(); }),
       {},
       false,
       true,
       0,
       {},
       "no",
       {},
       false,
       {"no", "yes"},
       {}},
      {"FailTip",
       maker<FailTip>(),
       shower<FailTip>([](FailTip& d) { d.showView(15); }),
       {"common/fail.ogg"},
       true,
       true,
       1.1f,
       {"15"},
       "no",
       {"backHome"},
       true,
       {"no"},
       {"yes"}},
      {"GoonTip",
       maker<GoonTip>(),
       shower<GoonTip>([](GoonTip& d) { d.showView(3, 12); }),
       {"common/py_shengliye.ogg", "common/cheers.ogg"},
       true,
       true,
       1.2f,
       {"3", "4", "12"},
       "start",
       {"enterNext"},
       true,
       {"start", "end"},
       {}},
      {"NotEnoughTip",
       maker<NotEnoughTip>(),
       shower<NotEnoughTip>([](NotEnoughTip& d) { d.showView(); }),
       {},
       false,
       false,
       1.2f,
       {},
       "ok",
       {"backHome"},
       true,
       {"ok"},
       {}},
      {"WinTip",
       maker<WinTip>(),
       shower<WinTip>([](WinTip& d) { d.showView(5); }),
       {"common/win.ogg", "common/cheers.ogg"},
       true,
       true,
       1.1f,
       {"5"},
       "ok",
       {"backHome"},
       true,
       {"ok"},
       {}},
  };
  return cases;
}

}  // namespace

TEST(KitDialogs, EachDialogShowsItsPanelAndAnswersItsButton) {
  for (const DialogCase& c : dialogCases()) {
    SCOPED_TRACE(c.name);
    // Each row gets its own driver, so sounds and hooks of the row before are not counted.
    KitDriver driver;
    std::shared_ptr<PopupDialog> dialog = c.make();
    driver.place(dialog, 10);
    EXPECT_FALSE(dialog->isVisible()) << "hidden at construction";
    EXPECT_EQ(dialog->opacity(), 50);
    // The components add up as whole numbers, so the sum is 0 only when all three are, which means
    // black.
    EXPECT_EQ(dialog->color().r + dialog->color().g + dialog->color().b, 0);
    EXPECT_FALSE(dialog->isTouchEnabled()) << "the dimming layer takes no touches";

    // Taken before the dialog is shown, because the three seconds run from showView and not from
    // the steps that follow.
    const double shown = driver.now();
    c.show(*dialog);
    driver.step(3);
    for (const auto& sound : c.soundsAtOnce) EXPECT_EQ(driver.played(sound), 1) << sound;
    if (c.after3s) {
      // The panel is due at 3 s; the checks at 2.95 s and 3.02 s enclose that moment. Until then
      // there are no labels and no open sound either.
      driver.runTo(shown + 2.95);
      EXPECT_FALSE(dialog->isVisible()) << "not before 3 s";
      EXPECT_TRUE(dialog->labels().empty());
      EXPECT_EQ(driver.played(kOpen), 0);
      driver.runTo(shown + 3.02);
    }
    EXPECT_TRUE(dialog->isVisible());
    driver.step(3);  // a sound starts once its file has loaded
    EXPECT_EQ(driver.played(kOpen), c.openSound ? 1 : 0);
    EXPECT_EQ(labelTexts(*dialog), c.labels);
    // The pop-in passes its peak between frames the test does not know, so the largest scale over
    // 30 frames is kept. At the end the panel must be back at exactly 1.
    float peak = dialog->panel()->scale();
    for (int frame = 0; frame < 30; ++frame) {
      driver.step();
      peak = std::max(peak, dialog->panel()->scale());
    }
    EXPECT_NEAR(peak, c.popPeak > 0 ? c.popPeak : 1, 0.02f) << "pop-in";
    EXPECT_FLOAT_EQ(dialog->panel()->scale(), 1);

    engine::NodePtr tapped = button(*dialog, c.tapped);
    ASSERT_TRUE(tapped);
    const int clicks = driver.played(kClick);
    driver.tapButton(tapped);
    driver.step(3);
    EXPECT_EQ(driver.hooks(), c.hooks);
    // ExitTip is named here because it clicks without a pulse, while pressReaction stands for both
    // together.
    EXPECT_EQ(driver.played(kClick) - clicks, c.pressReaction || c.name == "ExitTip" ? 1 : 0);
    EXPECT_EQ(tapped->numberOfRunningActions() > 0, c.pressReaction) << "pulse";
    for (const auto& name : c.offAfter)
      EXPECT_FALSE(button(*dialog, name)->isTouchEnabled()) << name;
    for (const auto& name : c.onAfter) EXPECT_TRUE(button(*dialog, name)->isTouchEnabled()) << name;
  }
}

TEST(KitDialogs, AHookTheRunningSceneDoesNotOfferIsAnErrorLineAndNothingElse) {
  KitDriver driver;
  // A bare scene replaces the host stage, so the hook call finds nobody to answer it. The tap must
  // only leave a log line, and the host, which is not running, must have recorded nothing.
  driver.run(engine::Scene::create());
  auto dialog = EndGameTip::create();
  driver.scene()->addChild(dialog);
  dialog->showView(1, 2);
  driver.advance(0.5f);
  driver.tapButton(button(*dialog, "ok"));
  driver.step();
  EXPECT_TRUE(driver.logContains("does not offer hook::BackHome"));
  EXPECT_TRUE(driver.host().calls().empty());
}

TEST(KitDialogs, FailTipButtonsGoOffOneByOneSoBothHooksCanBeCalled) {
  KitDriver driver;
  auto dialog = FailTip::create();
  driver.place(dialog);
  dialog->showView(7);
  // FailTip shows its panel after 3 s, so half a second more leaves it up and settled before the
  // taps.
  driver.advance(3.5f);
  // Four taps give two hooks: the second tap on each button is ignored, but using yes does not
  // switch off no.
  driver.tapButton(button(*dialog, "yes"));
  driver.tapButton(button(*dialog, "yes"));
  driver.tapButton(button(*dialog, "no"));
  driver.tapButton(button(*dialog, "no"));
  EXPECT_EQ(driver.hooks(), (std::vector<std::string>{"again", "backHome"}));
}

TEST(KitDialogs, NotEnoughTipCallsItsCallbackSilentlyOnEveryTap) {
  KitDriver driver;
  auto dialog = NotEnoughTip::create();
  driver.place(dialog);
  int called = 0;
  // With a callback the ok button behaves differently: no click, no pulse, no hook, and it stays
  // on, so three taps give three calls.
  dialog->showView([&called] { ++called; });
  driver.advance(0.5f);
  for (int tap = 0; tap < 3; ++tap) driver.tapButton(button(*dialog, "ok"));
  EXPECT_EQ(called, 3);
  EXPECT_EQ(driver.played(kClick), 0);
  EXPECT_TRUE(button(*dialog, "ok")->isTouchEnabled());
  EXPECT_EQ(button(*dialog, "ok")->numberOfRunningActions(), 0);
  EXPECT_TRUE(driver.hooks().empty());

  // Shown again without one: the first tap goes home, the button goes off.
  dialog->showView();
  driver.advance(0.5f);
  driver.tapButton(button(*dialog, "ok"));
  driver.tapButton(button(*dialog, "ok"));
  EXPECT_EQ(called, 3);
  EXPECT_EQ(driver.hooks(), (std::vector<std::string>{"backHome"}));
  EXPECT_EQ(driver.played(kClick), 1);
}

TEST(KitDialogs, EntranceTipEntersTheSameStoreUntilClosedAndShowsAFreshRow) {
  KitDriver driver;
  auto dialog = EntranceTip::create();
  driver.place(dialog);
  driver.tapButton(button(*dialog, "enter"));
  EXPECT_TRUE(driver.hooks().empty()) << "enter is off until showView";
  dialog->showView(1);
  driver.advance(0.5f);
  // Row 1 has fee 10 and reward 20. Row 3 further down has 30 and 70, which shows that the labels
  // are replaced at the next show.
  EXPECT_EQ(dialog->feeLabel()->string(), "10");
  EXPECT_EQ(dialog->rewardLabel()->string(), "20");
  // Entering does not switch the button off, so each tap calls the hook again with the same store.
  driver.tapButton(button(*dialog, "enter"));
  driver.tapButton(button(*dialog, "enter"));
  EXPECT_EQ(driver.hooks(), (std::vector<std::string>{"enterStore 1", "enterStore 1"}));

  driver.tapButton(button(*dialog, "close"));
  driver.step(3);
  EXPECT_FALSE(button(*dialog, "enter")->isTouchEnabled());
  EXPECT_EQ(driver.played(kClick), 1);
  // Closing shrinks the panel to 0.2 and then hides the dialog. The next showView starts from that
  // small panel and has to bring it back.
  driver.advance(0.4f);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_NEAR(dialog->panel()->scale(), 0.2f, 0.001f);

  dialog->showView(3);
  driver.advance(0.5f);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->feeLabel()->string(), "30");
  EXPECT_EQ(dialog->rewardLabel()->string(), "70");
  driver.tapButton(button(*dialog, "enter"));
  EXPECT_EQ(driver.hooks().back(), "enterStore 3");

  // The host's own way out: the enter button pulses, the dialog closes, enter goes off.
  dialog->enterView();
  driver.advance(0.4f);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(button(*dialog, "enter")->isTouchEnabled());
  // Taps on enter leave no pulse, so the one action running here comes from enterView.
  EXPECT_EQ(button(*dialog, "enter")->numberOfRunningActions(), 1);
}

TEST(KitDialogs, EntranceTipRefusesAStoreIndexWithoutARow) {
  // The rows in use are 1 to 3, so 0 and 4 lie just outside either end and -1 covers a negative
  // index.
  for (int index : {0, 4, -1}) {
    SCOPED_TRACE(index);
    KitDriver driver;
    auto dialog = EntranceTip::create();
    driver.place(dialog);
    dialog->showView(index);
    driver.step();
    // A refused index leaves the dialog hidden and silent, with a log line naming the number, such
    // as "no store 4".
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(driver.logContains("no store " + std::to_string(index)));
    EXPECT_EQ(driver.played(kOpen), 0);
  }
}

TEST(KitDialogs, ExitTipPausesTheSceneOnlyWhileShownAndYesResumesItBeforeTheStreet) {
  KitDriver driver;
  auto dialog = ExitTip::create();
  driver.place(dialog);
  // Adding the dialog to the scene must not pause it; only showView does.
  EXPECT_FALSE(driver.host().isPaused());
  dialog->showView();
  driver.step();
  EXPECT_TRUE(driver.host().isPaused());
  driver.tapButton(button(*dialog, "no"));
  EXPECT_FALSE(driver.host().isPaused());
  EXPECT_FALSE(dialog->isVisible());

  dialog->showView();
  driver.step();
  EXPECT_TRUE(driver.host().isPaused());
  EXPECT_TRUE(button(*dialog, "yes")->isTouchEnabled()) << "on again with each show";
  driver.tapButton(button(*dialog, "yes"));
  // Read straight after the tap, before any step, so the scene is running again before the change
  // to the street begins. A scene left paused could not be relied on to finish that change.
  EXPECT_FALSE(driver.host().isPaused());
  EXPECT_FALSE(button(*dialog, "no")->isTouchEnabled());
  const auto commands = driver.hostCommands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), "showf"), commands.end());
  EXPECT_TRUE(driver.waitForScene("SelScene", 15));
}

TEST(KitDialogs, WinTipAddsItsCoinsWhenThePanelShowsNotBefore) {
  KitDriver driver;
  // Adding 0 returns the pending coins without changing them. The manager is global, so the test
  // compares with this starting value and not with zero.
  const long long pending = ::GoldMgr->addWinGold(0);
  auto dialog = WinTip::create();
  driver.place(dialog);
  const double shown = driver.now();
  dialog->showView(5);
  driver.runTo(shown + 2.95);
  // The promised 5 coins must not be booked while the panel is still waiting. Someone who leaves
  // in those three seconds gets nothing.
  EXPECT_EQ(::GoldMgr->addWinGold(0), pending);
  driver.runTo(shown + 3.02);
  EXPECT_EQ(::GoldMgr->addWinGold(0), pending + 5);
}

TEST(KitDialogs, RemovingADialogWithin3sCancelsItsPanelLabelsAndCoins) {
  for (const DialogCase& c : dialogCases()) {
    // Only FailTip, GoonTip and WinTip wait before they show, so the other rows have nothing to
    // cancel.
    if (!c.after3s) continue;
    SCOPED_TRACE(c.name);
    KitDriver driver;
    const long long pending = ::GoldMgr->addWinGold(0);
    std::shared_ptr<PopupDialog> dialog = c.make();
    driver.place(dialog);
    c.show(*dialog);
    driver.advance(1);
    // One second before and three after make 4 s since showView, past the moment the panel was
    // due. The test still holds the dialog, so it can be read after it has left the scene.
    dialog->removeFromParent();
    driver.advance(3);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->labels().empty());
    EXPECT_EQ(driver.played(kOpen), 0);
    EXPECT_EQ(::GoldMgr->addWinGold(0), pending);
  }
}

TEST(KitDialogs, TheDigitAtlasFollowsTheLanguageSetAtStartUp) {
  // A French atlas beside the placeholder tree: the labels must take it, which a path
  // resolved before start-up set the language could not. The folder is this process's own:
  // the suite also runs whole beside its single tests.
  const auto root =
      std::filesystem::temp_directory_path() / ("snack_kit_fr_" + std::to_string(getpid()));
  const auto folder = root / "phone_fr_pic" / "tips";
  std::filesystem::create_directories(folder);
  const auto english =
      std::filesystem::path(testsupport::artRoot()) / "phone_en_pic" / "tips" / "lumaq_ui_7.png";
  // The picture itself does not matter, only the folder it is found in, so the English one is
  // copied. Overwriting lets the copy succeed when a folder of the same name is left over.
  std::filesystem::copy_file(english, folder / "lumaq_ui_7.png",
                             std::filesystem::copy_options::overwrite_existing);
  // The folder has to be filled before this line, because the driver starts up with the language
  // and the extra search root.
  KitDriver driver("fr", {root.string()});
  auto dialog = EndGameTip::create();
  driver.place(dialog);
  dialog->showView(4, 9);
  driver.step();
  // A fatal check, since the next lines use the first label and would read past the end of an
  // empty list.
  ASSERT_EQ(dialog->labels().size(), 2u);
  EXPECT_NE(dialog->labels()[0]->atlas()->key().find("phone_fr_pic/tips/lumaq_ui_7.png"),
            std::string::npos)
      << dialog->labels()[0]->atlas()->key();
  std::filesystem::remove_all(root);
}
