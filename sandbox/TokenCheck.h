#pragma once

#include "protocol/ClientToken.h"

#include <QString>

// The checks the service makes on the "token" parameter.
namespace Sandbox::TokenCheck {

// A 64-character common or login token made with this table whose time lies within
// windowMSecs of now.
bool plainTokenOk(const QString &token, const ClientToken::Table &table, qint64 nowMSecs, qint64 windowMSecs);

// A finish token: a common token followed by md5(md5(session id)) of the given session.
bool finishTokenOk(const QString &token, const ClientToken::Table &commonTable, const QString &sessionId,
                   qint64 nowMSecs, qint64 windowMSecs);

} // namespace Sandbox::TokenCheck
