/*
 * Expands a compact list of start seconds, movement numbers and loop counts into the full steps of
 * one dance. The length of a loop is looked up by movement, so the rows do not repeat it. The
 * finished dance is built on the first call and kept in a static list that later calls share.
 */
#include "src/app/config/tables/MusicConfig.h"

#include <map>

namespace MusicConfig {

namespace {

Dance buildDance() {
  // A movement always loops in the same time.
  const std::map<std::string, float> loopSeconds = {
      {"01", 1.29f}, {"02", 1.38f}, {"03", 1.29f}, {"04", 1.29f}, {"05", 1.38f}, {"05_v2", 1.2f},
      {"06", 2.58f}, {"07", 2.58f}, {"08", 2.58f}, {"09", 2.58f}, {"10", 0.96f}};
  // The steps: start second, the movement's number after "pqt_tovu_kas", loop count.
  struct StepRow {
    float start;
    const char* movement;
    int count;
  };
  // Starts ascend, and each lies close to the previous start plus its loops: five loops of "10"
  // take 5 * 0.96 = 4.8 seconds, where the second row begins. Changing a count or a loop length
  // therefore means moving the starts after it.
  const StepRow rows[] = {
      {0, "10", 5},         {4.8f, "01", 3},   {8.7f, "02", 1},    {10.1f, "01", 3},
      {14, "02", 1},        {15.3f, "03", 1},  {16.6f, "04", 2},   {19.2f, "05", 1},
      {20.6f, "03", 1},     {21.8f, "04", 2},  {24.4f, "05", 1},   {25.8f, "01", 3},
      {29.7f, "02", 1},     {31, "01", 3},     {34.8f, "02", 1},   {36.2f, "03", 1},
      {37.4f, "04", 2},     {40, "05", 1},     {41.4f, "03", 1},   {42.7f, "04", 2},
      {45.3f, "05", 1},     {46.6f, "06", 1},  {49.2f, "07", 1},   {51.8f, "08", 1},
      {54.4f, "09", 1},     {57, "06", 1},     {59.6f, "07", 1},   {62.2f, "08", 1},
      {64.9f, "09", 1},     {67.5f, "01", 3},  {71.4f, "02", 1},   {72.7f, "01", 3},
      {76.6f, "02", 1},     {77.9f, "03", 1},  {79.2f, "04", 2},   {81.8f, "05", 1},
      {83.18f, "05_v2", 1}, {84.4f, "03", 1},  {85.7f, "04", 2},   {88.3f, "05", 1},
      {89.6f, "01", 4},     {94.8f, "01", 4},  {100.05f, "01", 4}, {105.25f, "01", 4},
      {110.5f, "06", 1},    {113.1f, "07", 1}, {115.7f, "08", 1},  {118.3f, "09", 1},
      {120.9f, "06", 1},    {123.5f, "07", 1}, {126.1f, "08", 1},  {128.8f, "09", 1},
      {131.4f, "01", 3},    {135.3f, "02", 1}, {136.6f, "01", 3},  {140.5f, "02", 1},
      {141.8f, "03", 1},    {143.1f, "04", 2}, {145.7f, "05", 1},  {147.08f, "05_v2", 1},
      {148.3f, "03", 1},    {149.6f, "04", 2}, {152.2f, "05", 1},  {153.6f, "03", 1},
      {154.8f, "04", 2},    {157.4f, "05", 1}, {158.7f, "10", 1}};
  Dance dance{"Game_tovu_pqt_kas", "childrenmusic/kas.ogg", 162.5f, {}};
  // at() throws std::out_of_range for a movement that loopSeconds lacks, so a new movement needs
  // its length there first. The suffix is kept whole: "05_v2" becomes "pqt_tovu_kas05_v2" with 1.2
  // seconds per loop.
  for (const StepRow& row : rows)
    dance.steps.push_back({row.start, std::string("pqt_tovu_kas") + row.movement,
                           loopSeconds.at(row.movement), row.count});
  return dance;
}

}  // namespace

const std::vector<Dance>& danceConfig() {
  static const std::vector<Dance> dances = {buildDance()};
  return dances;
}

}  // namespace MusicConfig
