#include "net/KorConfigGlobalConfig.h"

#include "net/ApiAddress.h"
#include "platform/NavigationController.h"

#include <QTimer>

using namespace Qt::StringLiterals;

QUrl KorConfigGlobalConfig::getUrlWithTransaction(const QString &transaction,
                                                  const std::optional<RequestParams> &argument)
{
    if (!argument || argument->isEmpty())
        return ApiAddress::url(transaction);
    return ApiAddress::url(transaction, argument->formBody());
}

KorConfigGlobalConfig::Transition KorConfigGlobalConfig::startAnimations(const QString &type)
{
    Transition transition;
    transition.type = type;
    return transition;
}

void KorConfigGlobalConfig::Transition::addTo(NavigationController *navigationController) const
{
    if (!navigationController || type != u"oglFlip"_s)
        return;
    navigationController->setNextPushTransition(NavigationController::Transition::Flip);
    navigationController->setNextPopTransition(NavigationController::Transition::Flip);
    // A change of page that comes later is not covered by this transition.
    QTimer::singleShot(0, navigationController, [navigationController] {
        navigationController->setNextPushTransition(NavigationController::Transition::Slide);
        navigationController->setNextPopTransition(NavigationController::Transition::Slide);
    });
}
