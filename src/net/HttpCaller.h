#pragma once

#include "net/RequestFields.h"

#include <QObject>
#include <QPointer>

// A second request descriptor with the properties and defaults of HttpUtil. Handing one to
// executeTransaction() only sets the request layer's shared queue width; nothing is sent.
class HttpCaller : public QObject, public RequestFields
{
    Q_OBJECT
public:
    HttpCaller() = default;

    // The shared queue's width becomes 1 for a queued request and 3 otherwise.
    static void executeTransaction(const HttpCaller &request);
};
