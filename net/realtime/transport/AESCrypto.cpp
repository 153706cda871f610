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

namespace {

// One block of AES-256 with no chaining and no padding; the block cipher's key schedule stays
// in the context, and a whole block leaves nothing buffered, so every call stands alone.
CipherCtx MakeBlockContext(std::span<const uint8_t> key, bool encrypt) {
    CheckKey(key);
    static const EVP_CIPHER* const ecb = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
        return fetched ? fetched : EVP_aes_256_ecb();
    }();
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), ecb, nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw base::InvalidOperationException("The cipher could not be set up.");
    return ctx;
}

bool RunBlock(EVP_CIPHER_CTX* ctx, const AESBlockCipher::Block& in, AESBlockCipher::Block& out) {
    int written = 0;
    return EVP_CipherUpdate(ctx, out.data(), &written, in.data(), 16) == 1 && written == 16;
}

}  // namespace

// A single block in cipher-block chaining is the block cipher applied to the plaintext
// XOR the IV (and back), so the bytes are those of AES-256-CBC with PKCS #7 padding.
AESBlockCipher::AESBlockCipher(std::span<const uint8_t> key) {
    m_encrypt = MakeBlockContext(key, true).release();
    m_decrypt = MakeBlockContext(key, false).release();
}

AESBlockCipher::~AESBlockCipher() {
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

AESBlockCipher::Block AESBlockCipher::EncryptShort(std::span<const uint8_t> plain, const Block& iv) {
    if (plain.size() >= 16) throw base::ArgumentException("One block holds at most 15 bytes with its padding.", "plain");
    Block block;
    const auto pad = static_cast<uint8_t>(16 - plain.size());
    for (std::size_t i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>((i < plain.size() ? plain[i] : pad) ^ iv[i]);
    Block out;
    std::lock_guard lock(m_encryptLock);
    if (!RunBlock(m_encrypt, block, out)) throw base::InvalidOperationException("Encryption failed.");
    return out;
}

std::optional<std::size_t> AESBlockCipher::DecryptBlock(const Block& cipher, const Block& iv, Block& plain) {
    {
        std::lock_guard lock(m_decryptLock);
        if (!RunBlock(m_decrypt, cipher, plain)) return std::nullopt;
    }
    for (std::size_t i = 0; i < 16; ++i) plain[i] ^= iv[i];
    // PKCS #7: the last byte n (1 to 16) repeated n times.
    const uint8_t pad = plain[15];
    if (pad == 0 || pad > 16) return std::nullopt;
    for (std::size_t i = 16 - pad; i < 16; ++i)
        if (plain[i] != pad) return std::nullopt;
    return static_cast<std::size_t>(16 - pad);
}

}  // namespace Quarn::Core::UDP
