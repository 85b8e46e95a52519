/*
 * Builds the invitation link from the web-site root, the user id written in base 32 and a trailing
 * "z". The two longer recommendation texts end with that link, while the titles and the short text
 * carry none.
 */
#include "store/KorShareText.h"

#include "platform/Log.h"
#include "store/AppConfig.h"
#include "store/JsonValue.h"
#include "store/KorBusinessContext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const QString kRecommend =
    u"今天无聊玩了一下，真就赚了几块钱哈哈，推荐给各位吧，我这么笨都可以，太简单了，真心推荐，不用谢我各位。"_s;
} // namespace

QString KorShareText::Ten_to_N_Scale(qint64 n, int radix)
{
    // Zero yields the empty text, so a user id without leading digits gives a link ending in
    // "/t/z".
    if (n == 0)
        return {};
    if (radix < 2 || radix > 32) {
        Log::write(u"输入错误"_s);
        return {};
    }
    // The user id is a positive 32-bit number; a negative one is written by its magnitude.
    quint64 rest = n < 0 ? static_cast<quint64>(-(n + 1)) + 1 : static_cast<quint64>(n);
    QString digits;
    while (rest > 0) {
        const int d = static_cast<int>(rest % static_cast<quint64>(radix));
        // Digits are collected least significant first. For example, 1000 in base 32 leaves
        // remainders 8 and 31, collected as "8V", then reversed and lowered to "v8".
        digits.append(d < 10 ? QChar(u'0' + d) : QChar(u'A' + d - 10));
        rest /= static_cast<quint64>(radix);
    }
    std::reverse(digits.begin(), digits.end());
    return digits.toLower();
}

QString KorShareText::getUrl()
{
    const qint64 id = JsonValue::intValue(KorBusinessContext::sharedInstance().getUserId());
    QString root = AppConfig::instance().webSiteRoot();
    // Trailing slashes are dropped so that the root and the path join with exactly one slash.
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + u"/t/"_s + Ten_to_N_Scale(id, 32) + u"z"_s;
}

QString KorShareText::getShareWeibo()
{
    return u"之前一直听说朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。"_s + kRecommend + getUrl();
}

QString KorShareText::getShareQQText()
{
    return u"之前一直听朋友说玩这个软件就可以有钱赚，至少能交上每个月的手机流量费。"_s + kRecommend + getUrl();
}

QString KorShareText::getShareWx() { return u"有手机就可以免费赚钱，我已经赚了20多元，还不试试？！"_s; }
QString KorShareText::getShareQQQzoneContent() { return getShareWx(); }
QString KorShareText::getShareWxTitle() { return u"向你推荐Lumeno钱软件"_s; }
QString KorShareText::getShareQQQzoneTitle() { return getShareWxTitle(); }
QString KorShareText::getShareQQTitle() { return u"【好友福利】下载Lumeno，QB&话费&支付宝免费充！"_s; }
