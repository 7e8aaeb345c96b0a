// The gallery: development scenes that show the decoration library and the kit, one page per scene
// name, reached with `--scene NAME`. A page is a host scene of the library's objects: its
// scene class lists the armature files its exhibits need (loaded like any scene's), it
// builds each exhibit from its record, captions it with its class name, forwards the
// touches and makes the calls that the library leaves to its owner, and logs every hook
// it implements.
//
// Adding a page: write a builder `void(GalleryPage&)` that places exhibits with
// addExhibit (and forwardTouches / logHook / onLeave where the objects need an owner), and
// register it with registerGalleryPage from registerGalleryScenes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/app/config/SceneRegistry.h"
#include "src/app/utils/decor/CritterRecord.h"

class GalleryPage : public GameScene {
 public:
  explicit GalleryPage(const std::string& name);

  // Adds the exhibit at z 1, named `caption` so that it can be found by name, and writes
  // the caption at `captionAt`.
  void addExhibit(const engine::NodePtr& exhibit, const std::string& caption,
                  engine::Vec2 captionAt);
  // Writes a line of text centred on a point.
  void addCaption(const std::string& text, engine::Vec2 at);
  // Logs a call the page makes or answers for its exhibits: "<page>: <what>".
  void logHook(const std::string& what) const;
  // Hands every touch event that reaches the page's background (behind every exhibit) to
  // `forwarder`; the page claims "began" when a forwarder answers true.
  void forwardTouches(std::function<bool(const engine::TouchEvent&)> forwarder);
  // Every `seconds`, while the target lives, calls `call` with it and the call's number
  // (from 1); the timer is an action of the page.
  template <class T>
  void every(float seconds, const std::shared_ptr<T>& target, std::function<void(T&, int)> call) {
    std::weak_ptr<T> weak = target;
    auto count = std::make_shared<int>(0);
    schedule(
        [weak, count, call = std::move(call)](float) {
          if (auto t = weak.lock()) call(*t, ++*count);
        },
        seconds);
  }
  // Runs `call` when the page leaves the stage (owners' duties such as onExit).
  void onLeave(std::function<void()> call);
  // Writes a caption that launches an exhibit: a tap on it (a lift inside) calls `launch`,
  // which builds the exhibit and hands it to showLaunched; nothing once the page is being
  // left.
  void addLauncher(const std::string& caption, engine::Vec2 at,
                   std::function<void(GalleryPage&)> launch);
  // Adds the exhibit at z 1 (or its own z-order when higher), named `name`, in place of the
  // one launched before (which is removed), and resumes the page in case that one had paused it.
  void showLaunched(const engine::NodePtr& exhibit, const std::string& name);
  const engine::NodePtr& launched() const { return launched_; }

  // The exhibits in the order they were added.
  const std::vector<engine::NodePtr>& exhibits() const { return exhibits_; }

  void onExit() override;

 private:
  std::vector<engine::NodePtr> exhibits_;
  std::vector<std::function<bool(const engine::TouchEvent&)>> forwarders_;
  std::vector<std::function<void()>> leaveCalls_;
  engine::NodePtr launched_;
};

// A record that starts its critter: born at (x, y), heading for (destx, desty) at `speed`,
// mirror switch flipX, logical scale 1 and steps of 1 s.
CritterRecord galleryRecord(float x, float y, float destx = 0, float desty = 0, float speed = 0,
                            bool flipX = false);

// A share of the screen's width, in whole design units: pages place their exhibits by it so
// that they fit every screen width.
float across(float share);

// Where a caption goes under the figure as it stands now (centred, just below its box), for an
// exhibit whose figure does not stand on its point; `otherwise` when there is none.
engine::Vec2 captionUnder(const engine::NodePtr& exhibit, engine::Vec2 otherwise);

// One page: its scene name, the armature files it lists (picture paths), its builder and,
// for a page that offers calls of its own (hooks), how to make it (a plain GalleryPage
// when empty).
struct GalleryPageClass {
  std::string name;
  std::vector<std::string> boneFiles;
  std::function<void(GalleryPage&)> build;
  std::function<std::shared_ptr<GalleryPage>(const std::string& name)> make = {};
};

// Registers the page as a scene of that name.
void registerGalleryPage(GalleryPageClass page);
// Registers every gallery page (GalleryCritters, GalleryWalkers, GalleryWidgets,
// GalleryCreatures, GalleryDialogs, GalleryResults).
void registerGalleryScenes();

// The pages' builders, one per file.
GalleryPageClass galleryCrittersPage();
GalleryPageClass galleryWalkersPage();
GalleryPageClass galleryWidgetsPage();
GalleryPageClass galleryCreaturesPage();
GalleryPageClass galleryDialogsPage();
GalleryPageClass galleryResultsPage();
