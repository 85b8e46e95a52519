#include "net/KorConfigGlobalConfig.h"

#include "platform/NavigationController.h"
#include "store/AppConfig.h"

#include <QTimer>

using namespace Qt::StringLiterals;

QUrl KorConfigGlobalConfig::getUrlWithTransaction(const QString &transaction, const std::optional<RequestParams> &argument)
{
    QByteArray target = AppConfig::instance().apiBase().toUtf8() + QUrl::toPercentEncoding(transaction, "/");
    if (argument) {
        bool first = true;
        for (const auto &[key, value] : argument->pairs()) {
            target += (first ? '?' : '&') + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
            first = false;
        }
    }
    return QUrl::fromEncoded(target, QUrl::StrictMode);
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
