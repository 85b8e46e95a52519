/*
 * Builds the shared weibo show page from its Look. The page has a top bar with the title and a
 * white scroll view. The scroll view holds a banner, a heading, four numbered steps that name the
 * platform, a red note and a sample post picture. The scroll size is not set while building.
 * viewDidAppear sets it to kContentWidth by kContentHeight once the view is shown.
 */
#include "earn/KorWeiboShowPage.h"

#include "platform/Background.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/ScrollView.h"
#include "ui/AppColors.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

KorWeiboShowPage::KorWeiboShowPage(const Look &look, QObject *parent)
    : ViewController(parent)
    , m_look(look)
{
}

void KorWeiboShowPage::loadView()
{
    ViewController::loadView();
    QWidget *content = UiViewTop::initTopView2(view(), m_look.title, this);
    m_myScrollView = new ScrollView(content);
    m_myScrollView->setObjectName(u"myScrollView"_s);
    // The scroll view is as wide as the screen, while the content inside it is laid out 320 points
    // wide.
    Frame::set(m_myScrollView, QRectF(0, 0, Device::instance().screenBounds().width(), content->height()));
    Background::set(m_myScrollView, Qt::white);
    // The content goes into the scroll view's content view so that it scrolls.
    fillContent(m_myScrollView->contentView());
    m_myScrollView->show();
}

void KorWeiboShowPage::fillContent(QWidget *content) const
{
    const QString &platform = m_look.platform;
    Images::imageView(content, u"bannerImage"_s, m_look.picture, QRectF(0, 0, 320, 160));
    KorUILabel *heading = KorUILabel::make(content, u"rulesHeading"_s, QRectF(15, 175, 290, 24), 17);
    heading->setNumberOfLines(1);
    heading->setTextColor(AppColors::accent());
    heading->setText(u"活动说明"_s);
    const QStringList steps = {
        u"1. 在“我的数据”页截图，晒出你在Lumeno赚到的Lumbi。"_s,
        u"2. 发一条%1，配上截图和你的邀请链接，写下你的赚钱心得。"_s.arg(platform),
        u"3. 在“意见反馈”里留下你的%1昵称和这条微博的地址。"_s.arg(platform),
        u"4. 审核通过后，2万Lumbi在三个工作日内到账。"_s,
    };
    for (int i = 0; i < steps.size(); ++i) {
        // Each step sits 62 points below the one before: at 210, 272, 334 and 396. The last one
        // ends at 450, above the note at 460.
        KorUILabel *step =
            KorUILabel::make(content, u"stepLabel%1"_s.arg(i + 1), QRectF(15, 210 + 62 * i, 290, 54), 14);
        step->setWordWrap(true);
        step->setNumberOfLines(3);
        step->setText(steps.at(i));
    }
    KorUILabel *note = KorUILabel::make(content, u"noteLabel"_s, QRectF(15, 460, 290, 54), 13);
    note->setWordWrap(true);
    note->setNumberOfLines(3);
    note->setTextColor(Qt::red);
    note->setText(u"每个账号只能参加一次；删除微博或晒他人截图的，不发奖励。"_s);
    // The sample picture ends at 700, inside the 720-point content height.
    Images::imageView(content, u"samplePost"_s, u"weibo_show_sample.png"_s, QRectF(20, 530, 280, 170));
}

void KorWeiboShowPage::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Checked because the scroll view exists only after loadView has run.
    if (m_myScrollView)
        m_myScrollView->setContentSize(QSizeF(kContentWidth, kContentHeight));
}

void KorWeiboShowPage::backAction()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
