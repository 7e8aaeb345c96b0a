// The on/off constants of the helper namespace. They are kept for the modules that name
// them; music and effects play regardless of the two state fields.
#pragma once

namespace zq {

inline constexpr int MUSIC_OPEN = 1;
inline constexpr int MUSIC_CLOSE = 2;
inline constexpr int EFFECT_OPEN = 1;
inline constexpr int EFFECT_CLOSE = 2;

// Music and effect switches, both on from the start.
inline int curMusicState = MUSIC_OPEN;
inline int curEffectState = EFFECT_OPEN;

}  // namespace zq
