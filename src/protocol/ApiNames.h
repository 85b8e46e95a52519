#pragma once

#include <QString>

// The service's endpoint names, the request parameters both sides name and the fields of its
// records (user, order, task, board rows), spelled once for the client and the sandbox. QString constants because both
// sides pass these to QString parameters, compare them and use them as keys: no conversion at any call site. A
// file-scope value defined after the include may use them: inline variables come first.

// Endpoints below the API base. Each is named after its path: camel case, with "/" and "_"
// as word breaks ("users/ios/login" -> usersIosLogin, "finish_user_task_1001" ->
// finishUserTask1001).
namespace Api {
// Version check and task list
inline const QString iosVersion = QStringLiteral("iosVersion");
inline const QString iosMarketVersion = QStringLiteral("iosMarketVersion");
inline const QString tasksIos = QStringLiteral("tasks/ios");

// Accounts
inline const QString usersIosLogin = QStringLiteral("users/ios/login");
inline const QString usersIosVisitorLogin = QStringLiteral("users/ios/visitorLogin");
inline const QString usersRetrievePassword = QStringLiteral("users/retrievePassword");
inline const QString usersUpdate = QStringLiteral("users/update");
inline const QString usersUpdate2 = QStringLiteral("users/update2");
inline const QString usersPassword = QStringLiteral("users/password");
inline const QString usersLogOut = QStringLiteral("users/logOut");
inline const QString usersRefresh = QStringLiteral("users/refresh");
inline const QString findCurrentPoint = QStringLiteral("findCurrentPoint");
inline const QString listUserTasks = QStringLiteral("list_user_tasks");
inline const QString listWithdraws = QStringLiteral("list_withdraws");

// Points from walls, the home tab and daily rewards
inline const QString selectPoint = QStringLiteral("select/point");
inline const QString selectPointLogin = QStringLiteral("select/point/login");
inline const QString finishUserTask1001 = QStringLiteral("finish_user_task_1001");
inline const QString announcement = QStringLiteral("announcement");
inline const QString taskActivity = QStringLiteral("taskActivity");
inline const QString apipushInserttoken = QStringLiteral("apipush_inserttoken");
inline const QString usersLevel = QStringLiteral("users/level");
inline const QString finishUserTaskSign = QStringLiteral("finish_user_task_sign");
inline const QString finishUserTaskLevel = QStringLiteral("finish_user_task_level");
inline const QString userActiveCountByDay = QStringLiteral("userActiveCountByDay");
inline const QString publicDayUserTasks = QStringLiteral("public/day_user_tasks");
inline const QString publicDayUserSpread = QStringLiteral("public/day_user_spread");

// Invitations
inline const QString finishUserTaskReferer = QStringLiteral("finish_user_task_referer");
inline const QString usersNewReferers = QStringLiteral("users/new_referers");

// Exchange
inline const QString publicWithdraws = QStringLiteral("public/withdraws");
inline const QString withdraws = QStringLiteral("withdraws");
inline const QString finishUserTaskSharewx = QStringLiteral("finish_user_task_sharewx");

// Games and rankings
inline const QString usersYaoyaole = QStringLiteral("users/yaoyaole");
inline const QString finishUserTaskYaoyiyao = QStringLiteral("finish_user_task_yaoyiyao");
inline const QString userTaskCountByDay = QStringLiteral("userTaskCountByDay");
inline const QString usersYaoyiyao = QStringLiteral("users/yaoyiyao");
inline const QString publicYaoyiyaoTop50 = QStringLiteral("public/yaoyiyaoTop50");
inline const QString publicLevelRanking = QStringLiteral("public/level_ranking");
inline const QString publicPointRanking = QStringLiteral("public/point_ranking");
inline const QString publicRefererRanking = QStringLiteral("public/referer_ranking");
inline const QString publicAllPointRanking = QStringLiteral("public/all_point_ranking");
inline const QString publicChestTop30 = QStringLiteral("public/chestTop30");
} // namespace Api

