#pragma once

class ViewController;

// The help and about pages: going back plays the page flip, and the back-to-root notice
// takes their stack back to its first screen at once.
namespace PageFlipBack {
void observeBackToRoot(ViewController *page);
void flipBack(ViewController *page);
} // namespace PageFlipBack
