#pragma once

#include <QByteArray>
#include <QList>

// Login replies that parse as JSON but are no user record. Every road that signs in (the
// loading screen, the login screen, the silent re-login) must treat them as nothing parsed
// and keep the stored record.
struct LoginReplyRow {
    const char *name;
    QByteArray reply;
};

inline QList<LoginReplyRow> recordlessLoginReplies()
{
    return {
        {"empty object", "{}"},
        {"id null", R"({"id":null,"mobile":"138"})"},
        {"id empty text", R"({"id":"","mobile":"138"})"},
        {"id 0", R"({"id":0})"},
        {"id text 0", R"({"id":"0"})"},
        {"id negative", R"({"id":-5})"},
        {"id a fraction", R"({"id":1.5})"},
        {"id not a number", R"({"id":"abc"})"},
        {"id a flag", R"({"id":true})"},
        {"id an object", R"({"id":{"n":5}})"},
        {"array of records", R"([{"id":"5","mobile":"138"}])"},
    };
}
