/*
 * Builds the fixed "about us" screen. A UiViewTop title bar comes first, then an icon, the name,
 * the version, a wrapped description and the contact lines, placed at absolute coordinates on a
 * 320-point-wide content area. The version, site address and contact numbers are read from
 * AppConfig each time the view loads. The back button and the back-to-root notice are both handled
 * by PageFlipBack.
 */
#include "account/KorAboutUsViewController.h"

#include "account/PageFlipBack.h"
#include "platform/Background.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScreenFactory.h"
#include "store/AppConfig.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorAboutUsViewController)

namespace {
// Shared by the site label and its underline, so the two always match.
const QColor kOrange(255, 127, 0);

const QString kDescription =
    u"Lumeno是一款免费的手机赚钱应用，为您汇集了大量精品应用和游戏，供您下载体验。每下载体验一款应用都能赚取Lumbi，"
    "Lumbi可以兑换Q币、QQ增值服务、手机话费，还可以充值到支付宝和财付通。\n"
    "赚钱就是这么简单，现在就行动起来，用Lumeno赚取您的零花钱吧！"_s;

} // namespace

KorAboutUsViewController::KorAboutUsViewController(QObject *parent)
    : ViewController(parent)
{
    // Registered in the constructor, not in loadView, so the back-to-root handling is in place
    // before the view exists.
    PageFlipBack::observeBackToRoot(this);
}

void KorAboutUsViewController::loadView()
{
    ViewController::loadView();
    // The returned widget is the area under the title bar. Every coordinate below is relative to
    // it.
    QWidget *content = UiViewTop::initTopView2(view(), u"关于我们"_s, this);
    const AppConfig &config = AppConfig::instance();

    auto *icon = new QLabel(content);
    icon->setObjectName(u"iconImage"_s);
    icon->setScaledContents(true);
    icon->setPixmap(Images::image(u"icon_57x57.png"_s));
    // Centred by hand: (320 - 57) / 2 = 131.5, rounded down to 131.
    Frame::set(icon, QRectF(131, 10, 57, 57));

    // Full-width labels with centred text carry the centring, so no x offset is needed.
    KorUILabel::make(content, u"nameLabel"_s, QRectF(0, 75, 320, 20), 22, Qt::black, KorUILabel::AlignCenter)
        ->setText(u"Lumeno－手机赚钱"_s);
    // The bundle's version as it is written, never reformatted.
    KorUILabel::make(content, u"versionLabel"_s, QRectF(0, 105, 320, 15), 16, AppColors::systemGray(),
                     KorUILabel::AlignCenter)
        ->setText(u"版本:"_s + config.bundleVersion);
    KorUILabel *description =
        KorUILabel::make(content, u"descriptionLabel"_s, QRectF(10, 130, 300, 160), 13, Qt::black);
    description->setWordWrap(true);
    // Up to ten wrapped lines in the 160-point-high box. Text past that is cut by the label.
    description->setNumberOfLines(10);
    description->setText(kDescription);

    KorUILabel::make(content, u"siteCaptionLabel"_s, QRectF(10, 300, 60, 15), 13, AppColors::systemGray())
        ->setText(u"官方网站:"_s);
    KorUILabel::make(content, u"siteLabel"_s, QRectF(70, 300, 240, 15), 13, kOrange)->setText(config.webSiteRoot());
    auto *underline = new QWidget(content);
    underline->setObjectName(u"siteUnderline"_s);
    Background::set(underline, kOrange);
    // Sits at y 314, the last point row of the 300..315 site label. The width is fixed at 154 and
    // does not follow the address's real width.
    Frame::set(underline, QRectF(70, 314, 154, 1));
    KorUILabel::make(content, u"groupLabel"_s, QRectF(10, 320, 200, 15), 13, AppColors::systemGray())
        ->setText(u"官方Q群:"_s + config.officialGroupNumber);
    KorUILabel::make(content, u"serviceLabel"_s, QRectF(10, 340, 200, 15), 13, AppColors::systemGray())
        ->setText(u"客服QQ:"_s + config.customerServiceNumber);
}

void KorAboutUsViewController::backAction() { PageFlipBack::flipBack(this); }
