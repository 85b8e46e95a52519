#pragma once

#include "sandbox/ApiTypes.h"

#include <optional>

namespace Sandbox {

// The program's own web pages that the application shows in its web views: small static
// HTML of our own. nullopt for a path that is none of them.
std::optional<ApiReply> staticPage(const RecordedRequest &request);

} // namespace Sandbox
