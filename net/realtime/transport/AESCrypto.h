#pragma once
// AES-256-CBC with PKCS #7 padding, as the session proof of identity uses it.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

struct evp_cipher_ctx_st;

namespace Quarn::Core::UDP {

struct AESCrypto {
    // Throws base::ArgumentException when the key is not 32 bytes or the IV not 16.
    static std::vector<uint8_t> AES_Encrypt(std::span<const uint8_t> bytesToBeEncrypted,
                                            std::span<const uint8_t> passwordBytes, std::span<const uint8_t> IV);
    // An input that fails to decrypt or unpad gives an empty result, never an error.
    static std::vector<uint8_t> AES_Decrypt(std::span<const uint8_t> bytesToBeDecrypted,
                                            std::span<const uint8_t> passwordBytes, std::span<const uint8_t> IV);
};

// One key's cipher for single-block messages, set up once: the key schedules of both
// directions are kept and the IV is applied to each block, so a proof costs one block and no
// allocation. On a processor with AES instructions the block is run with them from the kept
// round keys, which never change, so calls from several threads take no lock; elsewhere the
// library's contexts are used and calls are serialised per direction.
class AESBlockCipher {
public:
    using Block = std::array<uint8_t, 16>;

    // Throws base::ArgumentException when the key is not 32 bytes.
    explicit AESBlockCipher(std::span<const uint8_t> key);
    ~AESBlockCipher();
    AESBlockCipher(const AESBlockCipher&) = delete;
    AESBlockCipher& operator=(const AESBlockCipher&) = delete;

    // The one-block ciphertext of at most 15 bytes of plaintext.
    Block EncryptShort(std::span<const uint8_t> plain, const Block& iv);
    // Decrypts one block into `plain`.
    // The plaintext's length, or none when the block does not decrypt or unpad.
    std::optional<std::size_t> DecryptBlock(const Block& cipher, const Block& iv, Block& plain);

private:
    // The round keys of both directions for the AES instructions (15 each), or empty.
    struct alignas(16) RoundKeys {
        uint8_t encrypt[15][16];
        uint8_t decrypt[15][16];
    };
    std::optional<RoundKeys> m_roundKeys;
    std::mutex m_encryptLock;
    std::mutex m_decryptLock;
    evp_cipher_ctx_st* m_encrypt = nullptr;
    evp_cipher_ctx_st* m_decrypt = nullptr;
};

}  // namespace Quarn::Core::UDP
