/*
 * Registers the 腾讯微博 show page with ScreenFactory and hands the shared weibo show page its title,
 * platform name and banner picture.
 */
#include "earn/KorTencentWeiboShowViewController.h"

#include "platform/ScreenFactory.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorTencentWeiboShowViewController)

KorTencentWeiboShowViewController::KorTencentWeiboShowViewController(QObject *parent)
    : KorWeiboShowPage(
        {.title = u"腾讯微博晒单有奖"_s, .platform = u"腾讯微博"_s, .picture = u"weibo_show_tencent.png"_s}, parent)
{
}
