/*
 * Presents a feedback form screen over each showing's host screen and keeps what the user sends.
 * The form copies the application key and the dictionary's user_name when built, makes its widgets
 * in loadView, and on send passes a Submission back to the sdk, which stores it and logs only its
 * length.
 */
#include "platform/sdk/FeedbackSdkDesktop.h"

#include "platform/Alert.h"
#include "platform/Background.h"
#include "platform/Button.h"
#include "platform/Device.h"
#include "platform/Font.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/TextField.h"
#include "platform/sdk/StandInWidgets.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {
const QColor kBarColour(70, 130, 200);

} // namespace

void DesktopFeedbackSdk::present(const Showing &showing)
{
    // The host is a QPointer, so a screen destroyed since the showing reads as null. The form is
    // then only logged, not shown.
    if (!showing.host) {
        Log::write(u"feedback: no screen to show the form over"_s);
        return;
    }
    // The form keeps a pointer to this sdk so that send can submit to it.
    showing.host->presentViewController(new FeedbackFormScreen(this, showing), true);
}

void DesktopFeedbackSdk::submit(const Submission &submission)
{
    m_submissions.append(submission);
    // What the user wrote is theirs: the log only says that something came.
    Log::write(u"feedback: received %1 characters"_s.arg(submission.text.size()));
}

FeedbackFormScreen::FeedbackFormScreen(DesktopFeedbackSdk *sdk, const FeedbackSdk::Showing &showing, QObject *parent)
    : ViewController(parent)
    , m_sdk(sdk)
    , m_appKey(showing.appKey)
    , m_userName(showing.dictionary.value(u"user_name"_s).toString())
{
}

void FeedbackFormScreen::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    // Widths derive from the device's screen: with a width of 320, the title spans 70 to 250 and
    // the send button sits at x 262.
    const int w = Device::instance().screenBounds().width();
    Background::set(root, QColor(244, 244, 244));

    auto *bar = new QWidget(root);
    bar->setObjectName(u"feedbackBar"_s);
    bar->setGeometry(0, 0, w, 64);
    Background::set(bar, kBarColour);
    StandIn::label(bar, u"feedbackTitle"_s, QRect(70, 20, w - 140, 44), u"意见反馈"_s, 18, Qt::white, Qt::AlignCenter);
    Button *closeButton =
        StandIn::button(bar, u"closeFeedbackButton"_s, QRect(8, 27, 50, 30), u"关闭"_s, kBarColour.darker(120));
    connect(closeButton, &Button::clicked, this, &FeedbackFormScreen::close);
    Button *sendButton =
        StandIn::button(bar, u"sendFeedbackButton"_s, QRect(w - 58, 27, 50, 30), u"发送"_s, kBarColour.darker(120));
    connect(sendButton, &Button::clicked, this, &FeedbackFormScreen::send);

    StandIn::label(root, u"feedbackUser"_s, QRect(14, 74, w - 28, 22), u"用户：%1"_s.arg(m_userName), 13,
                   QColor(100, 100, 100));
    m_text = new QPlainTextEdit(root);
    m_text->setObjectName(u"feedbackText"_s);
    m_text->setFont(Font::system(15));
    m_text->setPlaceholderText(u"请写下您的意见或建议"_s);
    m_text->setGeometry(10, 100, w - 20, 180);
    m_contact = new TextField(root);
    m_contact->setObjectName(u"feedbackContact"_s);
    m_contact->setPlaceholderText(u"联系方式（QQ或手机号，选填）"_s);
    m_contact->setBorderStyle(TextField::BorderStyle::RoundedRect);
    m_contact->setGeometry(10, 290, w - 20, 34);
}

void FeedbackFormScreen::send()
{
    // Text of only whitespace counts as empty: an alert is shown and the form stays open.
    const QString text = m_text ? m_text->toPlainText().trimmed() : QString();
    if (text.isEmpty()) {
        Alert::show(QString(), kEmptyText, {u"确定"_s});
        return;
    }
    if (m_sdk)
        m_sdk->submit({m_appKey, m_userName, text, m_contact ? m_contact->text().trimmed() : QString()});
    Alert::show(QString(), kThanks, {u"确定"_s});
    close();
}

void FeedbackFormScreen::close() { dismissViewController(true); }
