#pragma once

#include <QString>
#include <optional>

// A reply handed to a screen: the request's endpoint and the body text, if it had one.
struct HttpResult {
    QString resultType;
    std::optional<QString> resultStr;
};

// Screens that send requests implement this; they tell replies apart by resultType.
class HttpUtilDelegate
{
public:
    virtual ~HttpUtilDelegate() = default;
    virtual void httpOk(const HttpResult &result) = 0;
};
