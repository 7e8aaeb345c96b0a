/*
 * Keeps a tree of nodes and carries transforms, opacity, colour and the running state down it.
 * Setters mark a cached matrix stale, and it is rebuilt when next asked for; displayed opacity and
 * colour are instead pushed through the subtree at once. Adding and removing children links the
 * nodes, refreshes those displayed values and calls the enter and exit hooks. Actions, updates and
 * touch listeners go through the Director's shared managers. Drawing walks the children in z
 * order, composing world matrices on the way down.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/sched/Scheduler.h"
#include "engine/sched/Timer.h"

namespace engine {

namespace {

// Shared by all nodes, so arrival numbers are unique and order siblings of equal z.
uint64_t gArrival = 0;
uint64_t gListenerId = 0;
bool gLogged[8] = {};

// Rejects a non-finite value (logged once per kind) so that NaN never enters the tree.
bool finiteOrLog(float v, const char* what) {
  if (std::isfinite(v)) return true;
  bool* logged = gLogged;
  // An entry's place here is its index in gLogged, so the two arrays must keep matching sizes; the
  // null ends the search.
  const char* names[] = {"position", "scale",        "rotation", "skew",
                         "anchor",   "content size", "orbit",    nullptr};
  for (int i = 0; names[i]; ++i) {
    if (std::string_view(names[i]) != what) continue;
    if (!logged[i]) {
      logged[i] = true;
      logError(std::string("Node: ignored a non-finite ") + what);
    }
  }
  return false;
}

ActionManager& actions() { return Director::instance().actionManager(); }
Scheduler& scheduler() { return Director::instance().scheduler(); }

}  // namespace

void Node::resetWarnings() {
  for (bool& b : gLogged) b = false;
}

Node::Node() = default;

Node::~Node() {
  // The slot checks keep a node that holds no slot from reaching for the Director. Children held
  // elsewhere may outlive this node, so their parent pointers are cleared.
  if (actionSlot_ >= 0) actions().forgetTarget(this);
  if (updateSlot_ >= 0) scheduler().remove(this);
  for (auto& c : children_) c->parent_ = nullptr;
}

NodePtr Node::create() { return std::make_shared<Node>(); }

// ---- geometry -----------------------------------------------------------------------------

void Node::markTransformDirty() {
  // Only this node's matrix goes stale. Descendants need no mark, because world transforms are
  // multiplied up from the chain on each request.
  toParentDirty_ = true;
  onTransformChanged();
}

void Node::setPosition(Vec2 p) {
  if (!finiteOrLog(p.x, "position") || !finiteOrLog(p.y, "position")) return;
  if (p == position_) return;
  position_ = p;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
  if (!finiteOrLog(a.x, "anchor") || !finiteOrLog(a.y, "anchor")) return;
  anchor_ = a;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

void Node::setContentSize(Size s) {
  if (!finiteOrLog(s.width, "content size") || !finiteOrLog(s.height, "content size")) return;
  contentSize_ = s;
  markTransformDirty();
}

void Node::setContentOrigin(Vec2 origin) {
  if (!finiteOrLog(origin.x, "content origin") || !finiteOrLog(origin.y, "content origin")) return;
  contentOrigin_ = origin;
  markTransformDirty();
}

void Node::setScaleX(float s) {
  if (!finiteOrLog(s, "scale")) return;
  scaleX_ = s;
  markTransformDirty();
}

void Node::setScaleY(float s) {
  if (!finiteOrLog(s, "scale")) return;
  scaleY_ = s;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  if (!finiteOrLog(degrees, "rotation")) return;
  rotation_ = degrees;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  if (!finiteOrLog(degrees, "skew")) return;
  skewX_ = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  if (!finiteOrLog(degrees, "skew")) return;
  skewY_ = degrees;
  markTransformDirty();
}

void Node::setOrbitAngles(float zenith, float azimuth) {
  if (!finiteOrLog(zenith, "orbit") || !finiteOrLog(azimuth, "orbit")) return;
  orbitZenith_ = zenith;
  orbitAzimuth_ = azimuth;
  markTransformDirty();
}

// Factors are appended on the right, so a point is first shifted by minus the pivot, then
// squeezed, skewed, scaled, rotated and finally moved to the position. With size 100 x 50, anchor
// (0.5, 0.5), no content origin and position (200, 100), local (50, 25) lands on (200, 100). With
// ignoreAnchor_ the position becomes (250, 125), so local (0, 0) lands there instead.
const Affine& Node::nodeToParentTransform() const {
  if (!toParentDirty_) return toParent_;
  const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Vec2 pos = position_;
  if (ignoreAnchor_) pos += anchorPx;
  Affine m = Affine::translation(pos.x, pos.y);
  if (rotation_ != 0) m = m * Affine::rotation(rotation_);
  if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::scaling(scaleX_, scaleY_);
  if (skewX_ != 0 || skewY_ != 0) {
    const float tx = std::tan(degToRad(skewX_)), ty = std::tan(degToRad(skewY_));
    // Tangents grow without bound near 90 degrees, hence the finiteOr around each one before it
    // enters the matrix.
    m = m * Affine{1, finiteOr(ty, 0), finiteOr(tx, 0), 1, 0, 0};
  }
  if (orbitZenith_ != 0) {
    // Squeeze by cos(zenith) along the unit axis u at the azimuth: I + (k - 1) u u^T.
    const float k = std::cos(degToRad(orbitZenith_)) - 1;
    const float ux = std::cos(degToRad(orbitAzimuth_)), uy = std::sin(degToRad(orbitAzimuth_));
    // For zenith 60 and azimuth 0, k is -0.5 and u is (1, 0), so x is halved and y is unchanged.
    m = m * Affine{1 + k * ux * ux, k * ux * uy, k * ux * uy, 1 + k * uy * uy, 0, 0};
  }
  const Vec2 pivot = contentOrigin_ + anchorPx;
  if (pivot.x != 0 || pivot.y != 0) m = m * Affine::translation(-pivot.x, -pivot.y);
  toParent_ = m;
  toParentDirty_ = false;
  return toParent_;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform applies first and the root's last.
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const { return nodeToParentTransform().applyRect(contentRect()); }

namespace {

// Unites `n`'s world box (when it has an area) and its visible descendants' into `box`.
void uniteCascade(const Node& n, const Affine& world, Rect& box, bool& any) {
  const Size s = n.contentSize();
  // One positive side is enough: a 100 x 0 node still counts.
  if (s.width > 0 || s.height > 0) {
    const Rect r = world.applyRect(n.contentRect());
    // The first box is taken as it is, so the starting value of box never stretches the result.
    box = any ? box.unionWith(r) : r;
    any = true;
  }
  // The cast is needed because children() may sort. A hidden child drops its whole subtree, but
  // the node the walk starts from is measured even when hidden.
  for (const auto& c : const_cast<Node&>(n).children())
    if (c->isVisible()) uniteCascade(*c, world * c->nodeToParentTransform(), box, any);
}

}  // namespace

Rect Node::cascadeBoundingBoxWorld() const {
  const Affine world = nodeToWorldTransform();
  Rect box;
  bool any = false;
  uniteCascade(*this, world, box, any);
  // A node with nothing of its own or below it: the point it sits at.
  if (!any) box = world.applyRect(contentRect());
  return box;
}

// ---- appearance ---------------------------------------------------------------------------

void Node::setOpacity(uint8_t o) {
  realOpacity_ = o;
  // 255 stands for no dimming, used when there is no parent or the parent does not cascade.
  updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  displayedOpacity_ = mulChannel(realOpacity_, parentOpacity);
  // With cascading off the children get 255, yet they are still visited so that they drop any
  // dimming passed down earlier.
  const uint8_t down = cascadeOpacity_ ? displayedOpacity_ : 255;
  for (auto& c : children_) c->updateDisplayedOpacity(down);
}

void Node::setColor(Color3B c) {
  realColor_ = c;
  updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                         : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
  displayedColor_ = {mulChannel(realColor_.r, parentColor.r),
                     mulChannel(realColor_.g, parentColor.g),
                     mulChannel(realColor_.b, parentColor.b)};
  const Color3B down = cascadeColor_ ? displayedColor_ : Color3B::white();
  for (auto& c : children_) c->updateDisplayedColor(down);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  // This node's own displayed opacity stays the same; the call is made to push the new factor to
  // the children.
  updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_
                                                         : Color3B::white());
}

// ---- tree ---------------------------------------------------------------------------------

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(const NodePtr& child, int localZ, int tag) {
  // In a running tree this call already runs the child's onEnter, so onEnter does not see the new
  // tag yet.
  addChild(child, localZ);
  // A refused add reports nothing back, so the parent link is checked to avoid tagging a node that
  // belongs elsewhere.
  if (child && child->parent_ == this) child->tag_ = tag;
}

void Node::addChild(const NodePtr& child, int localZ, const std::string& name) {
  addChild(child, localZ);
  if (child && child->parent_ == this) child->name_ = name;
}

void Node::addChild(const NodePtr& child, int localZ) {
  if (!child) {
    logError("Node: addChild of a null node");
    return;
  }
  if (child->parent_) {
    logError("Node: addChild of a node that already has a parent");
    return;
  }
  // Starting at this node also catches adding a node to itself. All the checks come before the
  // first change, so a refused add alters neither node.
  for (const Node* p = this; p; p = p->parent_)
    if (p == child.get()) {
      logError("Node: addChild would make a cycle");
      return;
    }
  child->localZ_ = localZ;
  child->arrival_ = ++gArrival;
  child->parent_ = this;
  children_.push_back(child);
  childrenDirty_ = true;
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
  // Entering comes last, so onEnter finds the parent link, z order and displayed values in place.
  if (running_) child->onEnter();
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(self(), cleanup);
}

void Node::removeChild(const NodePtr& child, bool cleanupChild) {
  if (!child || child->parent_ != this) return;
  NodePtr keep = child;  // the caller's handle may be the last one held in children_
  // Exit and cleanup run while the child is still linked, so both can reach the parent.
  if (keep->running_) keep->onExit();
  if (cleanupChild) keep->cleanup();
  // The position is looked up only now, since the hooks above may have changed children_.
  auto it = std::find(children_.begin(), children_.end(), keep);
  if (it != children_.end()) children_.erase(it);
  keep->parent_ = nullptr;
  keep->updateDisplayedOpacity(255);
  keep->updateDisplayedColor(Color3B::white());
}

void Node::removeAllChildren(bool cleanupChildren) {
  std::vector<NodePtr> kids;
  // Taking the list away first keeps the loop steady if a hook changes children_. A node that a
  // hook adds goes into the new list and stays.
  kids.swap(children_);
  for (auto& c : kids) {
    if (c->running_) c->onExit();
    if (cleanupChildren) c->cleanup();
    c->parent_ = nullptr;
    c->updateDisplayedOpacity(255);
    c->updateDisplayedColor(Color3B::white());
  }
}

void Node::sortChildren() {
  // Unique arrival numbers leave no ties, so an unstable sort still gives one order. As (z,
  // arrival), the nodes (0, 5), (-1, 7), (0, 2) become (-1, 7), (0, 2), (0, 5).
  std::sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

// Sorting waits until someone reads the list, so many adds cost one sort. The reference is to the
// live vector: adding or removing children while iterating over it invalidates the iteration.
const std::vector<NodePtr>& Node::children() {
  if (childrenDirty_) sortChildren();
  return children_;
}

NodePtr Node::childByName(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

NodePtr Node::childByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

// Searches depth first in z order, so a match deep under the first child wins over a direct child
// further on. The node itself is not tested.
NodePtr Node::findByName(const std::string& name) {
  for (const auto& c : children()) {
    if (c->name_ == name) return c;
    if (NodePtr n = c->findByName(name)) return n;
  }
  return nullptr;
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost node is not a Scene, as in a detached subtree.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
  localZ_ = z;
  // A new arrival number puts the node after siblings of equal z, even when z itself did not
  // change.
  arrival_ = ++gArrival;
  if (parent_) parent_->childrenDirty_ = true;
}

// ---- lifecycle ----------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children enter, so a child added by a hook enters at once through addChild; the
  // running_ test below then keeps it from entering twice.
  running_ = true;
  // A copy: a child's onEnter may add or remove siblings.
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  // Cleared first, so a child added during the exit is not entered.
  running_ = false;
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleUpdate();
  std::vector<NodePtr> kids = children_;
  for (auto& c : kids) c->cleanup();
  // Released last, once nothing of this tree runs: an object's end may drop nodes.
  std::vector<std::shared_ptr<void>> released;
  // The swap empties kept_ before anything is destroyed, so a destructor that comes back to this
  // node finds a consistent list. The objects go when the local vector leaves scope.
  released.swap(kept_);
}

void Node::keepAlive(std::shared_ptr<void> object) {
  if (!object) return;
  // Compared by pointer, so an object passed twice is held once.
  if (std::find(kept_.begin(), kept_.end(), object) == kept_.end())
    kept_.push_back(std::move(object));
}

// ---- actions and timing -------------------------------------------------------------------

Action* Node::runAction(std::shared_ptr<Action> action) {
  if (!action) {
    logError("Node: runAction of a null action");
    return nullptr;
  }
  // Taken before the move empties the shared pointer. The result does not own the action, so it
  // must not be used after the action has been released.
  Action* raw = action.get();
  actions().addAction(std::move(action), this);
  return raw;
}

void Node::stopAction(Action* action) { actions().removeAction(action, this); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
int Node::numberOfRunningActions() const { return actions().numberOfRunningActions(this); }
Action* Node::actionByTag(int tag) const { return actions().actionByTag(tag, this); }

// Changes this node's flag alone; children keep their own.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

void Node::scheduleUpdate(UpdateFn fn) {
  if (!fn) {
    unscheduleUpdate();
    return;
  }
  // The scheduler is told while the old callback is still in update_; keep this ahead of the
  // assignment.
  scheduler().replaced(this);
  update_ = std::move(fn);
  scheduler().add(this);
}

void Node::unscheduleUpdate() {
  scheduler().remove(this);
  scheduler().replaced(this);
  update_ = nullptr;
}

Action* Node::scheduleOnce(std::function<void()> fn, float delay) {
  // Being an ordinary action, the delayed call is also cancelled by stopAllActions and cleanup,
  // and the returned pointer can be given to stopAction.
  return runAction(Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(fn))}));
}

Action* Node::schedule(std::function<void(float)> fn, float interval, int repeat, float delay) {
  return runAction(TimerAction::create(std::move(fn), interval, repeat, delay));
}

// ---- touch and keys -----------------------------------------------------------------------

void Node::setTouchHandler(TouchHandler h) {
  // The dispatcher hears of the change before the old handler is overwritten.
  Director::instance().touchDispatcher().handlerReplaced(this);
  touchHandler_ = std::move(h);
}

void Node::setKeyHandler(KeyHandler h) {
  Director::instance().touchDispatcher().handlerReplaced(this);
  keyHandler_ = std::move(h);
}

void Node::setTouchEnabled(bool on) {
  if (on && !touchHandler_) {
    logError("Node: touch enabled without a touch handler");
    // Falls through to the disabling branch, so the handler has to be installed before touch is
    // enabled.
    on = false;
  }
  touchEnabled_ = on;
  if (on) {
    // A fresh listener: swallowing on, and any claim of the old listener ends.
    touchListenerId_ = ++gListenerId;
    touchSwallow_ = true;
  } else {
    touchListenerId_ = 0;
  }
}

void Node::setTouchSwallowEnabled(bool on) {
  // Ignored while touch is off, and enabling resets swallowing to on, so call this after
  // setTouchEnabled(true).
  if (touchEnabled_) touchSwallow_ = on;
}

// ---- drawing ------------------------------------------------------------------------------

void Node::visit(Renderer& r, const Affine& parentWorld) {
  if (!visible_) return;
  const Affine world = parentWorld * nodeToParentTransform();
  const auto& kids = children();
  size_t i = 0;
  // Relies on the sorted order, as it stops at the first z that is not negative. With z values -2,
  // -1, 0 and 3, the first two are drawn behind this node's own content and the others over it.
  for (; i < kids.size() && kids[i]->localZ_ < 0; ++i) kids[i]->visit(r, world);
  draw(r, world);
  for (; i < kids.size(); ++i) kids[i]->visit(r, world);
}

void Node::draw(Renderer& r, const Affine& world) {
  (void)r;
  (void)world;
}

// ---- scene --------------------------------------------------------------------------------

Scene::Scene() : designSize_(Director::instance().designSizeForNewScene()) {
  setContentSize(designSize_);
  setAnchorPoint({0.5f, 0.5f});
  // Position then places the bottom-left corner, while scaling and rotation still work about the
  // centre.
  setIgnoreAnchorPointForPosition(true);
}

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

}  // namespace engine
