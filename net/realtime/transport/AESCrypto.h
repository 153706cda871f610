#pragma once
// AES-256-CBC with PKCS #7 padding, as the session proof of identity uses it.

#include <cstdint>
#include <span>
#include <vector>

namespace Quarn::Core::UDP {

struct AESCrypto {
    // Throws base::ArgumentException when the key is not 32 bytes or the IV not 16.
    static std::vector<uint8_t> AES_Encrypt(std::span<const uint8_t> bytesToBeEncrypted,
                                            std::span<const uint8_t> passwordBytes, std::span<const uint8_t> IV);
    // An input that fails to decrypt or unpad gives an empty result, never an error.
    static std::vector<uint8_t> AES_Decrypt(std::span<const uint8_t> bytesToBeDecrypted,
                                            std::span<const uint8_t> passwordBytes, std::span<const uint8_t> IV);
};

}  // namespace Quarn::Core::UDP
