/*
 * Passes the request layer's progress calls to AlertUtil's shared overlay and its alerts to Alert;
 * install hands RequestFeedback a new instance of this class.
 */
#include "ui/ScreenFeedback.h"

#include "platform/Alert.h"
#include "ui/AlertUtil.h"

void ScreenFeedback::showProgress(bool canCancel, const QString &text)
{
    AlertUtil::sharedInstance().show(canCancel, text);
}

void ScreenFeedback::closeProgress() { AlertUtil::sharedInstance().close(); }

QObject *ScreenFeedback::tell(const QString &title, const QString &text, const QStringList &buttons, Answer answer)
{
    return Alert::show(title, text, buttons, std::move(answer));
}

void ScreenFeedback::install() { RequestFeedback::install(std::make_unique<ScreenFeedback>()); }
