// Host commands through the recording bridge, answers now, later and never, the desktop
// bridge, and the device back key.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"
#include "src/app/MyApp.h"
#include "src/app/common/Common.h"
#include "tests/support/Driver.h"

namespace {

using engine::RecordingHostBridge;
using When = RecordingHostBridge::When;

// Puts a recording bridge in place of the real host for each test, so commands can be read back
// and answers scripted.
class ZqHost : public ::testing::Test {
 protected:
  void SetUp() override { engine::setHostBridge(host); }
  // The bridge is global. Passing null brings back the desktop bridge, so that a later test does
  // not talk to this fixture's recorder.
  void TearDown() override { engine::setHostBridge(nullptr); }
  // (command, argument, has callback) of every call.
  std::vector<std::tuple<std::string, std::string, bool>> calls() const {
    std::vector<std::tuple<std::string, std::string, bool>> out;
    for (const auto& c : host->calls()) out.emplace_back(c.command, c.argument, c.hasCallback);
    return out;
  }

  testsupport::Driver driver;
  std::shared_ptr<RecordingHostBridge> host = std::make_shared<RecordingHostBridge>();
};

TEST_F(ZqHost, CommandsReachTheHostWithTheirArguments) {
  zq::commonHostCall("showb");
  zq::commonHostCall("openapp", "com.example.sibling");
  // An empty argument is recorded just like a missing one, as the first call shows.
  zq::commonHostCall("hideb", "");
  using Call = std::tuple<std::string, std::string, bool>;
  EXPECT_EQ(calls(), (std::vector<Call>{
                         {"showb", "", false},
                         {"openapp", "com.example.sibling", false},
                         {"hideb", "", false},
                     }));
}

TEST_F(ZqHost, AnswersNowLaterAndNever) {
  struct Case {
    When when;
    std::string answer;
    std::vector<std::string> beforeDelivery, afterDelivery;
  };
  // The two lists give the answers seen before and after delivery. Now has answered by the time
  // the call returns, Later waits for deliverPending, and Never stays silent even then.
  const Case cases[] = {
      {When::Now, "true", {"true"}, {"true"}},
      {When::Later, "false", {}, {"false"}},
      {When::Never, "true", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The host is shared by the three rounds, so old calls are cleared before the next script is
    // set. Otherwise the count of one call below would fail.
    host->clear();
    host->script("isExpireDate", c.when, c.answer);
    std::vector<std::string> answers;
    zq::commonHostCall("isExpireDate", "", [&](const std::string& a) { answers.push_back(a); });
    ASSERT_EQ(host->calls().size(), 1u);
    EXPECT_TRUE(host->calls()[0].hasCallback);
    EXPECT_EQ(answers, c.beforeDelivery);
    host->deliverPending();
    EXPECT_EQ(answers, c.afterDelivery);
    host->deliverPending();
    EXPECT_EQ(answers, c.afterDelivery);  // one answer at most
  }
}

TEST_F(ZqHost, FailedAssertionInAnAnswerEndsOnlyThatCallback) {
  // A later answer is used so that the callback fails inside deliverPending, which must log the
  // message and return normally.
  host->script("isExpireDate", When::Later, "true");
  zq::commonHostCall("isExpireDate", "",
                     [](const std::string&) { gameAssert(false, "data is nil"); });
  EXPECT_NO_THROW(host->deliverPending());
  EXPECT_TRUE(driver.logContains("data is nil"));
}

TEST(ZqDesktopHost, CallbackIsCalledAtOnceWithoutAnAnswer) {
  engine::setHostBridge(nullptr);  // the desktop bridge
  std::vector<std::string> answers;
  zq::commonHostCall("isExpireDate", "", [&](const std::string& a) { answers.push_back(a); });
  // Without a real host the answer is an empty text, given before the call returns. Callbacks
  // therefore have to cope with "" besides "true" and "false".
  EXPECT_EQ(answers, std::vector<std::string>{""});
  EXPECT_NO_THROW(zq::commonHostCall("quit"));
}

TEST_F(ZqHost, BackKeyWithoutAFunctionSendsOneQuit) {
  auto scene = zq::newScene("StartScene");
  driver.run(scene);
  zq::registerBackKey(scene);
  driver.pressBack();
  EXPECT_EQ(host->commands(), std::vector<std::string>{"quit"});
  EXPECT_FALSE(host->calls()[0].hasCallback);
  EXPECT_EQ(host->calls()[0].argument, "");
}

TEST_F(ZqHost, OnlyThePressOfTheBackKeyActs) {
  auto scene = zq::newScene("StartScene");
  driver.run(scene);
  zq::registerBackKey(scene);
  // The handler is called directly to reach key and event pairs that pressBack does not send.
  scene->keyHandler()("back", "Released");
  scene->keyHandler()("menu", "Pressed");
  driver.director().keyPressed("escape");
  driver.step();
  EXPECT_TRUE(host->commands().empty());
  // The real press at the end proves that the handler was bound, so the silence before it means
  // something.
  scene->keyHandler()("back", "Pressed");
  EXPECT_EQ(host->commands(), std::vector<std::string>{"quit"});
}

TEST_F(ZqHost, BackFunctionReplacesQuitAndRebindingReplacesTheFunction) {
  auto scene = zq::newScene("SelScene");
  driver.run(scene);
  std::vector<std::string> calls;
  zq::registerBackKey(scene, [&] { calls.push_back("first"); });
  // Binding the same node again replaces its function. If bindings piled up, "first" would be in
  // the list too.
  zq::registerBackKey(scene, [&] { calls.push_back("second"); });
  driver.pressBack();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_TRUE(host->commands().empty());
}

TEST_F(ZqHost, EveryBoundNodeOfTheSceneActsOnOnePress) {
  auto scene = zq::newScene("SelScene");
  driver.run(scene);
  engine::NodePtr homeButton = engine::Node::create();
  scene->addChild(homeButton);
  int homeCalls = 0;
  zq::registerBackKey(scene);
  zq::registerBackKey(homeButton, [&] { ++homeCalls; });
  // A press is not used up by the first node that handles it: the scene sends quit and the
  // button's function runs as well.
  driver.pressBack();
  EXPECT_EQ(host->commands(), std::vector<std::string>{"quit"});
  EXPECT_EQ(homeCalls, 1);
}

TEST_F(ZqHost, FailedAssertionInABackFunctionEndsOnlyIt) {
  auto scene = zq::newScene("SelScene");
  driver.run(scene);
  engine::NodePtr other = engine::Node::create();
  scene->addChild(other);
  // The failing function belongs to the scene, and the quit must still come from the other node,
  // so the failure may not cut off the remaining handlers.
  zq::registerBackKey(scene, [] { gameAssert(false, "running scene nil"); });
  zq::registerBackKey(other);
  driver.pressBack();
  EXPECT_EQ(host->commands(), std::vector<std::string>{"quit"});
}

}  // namespace
