#pragma once

#include "net/KorConfigGlobalConfig.h"

class NavigationController;

namespace LayerTransition {
// Armed for the next push or pop that happens in this turn of the event loop (the phone plays
// a layer transition over the changes of the current run-loop turn). Types other than a flip
// leave the navigation controller's own slide.
void addTo(const KorConfigGlobalConfig::Transition &transition, NavigationController *navigationController);
} // namespace LayerTransition
