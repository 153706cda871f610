#include "net/realtime/transport/AESCrypto.h"

#include <algorithm>
#include <memory>

#include <openssl/evp.h>

#include "base/Exceptions.h"

namespace Quarn::Core::UDP {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

void CheckKey(std::span<const uint8_t> key) {
    if (key.size() != 32) throw base::ArgumentException("Specified key is not a valid size for this algorithm.", "passwordBytes");
}

void CheckIv(std::span<const uint8_t> iv) {
    if (iv.size() != 16) throw base::ArgumentException("Specified initialization vector (IV) does not match the block size for this algorithm.", "IV");
}

// Fetched once: the implicit fetch behind EVP_aes_256_cbc() costs more than the block itself.
const EVP_CIPHER* Aes256Cbc() {
    static const EVP_CIPHER* const cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
        return fetched ? fetched : EVP_aes_256_cbc();
    }();
    return cipher;
}

CipherCtx MakeContext(std::span<const uint8_t> key, std::span<const uint8_t> iv, bool encrypt) {
    CheckKey(key);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), Aes256Cbc(), nullptr, key.data(), iv.empty() ? nullptr : iv.data(),
                                  encrypt ? 1 : 0) != 1)
        throw base::InvalidOperationException("The cipher could not be set up.");
    return ctx;
}

// Runs the whole input through a context that holds key and IV; false when the final block
// does not come out (bad padding on decryption).
bool Run(EVP_CIPHER_CTX* ctx, std::span<const uint8_t> input, uint8_t* out, int& total) {
    int written = 0, final = 0;
    if (EVP_CipherUpdate(ctx, out, &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx, out + written, &final) != 1)
        return false;
    total = written + final;
    return true;
}

}  // namespace

std::vector<uint8_t> AESCrypto::AES_Encrypt(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv) {
    CheckKey(key);
    CheckIv(iv);
    CipherCtx ctx = MakeContext(key, iv, true);
    std::vector<uint8_t> out(input.size() + 16);
    int total = 0;
    if (!Run(ctx.get(), input, out.data(), total)) throw base::InvalidOperationException("Encryption failed.");
    out.resize(static_cast<std::size_t>(total));
    return out;
}

std::vector<uint8_t> AESCrypto::AES_Decrypt(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv) {
    CheckKey(key);
    CheckIv(iv);
    CipherCtx ctx = MakeContext(key, iv, false);
    std::vector<uint8_t> out(input.size() + 16);
    int total = 0;
    if (!Run(ctx.get(), input, out.data(), total)) return {};
    out.resize(static_cast<std::size_t>(total));
    return out;
}

AESBlockCipher::AESBlockCipher(std::span<const uint8_t> key) {
    m_encrypt = MakeContext(key, {}, true).release();
    m_decrypt = MakeContext(key, {}, false).release();
}

AESBlockCipher::~AESBlockCipher() {
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

AESBlockCipher::Block AESBlockCipher::EncryptShort(std::span<const uint8_t> plain, const Block& iv) {
    if (plain.size() >= 16) throw base::ArgumentException("One block holds at most 15 bytes with its padding.", "plain");
    std::array<uint8_t, 32> out{};
    int total = 0;
    std::lock_guard lock(m_encryptLock);
    // Cipher and key stay; only the IV is set again.
    if (EVP_CipherInit_ex(m_encrypt, nullptr, nullptr, nullptr, iv.data(), 1) != 1 ||
        !Run(m_encrypt, plain, out.data(), total) || total != 16)
        throw base::InvalidOperationException("Encryption failed.");
    Block block;
    std::copy_n(out.begin(), 16, block.begin());
    return block;
}

std::optional<std::size_t> AESBlockCipher::DecryptBlock(const Block& cipher, const Block& iv, Block& plain) {
    std::array<uint8_t, 32> out{};
    int total = 0;
    std::lock_guard lock(m_decryptLock);
    if (EVP_CipherInit_ex(m_decrypt, nullptr, nullptr, nullptr, iv.data(), 0) != 1 ||
        !Run(m_decrypt, cipher, out.data(), total))
        return std::nullopt;
    std::copy_n(out.begin(), 16, plain.begin());
    return static_cast<std::size_t>(total);
}

}  // namespace Quarn::Core::UDP
