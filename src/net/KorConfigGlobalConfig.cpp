/*
 * Builds the delegate client's request URLs from a transaction and optional query arguments, and
 * makes default transitions of a given type.
 */
#include "net/KorConfigGlobalConfig.h"

#include "net/ApiAddress.h"

using namespace Qt::StringLiterals;

QUrl KorConfigGlobalConfig::getUrlWithTransaction(const QString &transaction,
                                                  const std::optional<RequestParams> &argument)
{
    // An absent or empty argument set gives the bare transaction URL, with no trailing "?".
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
