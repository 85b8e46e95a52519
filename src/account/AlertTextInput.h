#pragma once

#include "platform/TextField.h"

class Alert;

// The phone alert's plain-text-input style: one text field between the alert's texts and its
// buttons. Read the field in the alert's callback; it lives until the alert is gone.
namespace AlertTextInput {
TextField *add(Alert *alert, const QString &placeholder, TextField::KeyboardType keyboard);
// The field added to an alert, or nullptr.
TextField *field(Alert *alert);
} // namespace AlertTextInput
