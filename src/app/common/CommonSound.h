// Music and sound effects by language-resolved path. A file loads on its first use and
// plays once loading completes; it stays cached afterwards.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Audio;
class Node;
}  // namespace engine

namespace zq {

// The game's audio. The application sets it at start; until then a silent one (on the
// recording back-end) serves, so sound calls never fail.
engine::Audio& audio();
// Replaces the game's audio; null returns to the silent one.
void setAudio(std::shared_ptr<engine::Audio> audio);

// The file's full path for the audio (the search paths applied): the language-resolved
// path found in the search paths, or the resolved path itself when no file is found.
std::string soundFilePath(const std::string& file);

// Plays the piece on the music channel (the old one stops); it loops unless `loop` is false.
void playMusic(const std::string& file, bool loop = true);
// Plays the effect on a new channel; it loops only when `loop` is true.
void playSound(const std::string& file, bool loop = false);
// The click of the buttons.
void playBtnSound();
// Plays one of the pieces, chosen at random, looping.
void playRandBgMusic(const std::vector<std::string>& files);
// Loads a piece into the cache without playing it.
void preloadMusic(const std::string& file);
// No effect (kept for the modules that name them).
void openMusic(const std::shared_ptr<engine::Node>& node, const std::function<void()>& callback);
void closeMusic(const std::function<void()>& callback);

}  // namespace zq
