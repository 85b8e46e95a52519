#pragma once

#include "sandbox/ApiTypes.h"

namespace Sandbox {

class Server;

// The small control interface below "/sandbox/" for the demo and for scripts:
//   POST /sandbox/credit?user=&wall=&points=   credit points of a wall
//   POST /sandbox/users?mobile=&password=[&imei=]  create a mobile account
//   POST /sandbox/ban?user=[&banned=0]
//   GET  /sandbox/points?user=
//   POST /sandbox/version?name=[&content=&url=]
//   POST /sandbox/double?on=1|0
//   POST /sandbox/tasks?user=&name=&points=         a task the user finished now
//   POST /sandbox/orders?user=&item=&status=[&account=]  an order at a status ("11" to "66")
//   POST /sandbox/invitees?user=[&reward=&points=]   a user the user invited, registered now
//   POST /sandbox/chests?user=&prize=               a treasure-chest prize the user won now
//   POST /sandbox/level?user=&level=                the user's level (1 or more)
// Loopback clients only, addressing the server as 127.0.0.1 or localhost with its port,
// from a tool or from one of the server's own pages (any other Origin is refused).
ApiReply handleControl(Server &server, const QString &method, const QString &name,
                       const QList<RecordedRequest::Pair> &params);

} // namespace Sandbox
