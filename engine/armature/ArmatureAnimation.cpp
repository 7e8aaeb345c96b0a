/*
 * Computes a pose per bone from keyframe tracks and reports the events passed on the way. Starting
 * a movement captures the current pose and blends to the movement's first position, then plays; a
 * movement of zero duration is posed at once and stays still. Each update turns seconds into
 * ticks, moves the blend or the playback on, and composes bone-local values into world matrices.
 * Events are queued while poses are computed and delivered at the end, stamped with a generation
 * number that user commands raise, so a command given in a handler drops the older events still
 * waiting.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "engine/armature/TweenEasing.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Most passes (and loop events) one update may cover; beyond that the rest is skipped.
constexpr int kMaxWrapsPerUpdate = 1000;
constexpr float kTicksPerSecond = 60;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

BoneTransform lerp(const BoneTransform& a, const BoneTransform& b, float t) {
  return {lerp(a.x, b.x, t),   lerp(a.y, b.y, t),   lerp(a.kX, b.kX, t),
          lerp(a.kY, b.kY, t), lerp(a.cX, b.cX, t), lerp(a.cY, b.cY, t)};
}

uint8_t lerpChannel(uint8_t a, uint8_t b, float t) {
  // Eased factors can leave 0 to 1, so the result is clamped before narrowing: 0 to 200 at 1.5
  // gives 300, stored as 255.
  return uint8_t(std::clamp(std::lround(lerp(float(a), float(b), t)), 0L, 255L));
}

Color4B lerp(Color4B a, Color4B b, float t) {
  return {lerpChannel(a.r, b.r, t), lerpChannel(a.g, b.g, t), lerpChannel(a.b, b.b, t),
          lerpChannel(a.a, b.a, t)};
}

// The angle difference b - a wrapped into [-pi, pi].
float shortestTurn(float a, float b) {
  // From 170 to -170 degrees the plain difference is -340; the remainder makes it a turn of +20.
  float d = std::remainder(b - a, 2 * kPi);
  return std::isfinite(d) ? d : 0;
}

Color4B keyColor(const FrameData& f) { return f.hasColor ? f.color : Color4B{}; }

}  // namespace

ArmatureAnimation::ArmatureAnimation(std::shared_ptr<const ArmatureData> armature,
                                     std::shared_ptr<const AnimationData> animation)
    : armature_(std::move(armature)), animation_(std::move(animation)) {
  // An empty skeleton replaces null, so the code below can read bones and name without a test.
  if (!armature_) armature_ = std::make_shared<ArmatureData>();
  const auto& bones = armature_->bones;
  pose_.resize(bones.size());
  state_.resize(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    // This colour lasts until a key that carries a colour is reached, because evaluateTrack leaves
    // it alone otherwise.
    pose_[b].color = bones[b].hasColor ? bones[b].color : Color4B{};
    pose_[b].displayIndex = bones[b].displays.empty() ? -1 : 0;
    pose_[b].z = bones[b].z;
  }
  if (animation_) {
    std::unordered_map<std::string_view, int> boneIndex;
    // emplace keeps the first entry, so of two bones with the same name the earlier gets the
    // track.
    for (size_t b = 0; b < bones.size(); ++b) boneIndex.emplace(bones[b].name, int(b));
    tracks_.resize(animation_->movements.size());
    for (size_t m = 0; m < tracks_.size(); ++m) {
      const MovementData& mov = animation_->movements[m];
      // tracks_[movement][bone] is the position of the bone's track in that movement, or -1 for
      // none. Tracks naming an unknown bone are dropped, and the first of several for one bone
      // wins.
      tracks_[m].assign(bones.size(), -1);
      for (size_t t = 0; t < mov.bones.size(); ++t) {
        auto found = boneIndex.find(mov.bones[t].name);
        if (found != boneIndex.end() && tracks_[m][size_t(found->second)] < 0)
          tracks_[m][size_t(found->second)] = int(t);
      }
    }
  }
  frameQueue_.reserve(64);
  movementQueue_.reserve(16);
  // Before anything plays, the first movement's first keys are shown.
  if (!tracks_.empty()) {
    // evaluateAt reads current_ and loop_, so movement 0 is selected for this call and then
    // deselected; update and jump do nothing until something is played.
    current_ = 0;
    loop_ = animation_->movements[0].loop;
    evaluateAt(0);
    current_ = -1;
  } else {
    composeWorld();
  }
}

bool ArmatureAnimation::validIndex(int index) const {
  return animation_ && index >= 0 && index < animation_->movementCount();
}

int ArmatureAnimation::movementCount() const {
  return animation_ ? animation_->movementCount() : 0;
}

const std::string& ArmatureAnimation::currentMovementID() const {
  static const std::string kNone;
  return current_ >= 0 ? animation_->movements[size_t(current_)].name : kNone;
}

bool ArmatureAnimation::isPlaying() const {
  return !paused_ && (phase_ == Phase::Blend || phase_ == Phase::Play);
}

int ArmatureAnimation::currentFrame() const {
  if (current_ < 0) return 0;
  const MovementData& m = animation_->movements[size_t(current_)];
  int T = m.ticksPerPass();
  if (T <= 0) return 0;
  // With duration 31 and 60 ticks per pass, tick 30 is frame 30 * 30 / 60 = 15. The small addend
  // keeps a rounding error such as 14.99999 from showing frame 14.
  return int(std::floor(std::max(0, m.duration - 1) * double(ticks_) / T + 1e-4));
}

void ArmatureAnimation::setSpeedScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) {
    logError("armature animation: speed scale must be a finite number >= 0");
    return;
  }
  speed_ = scale;
}

void ArmatureAnimation::userControl() {
  // Queued events carry the old number and are dropped by deliver. A list moving to its next entry
  // skips this function, so its Complete event still arrives.
  ++generation_;
  listActive_ = false;
}

void ArmatureAnimation::play(const std::string& movement, int durationTo, int loop) {
  int index = animation_ ? animation_->movementIndex(movement) : -1;
  if (index < 0) {
    logError("armature '" + armature_->name + "': no movement '" + movement + "'");
    return;
  }
  playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
  if (!validIndex(index)) {
    logError("armature '" + armature_->name + "': no movement at index " + std::to_string(index));
    return;
  }
  userControl();
  // A negative loop takes the movement's own setting, 0 plays once and a positive value loops.
  bool lp = loop < 0 ? animation_->movements[size_t(index)].loop : loop > 0;
  startMovement(index, durationTo, lp);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& movements, int durationTo,
                                      bool loop) {
  std::vector<int> indexes;
  for (const auto& name : movements) {
    int index = animation_ ? animation_->movementIndex(name) : -1;
    if (index < 0)
      logError("armature '" + armature_->name + "': no movement '" + name + "'");
    else
      indexes.push_back(index);
  }
  playWithIndexes(indexes, durationTo, loop);
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo,
                                        bool loop) {
  std::vector<int> valid;
  for (int i : indexes) {
    if (validIndex(i))
      valid.push_back(i);
    else
      logError("armature '" + armature_->name + "': no movement at index " + std::to_string(i));
  }
  // If no entry is valid, whatever is playing carries on undisturbed.
  if (valid.empty()) return;
  // This must come before the list is set up, since it switches list playback off.
  userControl();
  list_ = std::move(valid);
  listPos_ = 0;
  listActive_ = true;
  listLoop_ = loop;
  listDurationTo_ = durationTo;
  // List entries play without looping, whatever their data says, because reaching the end is what
  // starts the next one.
  startMovement(list_[0], durationTo, false);
}

void ArmatureAnimation::gotoAndPlay(int frame) { jump(frame, false); }
void ArmatureAnimation::gotoAndPause(int frame) { jump(frame, true); }

void ArmatureAnimation::stop() {
  userControl();
  paused_ = true;
}

void ArmatureAnimation::startMovement(int index, int durationTo, bool loop) {
  const MovementData& m = animation_->movements[size_t(index)];
  // Restarting the current movement doesn't blend from where it was: from is set equal to the
  // target below, so the start pose is held for the blend time.
  bool same = index == current_ && phase_ != Phase::Idle;
  for (size_t b = 0; b < pose_.size(); ++b) {
    state_[b].from = pose_[b].tween;
    state_[b].fromColor = pose_[b].color;
  }
  current_ = index;
  loop_ = loop;
  paused_ = false;
  ticks_ = 0;
  passes_ = 0;
  blendElapsed_ = 0;
  // A negative durationTo takes the movement's own blend length in ticks.
  blendTotal_ = float(std::max(0, durationTo < 0 ? m.durationTo : durationTo));
  if (m.duration == 0) {
    phase_ = Phase::Static;
    evaluateAt(0);
    return;
  }
  phase_ = Phase::Blend;
  // The blend's end pose: every bone at the movement's start.
  const int lastPos = m.duration - 1;
  for (size_t b = 0; b < pose_.size(); ++b) {
    BoneState& st = state_[b];
    int ti = tracks_[size_t(index)][b];
    const MovementBoneData* track = ti < 0 ? nullptr : &m.bones[size_t(ti)];
    double pos = track ? trackPosition(*track, 0, lastPos, nullptr) : 0;
    // Starts as a copy of the current pose, because evaluateTrack leaves some fields, such as an
    // unkeyed colour, untouched.
    st.target = pose_[b];
    evaluateTrack(m, track, pos, int(b), st.target);
    if (same) {
      st.from = st.target.tween;
      st.fromColor = st.target.color;
    }
  }
  // True leaves a key lying exactly at the start position pending, so its event fires when playing
  // begins.
  resetCursors(0, true);
  // With a blend length the old transform is kept for now, though display and z switch at once;
  // with none the target applies immediately.
  applyBlend();
}

double ArmatureAnimation::trackPosition(const MovementBoneData& track, double progress, int lastPos,
                                        long long* pass) const {
  // A looping track with a delay runs ahead by (1 - delay) of a pass and wraps.
  double g = progress;
  if (loop_ && track.delay > 0 && track.delay < 1) g += 1.0 - track.delay;
  double whole = loop_ ? std::floor(g) : 0.0;
  if (pass) *pass = (long long)whole;
  // progress counts passes. Looping with delay 0.25, lastPos 40 and progress 0.5 gives g = 1.25:
  // pass 1, position 10. Without looping the delay is ignored and progress is held within 0 to 1.
  return lastPos * (loop_ ? g - whole : std::clamp(g, 0.0, 1.0));
}

void ArmatureAnimation::resetCursors(double progress, bool firePending) {
  const MovementData& m = animation_->movements[size_t(current_)];
  int lastPos = std::max(0, m.duration - 1);
  for (size_t b = 0; b < state_.size(); ++b) {
    int ti = tracks_[size_t(current_)][b];
    if (ti < 0) continue;
    const MovementBoneData& track = m.bones[size_t(ti)];
    long long pass = 0;
    double pos = trackPosition(track, progress, lastPos, &pass);
    int k = 0, n = int(track.frames.size());
    // nextKey becomes the first key that has not fired. A key exactly at pos counts as pending
    // after a start and as already passed after a jump.
    while (k < n && (firePending ? track.frames[size_t(k)].frameIndex < pos
                                 : track.frames[size_t(k)].frameIndex <= pos))
      ++k;
    state_[b].nextKey = k;
    // A delayed track may already be in a later pass than the movement; without this fireKeys
    // would take the difference for a wrap and fire its events.
    state_[b].pass = pass;
  }
}

void ArmatureAnimation::evaluateTrack(const MovementData& m, const MovementBoneData* track,
                                      double pos, int bone, BonePose& out) const {
  const BoneData& bd = armature_->bones[size_t(bone)];
  // A bone the movement doesn't animate is hidden and takes its setup z.
  if (!track || track->frames.empty()) {
    out.tween = {};
    out.displayIndex = -1;
    out.z = bd.z;
    return;
  }
  const auto& frames = track->frames;
  // Finds the first key after pos; the key before it is the active one. Keys must be sorted by
  // frameIndex. Before the first key, that key is used.
  auto it = std::upper_bound(frames.begin(), frames.end(), pos,
                             [](double p, const FrameData& f) { return p < f.frameIndex; });
  size_t i = it == frames.begin() ? 0 : size_t(it - frames.begin()) - 1;
  const FrameData& a = frames[i];
  out.displayIndex = a.displayIndex;
  out.z = bd.z + a.z;
  out.blendSrc = a.blendSrc;
  out.blendDst = a.blendDst;
  // On the last key, or at or before the active key, there is nothing to interpolate; before the
  // first key t would be negative.
  if (i + 1 >= frames.size() || pos <= a.frameIndex) {
    out.tween = a.value;
    if (a.hasColor) out.color = a.color;
    return;
  }
  const FrameData& b = frames[i + 1];
  bool anyColor = a.hasColor || b.hasColor;
  // When one of the two keys hides the bone, its values are not mixed in; the visible key's
  // transform holds for the whole span.
  if ((a.displayIndex == -1) != (b.displayIndex == -1)) {
    const FrameData& shown = a.displayIndex == -1 ? b : a;
    out.tween = shown.value;
    if (anyColor) out.color = keyColor(shown);
    return;
  }
  // The key's own easing wins unless it is linear, in which case the movement's applies.
  int easing = a.easing != kEaseLinear ? a.easing : m.easing;
  float t = 0;
  if (a.tween && easing != kEaseNoTween) {
    // The divisor is positive because pos lies strictly between the keys: 15 between 10 and 20
    // gives 0.5. With tweening off t stays 0 and the pose holds until the next key.
    t = float((pos - a.frameIndex) / double(b.frameIndex - a.frameIndex));
    t = tweenEase(easing, t, a.easingParams);
    if (!std::isfinite(t)) t = 0;
  }
  // Angles are mixed as written, so keys a full turn apart do spin the bone; the shortest way is
  // taken in applyBlend instead.
  out.tween = lerp(a.value, b.value, t);
  if (anyColor) out.color = lerp(keyColor(a), keyColor(b), t);
}

void ArmatureAnimation::evaluateAt(double progress) {
  const MovementData& m = animation_->movements[size_t(current_)];
  int lastPos = std::max(0, m.duration - 1);
  for (size_t b = 0; b < pose_.size(); ++b) {
    int ti = tracks_[size_t(current_)][b];
    const MovementBoneData* track = ti < 0 ? nullptr : &m.bones[size_t(ti)];
    double pos = track ? trackPosition(*track, progress, lastPos, nullptr) : 0;
    evaluateTrack(m, track, pos, int(b), pose_[b]);
  }
  composeWorld();
}

void ArmatureAnimation::applyBlend() {
  float p = blendTotal_ > 0 ? std::min(1.0f, blendElapsed_ / blendTotal_) : 1.0f;
  // The sine starts fast and settles gently: half the blend time already covers about 0.71 of the
  // way.
  float f = std::sin(p * kPi / 2);
  for (size_t b = 0; b < pose_.size(); ++b) {
    const BoneState& st = state_[b];
    BonePose& out = pose_[b];
    const BoneTransform& from = st.from;
    const BoneTransform& to = st.target.tween;
    out.tween = lerp(from, to, f);
    // Replaces the plain mix of the angles, so a bone left several turns round doesn't unwind
    // during the blend.
    out.tween.kX = from.kX + shortestTurn(from.kX, to.kX) * f;
    out.tween.kY = from.kY + shortestTurn(from.kY, to.kY) * f;
    out.color = lerp(st.fromColor, st.target.color, f);
    out.displayIndex = st.target.displayIndex;
    out.z = st.target.z;
    out.blendSrc = st.target.blendSrc;
    out.blendDst = st.target.blendDst;
  }
  composeWorld();
}

void ArmatureAnimation::fireKeys(int bone, const MovementBoneData& track, long long pass,
                                 double pos, int lastPos) {
  BoneState& st = state_[size_t(bone)];
  const auto& frames = track.frames;
  int n = int(frames.size());
  auto queue = [&](const FrameData& f) {
    if (!f.event.empty())
      frameQueue_.push_back({generation_, bone, &f.event, f.frameIndex, int(std::floor(pos))});
  };
  if (pass > st.pass) {
    // Finish the pass the bone was in, then any whole passes skipped in this tick.
    for (int k = st.nextKey; k < n && frames[size_t(k)].frameIndex <= lastPos; ++k)
      queue(frames[size_t(k)]);
    // From pass 2 to pass 5 the rest of 2 is queued first, then 3 and 4 whole, and the loop at the
    // end covers 5 up to pos. The cap bounds the work after a huge step.
    long long skipped = std::min<long long>(pass - st.pass - 1, kMaxWrapsPerUpdate);
    for (long long s = 0; s < skipped; ++s)
      for (int k = 0; k < n && frames[size_t(k)].frameIndex <= lastPos; ++k)
        queue(frames[size_t(k)]);
    st.nextKey = 0;
    st.pass = pass;
  }
  // The cursor moves past each queued key, so a key fires once per pass even if pos stays on it.
  while (st.nextKey < n && frames[size_t(st.nextKey)].frameIndex <= pos)
    queue(frames[size_t(st.nextKey++)]);
}

void ArmatureAnimation::advancePlay(float ticks) {
  const MovementData& m = animation_->movements[size_t(current_)];
  const float T = float(m.ticksPerPass());
  const int lastPos = std::max(0, m.duration - 1);
  ticks_ += ticks;
  int wraps = 0;
  bool done = false;
  if (loop_) {
    // With T = 60, tick 50 plus 80 is 130: two wraps with 10 ticks left.
    while (ticks_ >= T && wraps < kMaxWrapsPerUpdate) {
      ticks_ -= T;
      ++wraps;
    }
    if (ticks_ >= T) ticks_ = std::fmod(ticks_, T);
    passes_ += wraps;
  } else if (ticks_ >= T) {
    // Stopping exactly at T makes progress 1, so the last frame is posed before the movement
    // counts as done.
    ticks_ = T;
    done = true;
  }
  // Finished passes are included so that a delayed track's pass number keeps rising, which is how
  // fireKeys notices a wrap.
  double progress = (loop_ ? double(passes_) : 0.0) + double(ticks_) / T;
  for (size_t b = 0; b < pose_.size(); ++b) {
    int ti = tracks_[size_t(current_)][b];
    if (ti < 0) {
      evaluateTrack(m, nullptr, 0, int(b), pose_[b]);
      continue;
    }
    const MovementBoneData& track = m.bones[size_t(ti)];
    long long pass = 0;
    double pos = trackPosition(track, progress, lastPos, &pass);
    fireKeys(int(b), track, pass, pos, lastPos);
    evaluateTrack(m, &track, pos, int(b), pose_[b]);
  }
  composeWorld();
  for (int i = 0; i < wraps; ++i)
    movementQueue_.push_back({generation_, MovementEventType::LoopComplete, current_});
  if (!done) return;
  phase_ = Phase::Done;
  movementQueue_.push_back({generation_, MovementEventType::Complete, current_});
  if (!listActive_) return;
  // Past the last entry the list returns to the start and goes on only if it loops; otherwise the
  // final pose stays.
  if (++listPos_ >= list_.size()) {
    listPos_ = 0;
    listActive_ = listLoop_;
  }
  if (listActive_) startMovement(list_[listPos_], listDurationTo_, false);
}

void ArmatureAnimation::composeWorld() {
  const auto& bones = armature_->bones;
  for (size_t b = 0; b < bones.size(); ++b) {
    const BoneTransform& s = bones[b].setup;
    const BoneTransform& f = pose_[b].tween;
    // Setup and tween scales both rest at 1, so one is taken off the sum: 1.5 and 1 give 1.5.
    BoneTransform local{s.x + f.x,   s.y + f.y,       s.kX + f.kX,
                        s.kY + f.kY, s.cX + f.cX - 1, s.cY + f.cY - 1};
    BoneTransform& w = pose_[b].world;
    int p = bones[b].parent;
    if (p < 0) {
      w = local;
    } else {
      // Parents must come before their children in the bone list, so that this matrix already
      // belongs to the new pose.
      const BonePose& parent = pose_[size_t(p)];
      const Affine& pm = parent.matrix;
      w.x = pm.a * local.x + pm.c * local.y + parent.world.x;
      w.y = pm.b * local.x + pm.d * local.y + parent.world.y;
      // Scales multiply and angles add component by component; the parent's full matrix is used
      // for the offset alone.
      w.cX = local.cX * parent.world.cX;
      w.cY = local.cY * parent.world.cY;
      w.kX = local.kX + parent.world.kX;
      w.kY = local.kY + parent.world.kY;
    }
    pose_[b].matrix = boneMatrix(w);
  }
  // Armature::syncDisplays compares this number to tell whether its sprites are out of date.
  ++poseSerial_;
}

void ArmatureAnimation::jump(int frame, bool pause) {
  if (current_ < 0) return;
  const MovementData& m = animation_->movements[size_t(current_)];
  userControl();
  paused_ = pause;
  if (m.duration == 0) return;
  int lastPos = m.duration - 1;
  frame = std::clamp(frame, 0, lastPos);
  double progress = lastPos > 0 ? double(frame) / lastPos : 0.0;
  // Cuts a running blend short and also revives a movement that had finished.
  phase_ = Phase::Play;
  ticks_ = float(progress * m.ticksPerPass());
  passes_ = 0;
  // False marks keys up to and including the target frame as passed, so the jump itself fires no
  // events.
  resetCursors(progress, false);
  evaluateAt(progress);
}

void ArmatureAnimation::update(float dt) {
  // Refuses a nested call from an event handler, and negative or NaN steps. A step over one second
  // is dropped whole, so playback doesn't leap after a stall.
  if (inUpdate_ || !(dt >= 0) || dt > 1) return;
  inUpdate_ = true;
  if (!paused_ && current_ >= 0 && (phase_ == Phase::Blend || phase_ == Phase::Play)) {
    const MovementData& m = animation_->movements[size_t(current_)];
    // A step of 0.05 s at movement scale 1 and speed 2 is 6 ticks.
    float ticks = dt * kTicksPerSecond * m.scale * speed_;
    if (!std::isfinite(ticks)) ticks = 0;
    if (phase_ == Phase::Blend) {
      blendElapsed_ += ticks;
      if (blendElapsed_ >= blendTotal_) {
        // Time beyond the blend goes into playing: a 10-tick blend at 8 plus 5 ticks leaves 3.
        float leftover = blendTotal_ > 0 ? blendElapsed_ - blendTotal_ : ticks;
        phase_ = Phase::Play;
        movementQueue_.push_back({generation_, MovementEventType::Start, current_});
        advancePlay(leftover);
      } else {
        applyBlend();
      }
    } else {
      advancePlay(ticks);
    }
  }
  deliver();
  inUpdate_ = false;
}

void ArmatureAnimation::deliver() {
  if (!frameQueue_.empty()) {
    FrameCallback cb = onFrame_;  // a handler may replace the callback while it runs
    for (size_t i = 0; i < frameQueue_.size(); ++i) {
      const QueuedFrameEvent e = frameQueue_[i];
      // Checked per event, because a handler may issue a play, jump or stop that makes the
      // remaining ones outdated.
      if (e.generation == generation_ && cb) cb(e.bone, *e.event, e.origin, e.current);
    }
    frameQueue_.clear();
  }
  if (!movementQueue_.empty()) {
    MovementCallback cb = onMovement_;
    for (size_t i = 0; i < movementQueue_.size(); ++i) {
      const QueuedMovementEvent e = movementQueue_[i];
      if (e.generation == generation_ && cb)
        cb(e.type, animation_->movements[size_t(e.movement)].name);
    }
    movementQueue_.clear();
  }
}

}  // namespace engine
