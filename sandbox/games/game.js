// What every game page shares: the user it was opened for, a round settled with the server,
// and the points reported to the application through its bridge address.
var Game = {
  params: new URLSearchParams(location.search),
  param: function (name) { return Game.params.get(name) || ''; },
  show: function (id, text) { document.getElementById(id).textContent = text; },
  // A round's key, kept while its answer is unknown: the same round played again after a
  // lost answer carries it, and the server settles the round once.
  round: { what: null, key: null },
  newKey: function () {
    if (window.crypto && crypto.randomUUID)
      return crypto.randomUUID();
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.prototype.map.call(bytes, function (b) { return (b + 256).toString(16).substring(1); }).join('');
  },
  post: function (path, fields) {
    var body = new URLSearchParams(fields || {});
    body.set('userId', Game.param('userId'));
    body.set('sso', Game.param('sso'));
    var what = path + '?' + body.toString();
    if (Game.round.what !== what || !Game.round.key)
      Game.round = { what: what, key: Game.newKey() };
    var round = Game.round;
    return fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'Idempotency-Key': round.key },
      body: body.toString()
    }).then(function (reply) { return reply.json(); }).then(function (answer) {
      if (Game.round === round)
        Game.round = { what: null, key: null };
      return answer;
    }, function () {
      // No answer: the round keeps its key, so playing it again is the same round; the hand
      // the address names can be chosen again.
      if (location.hash)
        history.replaceState(null, '', location.pathname + location.search);
      return { error: 'network' };
    });
  },
  // The server has settled the round; the application books the same amount.
  report: function (points) { location.href = 'gap://XXXClass.XXXmethod#' + points; },
  // A refusal shows its text; nothing is reported. A round played already ends the page's.
  settled: function (reply, describe) {
    if (reply.error !== undefined) {
      Game.show('result', Game.errors[reply.error] || '出错了，请稍后再试');
      if (reply.error === 'round_over')
        Game.finish();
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
    already_liked: '你已经赞过这条了',
    round_over: '本局已结束，请重新打开页面',
    network: '网络连接失败，请再试一次'
  }
};
