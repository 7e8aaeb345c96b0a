// Game settings: plain global constants read everywhere in the game.
//
// The three secret settings (the save-file key and the two host SDK keys) are fixed by the
// build and may be replaced through the environment at run time; they are never printed.
#pragma once

#include <string>
#include <string_view>

// Debug level: while it is non-zero the debug output functions print.
inline constexpr int DEBUG = 1;
// No frame statistics on screen.
inline constexpr bool DEBUG_FPS = false;
// No periodic memory report.
inline constexpr bool DEBUG_MEM = false;

// The game runs in landscape only.
inline constexpr const char* CONFIG_SCREEN_ORIENTATION = "landscape";
// The design height stays fixed and the design width follows the device's aspect ratio.
inline constexpr const char* CONFIG_SCREEN_AUTOSCALE = "FIXED_HEIGHT";
// Design width; the display replaces it at start by frame width x 640 / frame height.
inline float CONFIG_SCREEN_WIDTH = 1136;
// Design height.
inline constexpr float CONFIG_SCREEN_HEIGHT = 640;
// Size of the widest full-screen background, in design units.
inline constexpr float MAX_PIC_WIDTH = 1387;
inline constexpr float MAX_PIC_HEIGHT = 640;

// First word of the picture folder name ("phone_en_pic").
inline constexpr const char* USE_DEVICE_PIC = "phone";
// Image suffix of the sprite sheets.
inline constexpr const char* PIC_TAIL_TYPE = ".png";

// Game-wide values that every module reads (set once, never changed).
// Art is drawn at 4/3 of its on-screen size: pictures and armatures are shown at this scale.
inline constexpr float SCALE_FACTOR = 0.75f;
// X offset of the pieces of the dumpling filling scene.
inline constexpr float ADD_BG_WIDTH = 125;
// Animal indices of the achievement manager and the shop table.
inline constexpr int DEER_INDEX = 110;
inline constexpr int COW_INDEX = 111;
inline constexpr int CROCODILE_INDEX = 112;
inline constexpr int BEAR_INDEX = 113;
inline constexpr int LION_INDEX = 114;
inline constexpr int SHEEP_INDEX = 115;

// Text key of the save files (letters, digits, underscores); "" would mean plain files.
extern const std::string GAME_STATE_KEY;
// Keys handed to the host application at start for its own SDK (8 hexadecimal digits).
extern const std::string BD_KEY1;
extern const std::string BD_KEY2;

// The rules the build holds its secret settings to: the save-file key is 18 letters, digits or
// underscores (or "" for plain files); a host SDK key is 8 hexadecimal digits.
bool isGameStateKeyText(std::string_view text);
bool isHostKeyText(std::string_view text);

// The value of a secret setting: the environment variable `envName` when it is set, not empty
// and passes `valid`, else the value the build gave.
std::string secretSetting(const char* envName, const char* buildValue,
                          bool (*valid)(std::string_view));
// The first environment override of a secret setting that breaks its rule, as one line that
// names the variable and never its value; "" when every override set is good.
std::string secretSettingsProblem();
