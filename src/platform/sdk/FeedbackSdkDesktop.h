#pragma once

#include "platform/ViewController.h"
#include "platform/sdk/FeedbackSdk.h"

#include <QList>
#include <QObject>
#include <QPointer>

class Button;
class QPlainTextEdit;
class TextField;

// The desktop stand-in: a small feedback form presented over the host. What the user sends
// stays in this run (submissions()); nothing leaves the machine.
class DesktopFeedbackSdk : public QObject, public FeedbackSdk
{
    Q_OBJECT
public:
    struct Submission {
        QString appKey;
        QString userName;
        QString text;
        QString contact;
    };
    const QList<Submission> &submissions() const { return m_submissions; }
    void submit(const Submission &submission);

protected:
    void present(const Showing &showing) override;

private:
    QList<Submission> m_submissions;
};

// The form: who is writing, the feedback, a contact, and buttons to send or close.
class FeedbackFormScreen : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kEmptyText = QStringLiteral("请先写下您的意见或建议");
    static inline const QString kThanks = QStringLiteral("感谢您的反馈！");

    FeedbackFormScreen(DesktopFeedbackSdk *sdk, const FeedbackSdk::Showing &showing, QObject *parent = nullptr);

    void send();
    void close();

protected:
    void loadView() override;

private:
    QPointer<DesktopFeedbackSdk> m_sdk;
    QString m_appKey;
    QString m_userName;
    QPointer<QPlainTextEdit> m_text;
    QPointer<TextField> m_contact;
};
