// What every game page shares: the user it was opened for, a round settled with the server,
// and the points reported to the application through its bridge address.
var Game = {
  params: new URLSearchParams(location.search),
  param: function (name) { return Game.params.get(name) || ''; },
  show: function (id, text) { document.getElementById(id).textContent = text; },
  post: function (path, fields) {
    var body = new URLSearchParams(fields || {});
    body.set('userId', Game.param('userId'));
    body.set('sso', Game.param('sso'));
    return fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: body.toString()
    }).then(function (reply) { return reply.json(); });
  },
  // The server has settled the round; the application books the same amount.
  report: function (points) { location.href = 'gap://XXXClass.XXXmethod#' + points; },
  // A refusal shows its text; nothing is reported.
  settled: function (reply, describe) {
    if (reply.error !== undefined) {
      Game.show('result', Game.errors[reply.error] || '出错了，请稍后再试');
      return;
    }
    Game.show('result', describe(reply));
    Game.report(reply.point);
    Game.finish();
  },
  // The application books a bridge address once per page load: one round per load, and the
  // next one on the page loaded again.
  finish: function () {
    document.querySelectorAll('.play').forEach(function (e) { e.style.display = 'none'; });
    var again = document.getElementById('again');
    again.href = location.pathname + location.search;
    again.hidden = false;
  },
  errors: {
    sso_error: '登录已过期，请重新打开页面',
    points_not_enough: '您的可用Lumbi不够！',
    bad_request: '请求有误',
    already_liked: '你已经赞过这条了'
  }
};
