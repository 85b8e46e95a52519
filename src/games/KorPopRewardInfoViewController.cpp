/*
 * Builds the reward card shown when the reels stop: a 280 by 250 picture centred on the screen,
 * holding a symbol picture, a two-line message and a confirm button. The symbol comes from the
 * stored showIndex value through imageNameFor, and the message from a hand-off; both are read only
 * when the view is loaded. The button only passes the card to the delegate, so with no delegate,
 * or one keeping the default, a tap has no effect.
 */
#include "games/KorPopRewardInfoViewController.h"

#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Frame.h"
#include "platform/Images.h"
#include "platform/ScreenFactory.h"
#include "platform/UserDefaults.h"
#include "store/KorBusinessContext.h"
#include "store/ScreenHandOffs.h"
#include "ui/KorUILabel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

LUMENO_REGISTER_SCREEN(KorPopRewardInfoViewController)

namespace {
constexpr QSizeF kCardSize(280, 250);
} // namespace

KorPopRewardInfoViewController::KorPopRewardInfoViewController(QObject *parent)
    : ViewController(parent)
{
}

// Indices 0 to 3 give s000.png to s003.png; any other value, such as -1 or 4, gives the crying
// face.
QString KorPopRewardInfoViewController::imageNameFor(qint64 showIndex)
{
    // The symbols' own pictures; Images picks their double-resolution files on this screen.
    static const QString kSymbols[] = {u"s000.png"_s, u"s001.png"_s, u"s002.png"_s, u"s003.png"_s};
    if (showIndex >= 0 && showIndex < qint64(std::size(kSymbols)))
        return kSymbols[showIndex];
    return u"cry.png"_s;
}

void KorPopRewardInfoViewController::loadView()
{
    ViewController::loadView();
    // On a 640 by 1136 mode the centre sits at y 274, else at 230; with the card 250 high its top
    // is at 149 or 105, and its left edge at 160 - 140 = 20.
    const bool fourInch = Device::instance().currentMode() == QSize(640, 1136);
    const QPointF centre(160, fourInch ? 274 : 230);

    m_contentView = new QLabel(view());
    m_contentView->setObjectName(u"contentView"_s);
    m_contentView->setScaledContents(true);
    m_contentView->setPixmap(Images::image(u"winAlert.png"_s));
    Frame::set(m_contentView, QRectF(centre - QPointF(kCardSize.width() / 2, kCardSize.height() / 2), kCardSize));

    // Kept in m_shownImageName so the chosen picture can be read back after loading.
    m_shownImageName = imageNameFor(UserDefaults::integer(kShowIndexKey));
    m_symbolView = new QLabel(m_contentView);
    m_symbolView->setObjectName(u"symbolView"_s);
    m_symbolView->setScaledContents(true);
    m_symbolView->setPixmap(Images::image(m_shownImageName));
    Frame::set(m_symbolView, QRectF(115, 100, 60, 60));

    m_messageLabel = new KorUILabel(QRectF(0, 160, 280, 40), Font::system(16), KorUILabel::AlignCenter, m_contentView);
    m_messageLabel->setObjectName(u"messageLabel"_s);
    m_messageLabel->setNumberOfLines(2);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setText(HandOff::RewardMessage::taken());

    m_closeButton = new Button(m_contentView);
    m_closeButton->setObjectName(u"closeButton"_s);
    Frame::set(m_closeButton, QRectF(0, 210, 280, 44));
    m_closeButton->setTitle(u"确定"_s, Button::Normal);
    m_closeButton->setTitleColor(Qt::black, Button::Normal);
    m_closeButton->setFont(Font::system(16));
    connect(m_closeButton, &Button::clicked, this, &KorPopRewardInfoViewController::closePopup);
}

void KorPopRewardInfoViewController::closePopup()
{
    // With no delegate set the tap does nothing.
    if (RewardPopupDelegate *d = m_delegate.get())
        d->cancelDButtonClicked(this);
}
