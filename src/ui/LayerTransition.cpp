/*
 * For the "oglFlip" type, switches the navigation controller to a flip for its next push and pop.
 * A zero-delay timer then restores the slide once the current event-loop turn is over.
 */
#include "ui/LayerTransition.h"

#include "platform/NavigationController.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void LayerTransition::addTo(const KorConfigGlobalConfig::Transition &transition,
                            NavigationController *navigationController)
{
    if (!navigationController || transition.type != u"oglFlip"_s)
        return;
    navigationController->setNextPushTransition(NavigationController::Transition::Flip);
    navigationController->setNextPopTransition(NavigationController::Transition::Flip);
    // A change of page that comes later is not covered by this transition.
    QTimer::singleShot(0, navigationController, [navigationController] {
        navigationController->setNextPushTransition(NavigationController::Transition::Slide);
        navigationController->setNextPopTransition(NavigationController::Transition::Slide);
    });
}
