// The save files that exist from the first start on, and their initial contents.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The folder of the save files inside the user's data folder, named after the game so that
// no other program on the engine shares it.
inline const std::string SAVE_FOLDER_NAME = "snackstreet";

inline const std::string VER_DAT = "version.dat";
inline const std::string LEVELS_DAT = "levels.dat";
inline constexpr int VERSION = 1;

// The save files created at first start, in order.
inline const std::vector<std::string> DATS_CONFIG = {VER_DAT, LEVELS_DAT};

// The initial content of each file of DATS_CONFIG, in the same order.
inline const std::vector<nlohmann::json> DATS_INIT_CONFIG = {
    nlohmann::json(VERSION),
    nlohmann::json{{"cur_fnbtn", 4}, {"star_num", 100}, {"clothes_data", {0, 0, 0, 0, 0}}},
};
