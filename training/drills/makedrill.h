#pragma once
// The drill of each mode of the training window.

#include "training/drills/drill.h"

#include <memory>

namespace training {

// The drill of `mode` running on `screen`. A number that is no mode (0
// before the set-up) gets a drill that takes no answer.
std::unique_ptr<Drill> MakeDrill(int mode, DrillScreen& screen);

}  // namespace training