// Request parameters, named the same way ("users[mobile]" -> usersMobile, "referer_code" ->
// refererCode).
namespace Param {
// Sent with many requests
inline const QString token = QStringLiteral("token"); // a login, common or finish token
inline const QString imei = QStringLiteral("imei");
inline const QString imsi = QStringLiteral("imsi");
inline const QString taskId = QStringLiteral("taskId");
inline const QString type = QStringLiteral("type");
inline const QString data = QStringLiteral("data");              // an enciphered finish report
inline const QString finishType = QStringLiteral("finish_type"); // "1": a report sent again
inline const QString point = QStringLiteral("point");
inline const QString sign = QStringLiteral("sign");
inline const QString mobieType = QStringLiteral("mobie_type");
inline const QString phoneType = QStringLiteral("phone_type");
inline const QString phoneModel = QStringLiteral("phone_model");
inline const QString refererCode = QStringLiteral("referer_code");
inline const QString userid = QStringLiteral("userid"); // beside a push token

// Login and visitor registration
inline const QString usersMobile = QStringLiteral("users[mobile]");
inline const QString usersPassword = QStringLiteral("users[password]");
inline const QString usersImei = QStringLiteral("users[imei]");
inline const QString usersImsi = QStringLiteral("users[imsi]");
inline const QString usersPhoneModel = QStringLiteral("users[phoneModel]");
inline const QString usersReferer = QStringLiteral("users[referer]");

// The profile, the password and its retrieval
inline const QString userMobile = QStringLiteral("user[mobile]");
inline const QString userPassword = QStringLiteral("user[password]");
inline const QString userNewPassword = QStringLiteral("user[new_password]");
inline const QString userNickname = QStringLiteral("user[nickname]");
inline const QString userQq = QStringLiteral("user[qq]");
inline const QString userAlipay = QStringLiteral("user[alipay]");
inline const QString userImei = QStringLiteral("user[imei]");

// An exchange order
inline const QString withdrawWithdrawType = QStringLiteral("withdraw[withdraw_type]");
inline const QString withdrawAccount = QStringLiteral("withdraw[account]");
inline const QString withdrawImei = QStringLiteral("withdraw[imei]");

// The web pages' and the game pages' addresses
inline const QString id = QStringLiteral("id");
inline const QString userId = QStringLiteral("userId");
inline const QString sso = QStringLiteral("sso"); // the sign-on string
inline const QString nickname = QStringLiteral("nickname");
inline const QString currentPage = QStringLiteral("currentPage");
inline const QString totalCount = QStringLiteral("totalCount");
inline const QString jsp = QStringLiteral("jsp");
} // namespace Param

// Fields of the user record that login, visitor-login and refresh replies carry, named the
// same way ("available_points_count" -> availablePointsCount).
namespace UserField {
inline const QString id = QStringLiteral("id");
inline const QString mobile = QStringLiteral("mobile");     // empty for a visitor
inline const QString password = QStringLiteral("password"); // the password's digest
inline const QString nickname = QStringLiteral("nickname");
inline const QString qq = QStringLiteral("qq");
inline const QString alipay = QStringLiteral("alipay");
inline const QString level = QStringLiteral("level");
inline const QString signCount = QStringLiteral("sign_count");
inline const QString pointsCount = QStringLiteral("points_count");
inline const QString availablePointsCount = QStringLiteral("available_points_count");
inline const QString tasksCount = QStringLiteral("tasks_count");
inline const QString exchangedCount = QStringLiteral("exchanged_count");
inline const QString exchangedPointsCount = QStringLiteral("exchanged_points_count");
inline const QString refererCount = QStringLiteral("referer_count");
inline const QString spreadCount = QStringLiteral("spread_count");
inline const QString spreadValid = QStringLiteral("spread_valid");
inline const QString referer = QStringLiteral("referer");

// The "referer" of a user whom nobody invited.
inline const QString noReferer = QStringLiteral("-1");
} // namespace UserField

// Fields of an exchange order: the user's orders ("list_withdraws"), the latest orders of all
// users ("public/withdraws") and the reply to placing one.
namespace OrderField {
inline const QString id = QStringLiteral("id");
inline const QString nickname = QStringLiteral("nickname");          // who placed it, in the latest orders
inline const QString withdrawType = QStringLiteral("withdraw_type"); // the reward's name
inline const QString createdAt = QStringLiteral("created_at");
inline const QString status = QStringLiteral("status"); // a state code of OrderStates.h
} // namespace OrderField

// Fields of a task: an offer wall of the task list ("tasks/ios"), and a task the user finished
// ("list_user_tasks").
namespace TaskField {
// An offer wall
inline const QString id = QStringLiteral("id"); // the wall id
inline const QString state = QStringLiteral("state");
inline const QString title = QStringLiteral("title");
inline const QString key = QStringLiteral("key");

// A finished task
inline const QString taskName = QStringLiteral("task_name");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString rewardPoint = QStringLiteral("reward_point");
} // namespace TaskField

// Fields of a user the signed-in user invited ("users/new_referers").
namespace InviteeField {
inline const QString id = QStringLiteral("id");
inline const QString createdAt = QStringLiteral("created_at");
inline const QString point = QStringLiteral("point");        // the reward for the invitation
inline const QString allPoint = QStringLiteral("all_point"); // the invitee's points earned in total
} // namespace InviteeField

// Fields of the boards' rows. The user boards (level, spendable points, people brought in,
// total points) rank by a user field: their rows carry id, nickname and that UserField.
namespace BoardField {
inline const QString id = QStringLiteral("id"); // the user's
inline const QString nickname = QStringLiteral("nickname");

// The winners of the treasure chests and of the shake: what was won and when.
inline const QString taskName = QStringLiteral("task_name"); // the prize
inline const QString date = QStringLiteral("date");

// Today's contests ("public/day_user_tasks", "public/day_user_spread"): an object of the rows
// and the caller's own figure; a row has its place, the points earned or the people brought
// in, and the tasks done or the valid ones among those people.
inline const QString dayTop = QStringLiteral("dayTop");
inline const QString mypoint = QStringLiteral("mypoint");
inline const QString orderNum = QStringLiteral("orderNum");
inline const QString point = QStringLiteral("point");
inline const QString taskCount = QStringLiteral("taskCount");
inline const QString spreadCount = QStringLiteral("spreadCount");
} // namespace BoardField
