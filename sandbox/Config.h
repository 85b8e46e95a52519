#pragma once

#include "protocol/ClientToken.h"

#include <QByteArray>
#include <QString>

namespace Sandbox {

// Start-up settings of the server. The values it must share with the client default to
// the built-in protocol constants.
struct Config {
    quint16 port = 0; // 0: any free port; the server always binds 127.0.0.1
    QString dataDir;  // holds sandbox.sqlite

    QString versionName; // "iosVersion" reply
    QString versionContent;
    QString versionUrl;

    ClientToken::Table commonTimeTable{};
    ClientToken::Table loginTimeTable{};
    QByteArray reportKey;        // DES key of score reports; the first 8 bytes count
    qint64 tokenWindowMSecs = 0; // accepted distance of a token's time from now
    qint64 sessionIdleMSecs = 0; // a session unused this long is dead
    // Failed password checks (logins, current passwords) allowed within the window, of one
    // account from one client address, and from one address (which many phones may share);
    // past them, that client's checks wait. 0: no limit.
    int accountFailureLimit = 0;
    int addressFailureLimit = 0;
    qint64 loginFailureWindowMSecs = 0;
    // Password retrievals allowed within the window from one client address and for one device.
    int retrievalLimit = 0;
    qint64 retrievalWindowMSecs = 0;
    int workerThreads = 0;
    qint64 shareRewardPoints = 0; // for sharing an exchange order, once per order

    // The home tab: the announcement and the reward for the first login of a day.
    QString announcementTitle;
    QString announcementBody;
    QString announcementCreatedAt; // "yyyy-MM-dd HH:mm:ss"
    qint64 loginRewardPoints = 0;
    int loginDoubleWeekday = 0; // 1 Monday to 7 Sunday, China time: the reward is doubled; 0: never

    // Crash tests: the process kills itself once a keyed request to this endpoint has acted,
    // before its effect and reply are committed. Empty: never.
    QString dieAfterActing;

    static Config defaults();
};

} // namespace Sandbox
