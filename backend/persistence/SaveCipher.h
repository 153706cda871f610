#pragma once
// The encrypted layout of a save: 8 bytes of salt, 16 bytes of initialisation vector (both
// fresh for every write), then the plain bytes under AES-256-CBC with PKCS#7 padding. The
// key is derived with PBKDF2 (HMAC-SHA1, 1000 iterations) from 32 bytes of key material that
// come from a setting; there is no built-in key, and all-zero material is refused.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pitlune {

using SaveKeyMaterial = std::array<uint8_t, 32>;

// Fails with InvalidOperationException for missing key material.
std::string EncryptSaveBytes(std::string_view plain, const SaveKeyMaterial& key);
// Fails with FormatException for a short, damaged or foreign stream.
std::string DecryptSaveBytes(std::string_view stream, const SaveKeyMaterial& key);

}  // namespace pitlune
