/*
 * Sets the shared request queue's width from a descriptor's queue flag.
 */
#include "net/HttpCaller.h"

#include "net/HttpUtil.h"

void HttpCaller::executeTransaction(const HttpCaller &request)
{
    HttpUtil::setMaxConcurrentOperationCount(request.isQueue ? 1 : 3);
}
