#include "platform/Animation.h"

#include <QCoreApplication>

// Linked into every test: slides and flights end on the next frame, so a test waits for
// what a screen does, not for how long it takes to show it. A test of an animation itself
// sets the scale back to 1.
static void quickAnimations() { Animation::setDurationScale(0); }
Q_COREAPP_STARTUP_FUNCTION(quickAnimations)
