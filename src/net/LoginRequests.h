#pragma once

#include "net/HttpUtil.h"
#include "net/RequestParams.h"
#include "protocol/ApiNames.h"

#include <QJsonObject>

// The login and visitor-login requests that the loading screen, the login screen and the
// silent re-login all send.
namespace LoginRequests {
// Model, imei, imsi, net, sign, token, referer, in that order; an absent value leaves its
// parameter out. currentDeviceIdAsImei sends the id computed now instead of the stored one.
RequestParams visitorParams(bool currentDeviceIdAsImei = false);
// users[mobile], users[password], token: stops at the first value the record lacks.
RequestParams mobileParams(const QJsonObject &user);

// POST visitorLogin, queued, no cookie sent, the reply's cookie captured.
HttpRequest visitorLogin(const QString &overlayText, bool currentDeviceIdAsImei = false);
// GET login with the record's mobile and password digest.
HttpRequest mobileLogin(const QJsonObject &user);
} // namespace LoginRequests
