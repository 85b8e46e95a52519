#pragma once

// What every launch does to the stored identifiers before any screen runs.
namespace DeviceIdentity {
// Clears the list time stamps, stores "imsi" (defaults and keychain), keeps the first
// "imei", creates "check_imei" once and resets the device-change count to "1".
void refreshAtLaunch();
} // namespace DeviceIdentity
