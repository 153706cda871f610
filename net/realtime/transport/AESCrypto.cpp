#include "net/realtime/transport/AESCrypto.h"

#include <memory>

#include <openssl/evp.h>

#include "base/Exceptions.h"

namespace Quarn::Core::UDP {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherCtx MakeContext(std::span<const uint8_t> key, std::span<const uint8_t> iv, bool encrypt) {
    if (key.size() != 32) throw base::ArgumentException("Specified key is not a valid size for this algorithm.", "passwordBytes");
    if (iv.size() != 16) throw base::ArgumentException("Specified initialization vector (IV) does not match the block size for this algorithm.", "IV");
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw base::InvalidOperationException("The cipher could not be set up.");
    return ctx;
}

}  // namespace

std::vector<uint8_t> AESCrypto::AES_Encrypt(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv) {
    CipherCtx ctx = MakeContext(key, iv, true);
    std::vector<uint8_t> out(input.size() + 16);
    int written = 0, final = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final) != 1)
        throw base::InvalidOperationException("Encryption failed.");
    out.resize(static_cast<std::size_t>(written + final));
    return out;
}

std::vector<uint8_t> AESCrypto::AES_Decrypt(std::span<const uint8_t> input, std::span<const uint8_t> key,
                                            std::span<const uint8_t> iv) {
    CipherCtx ctx = MakeContext(key, iv, false);
    std::vector<uint8_t> out(input.size() + 16);
    int written = 0, final = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final) != 1)
        return {};
    out.resize(static_cast<std::size_t>(written + final));
    return out;
}

}  // namespace Quarn::Core::UDP
