#pragma once

#include "sandbox/ApiTypes.h"

#include <optional>

namespace Sandbox {

class Service;

// The web games of the program's own site: the quiz, the scratch card, the student plaza,
// rock-paper-scissors and the chat bot, each a small page of our own, and the posts of a
// round that settle its points. The pages check the sign-on string the application sends
// them against the user; a round then reports its points to the application. nullopt for a
// path that is none of them.
std::optional<ApiReply> webGamePage(const RecordedRequest &request, Service &service);

} // namespace Sandbox
