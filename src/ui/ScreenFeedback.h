#pragma once

#include "net/RequestFeedback.h"

// The request layer's feedback on the phone's screen: the progress overlay (AlertUtil) and
// alerts.
class ScreenFeedback : public RequestFeedback
{
public:
    void showProgress(bool canCancel, const QString &text) override;
    void closeProgress() override;
    QObject *tell(const QString &title, const QString &text, const QStringList &buttons, Answer answer) override;

    // Makes it the request layer's feedback.
    static void install();
};
