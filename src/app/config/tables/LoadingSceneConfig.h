// The settings of a loading scene: the module holds no tables.
#pragma once

namespace LoadingSceneConfig {}
