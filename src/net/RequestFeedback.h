#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What the request layer asks of the front end: a progress overlay while requests run, and
// notices to the user (a failed request, a refused reply). The front end installs its own at
// start; until then nothing is shown and a notice is answered by no one.
class RequestFeedback
{
public:
    using Answer = std::function<void(int buttonIndex)>;

    virtual ~RequestFeedback() = default;

    // One more request under the overlay, with its text and, where asked, a way to cancel.
    virtual void showProgress(bool canCancel, const QString &text);
    // Every request's overlay goes.
    virtual void closeProgress();
    // A notice with its buttons; `answer` hears the one pressed. The notice while it is
    // open, to watch or close it, or nullptr when nothing is shown.
    virtual QObject *tell(const QString &title, const QString &text, const QStringList &buttons, Answer answer);

    // The installed feedback; a silent one when none is.
    static RequestFeedback &current();
    // Kept across the tests' resets of the process-wide objects: it is part of the set-up.
    static void install(std::unique_ptr<RequestFeedback> feedback);
};
