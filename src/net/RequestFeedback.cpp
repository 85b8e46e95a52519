/*
 * Holds the process-wide feedback in a function-local static, created on first use as this base
 * class, whose three hooks show nothing and return nullptr. current() therefore always has an
 * object to return.
 */
#include "net/RequestFeedback.h"

namespace {
std::unique_ptr<RequestFeedback> &installed()
{
    static std::unique_ptr<RequestFeedback> feedback = std::make_unique<RequestFeedback>();
    return feedback;
}
} // namespace

void RequestFeedback::showProgress(bool, const QString &) {}
void RequestFeedback::closeProgress() {}
QObject *RequestFeedback::tell(const QString &, const QString &, const QStringList &, Answer) { return nullptr; }

RequestFeedback &RequestFeedback::current() { return *installed(); }

void RequestFeedback::install(std::unique_ptr<RequestFeedback> feedback)
{
    // A null argument puts back a fresh silent base object, so the held pointer is never null.
    installed() = feedback ? std::move(feedback) : std::make_unique<RequestFeedback>();
}
