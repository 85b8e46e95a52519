#pragma once

#include <QString>
#include <functional>

// Diagnostics as plain lines, no levels. Never pass passwords, digests, cookies, tokens
// or whole user records here.
namespace Log {
void write(const QString &line);
// Tests capture the lines; an empty sink restores the default (stderr through Qt).
void setSink(std::function<void(const QString &)> sink);
} // namespace Log
