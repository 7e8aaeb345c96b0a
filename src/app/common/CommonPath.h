// Language-resolved asset paths. An asset is named by a path inside a language folder;
// these functions put it under the folder of the device's language when the file exists
// there, else under the English folder.
#pragma once

#include <string>
#include <vector>

namespace zq {

// The device's language code ("en", "fr", "cn", ...).
std::string getCurrentLang();
// The language code followed by "/".
std::string getlangPath();
// prefix + code + suffix + "/" + path when that file exists, else the English form
// prefix + "en" + suffix + "/" + path (not tested).
std::string getPath(const std::string& prefix, const std::string& suffix, const std::string& path);
// The path under the picture folder ("phone_<code>_pic/").
std::string getPicPath(const std::string& path);
std::string pic(const std::string& path);
// The path under the sound folder ("music_<code>/"); a list gives the list of resolved paths.
std::string getMusicPath(const std::string& path);
std::vector<std::string> getMusicPath(const std::vector<std::string>& paths);
std::string music(const std::string& path);
std::vector<std::string> music(const std::vector<std::string>& paths);

}  // namespace zq
