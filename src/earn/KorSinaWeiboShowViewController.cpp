/*
 * Registers the 新浪微博 show page with ScreenFactory and hands the shared weibo show page its title,
 * platform name and banner picture.
 */
#include "earn/KorSinaWeiboShowViewController.h"

#include "platform/ScreenFactory.h"

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorSinaWeiboShowViewController)

KorSinaWeiboShowViewController::KorSinaWeiboShowViewController(QObject *parent)
    : KorWeiboShowPage({.title = u"新浪微博晒单有奖"_s, .platform = u"新浪微博"_s, .picture = u"weibo_show_sina.png"_s},
                       parent)
{
}
