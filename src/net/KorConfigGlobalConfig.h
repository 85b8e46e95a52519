#pragma once

#include "net/RequestParams.h"

#include <QEasingCurve>
#include <QString>
#include <QUrl>
#include <optional>

// Two stateless helpers: a URL builder for the spare client and the page-flip transition
// that the help, about and promotion-guide pages play when going back (played by
// LayerTransition::addTo).
class KorConfigGlobalConfig
{
public:
    // A transition as the phone's animation object describes it.
    struct Transition {
        QString type; // "oglFlip"
        QString subtype = QStringLiteral("fromLeft");
        int durationMs = 500;
        QEasingCurve::Type timing = QEasingCurve::Linear;
    };

    // API base + transaction, then "?k=v" and "&k=v" for every argument in order, keys and
    // values percent-encoded as query components.
    static QUrl getUrlWithTransaction(const QString &transaction, const std::optional<RequestParams> &argument = {});
    // A fresh transition of the given type: 0.5 s, linear, coming from the left.
    static Transition startAnimations(const QString &type);
};
