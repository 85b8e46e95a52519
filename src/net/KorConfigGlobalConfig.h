#pragma once

#include "net/RequestParams.h"

#include <QEasingCurve>
#include <QString>
#include <QUrl>
#include <optional>

class NavigationController;

// Two stateless helpers: a URL builder for the spare client and the page-flip transition
// that the help, about and promotion-guide pages play when going back.
class KorConfigGlobalConfig
{
public:
    // A transition as the phone's animation object describes it; addTo() hands it to a
    // navigation controller, which plays it over the change of page that follows.
    struct Transition {
        QString type; // "oglFlip"
        QString subtype = QStringLiteral("fromLeft");
        int durationMs = 500;
        QEasingCurve::Type timing = QEasingCurve::Linear;

        // Armed for the next push or pop that happens in this turn of the event loop (the
        // phone plays a layer transition over the changes of the current run-loop turn).
        // Types other than a flip leave the navigation controller's own slide.
        void addTo(NavigationController *navigationController) const;
    };

    // API base + transaction, then "?k=v" and "&k=v" for every argument in order, keys and
    // values percent-encoded as query components.
    static QUrl getUrlWithTransaction(const QString &transaction, const std::optional<RequestParams> &argument = {});
    // A fresh transition of the given type: 0.5 s, linear, coming from the left.
    static Transition startAnimations(const QString &type);
};
