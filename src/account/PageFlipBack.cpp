/*
 * Two helpers for pages pushed with a flip: one subscribes a page to the back-to-root notice, the
 * other pops the page with the flip transition.
 */
#include "account/PageFlipBack.h"

#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "ui/LayerTransition.h"
#include "ui/widgets/KorTopSlideViewController.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace PageFlipBack {
void observeBackToRoot(ViewController *page)
{
    // The observer holds a guarded pointer, so a notice that arrives after the page is destroyed
    // finds no navigation controller and does nothing.
    QPointer<ViewController> self(page);
    NotificationCenter::addObserver(page, KorTopSlideViewController::kBackToRootNotification, [self](const auto &) {
        if (NavigationController *nav = self ? self->navigationController() : nullptr)
            nav->popToRootViewController(false);
    });
}

void flipBack(ViewController *page)
{
    NavigationController *nav = page->navigationController();
    if (!nav)
        return;
    // The transition is attached before the pop so that the pop plays it.
    LayerTransition::addTo(KorConfigGlobalConfig::startAnimations(u"oglFlip"_s), nav);
    nav->popViewController(true);
}
} // namespace PageFlipBack
