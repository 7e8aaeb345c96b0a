// Paths the build knows and the tests need.
#pragma once

namespace testsupport {
const char* sourceDir();
const char* buildDir();
const char* fixturesDir();
}  // namespace testsupport
