// Paths the build knows and the tests need.
#pragma once

namespace testsupport {
const char* sourceDir();
const char* buildDir();
const char* fixturesDir();
// The placeholder resource tree the build generates (empty until the art tool defines it).
const char* artRoot();
// Where tests write screenshots and contact sheets for people to look at.
const char* outDir();
}  // namespace testsupport
