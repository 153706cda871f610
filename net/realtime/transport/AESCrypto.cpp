#include "net/realtime/transport/AESCrypto.h"

#include <algorithm>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) || defined(__i386__)
#define PITLUNE_AES_INSTRUCTIONS 1

bool HasAesInstructions() {
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
    return has;
}

// One step of the AES-256 key expansion: the previous key of the same parity, and the assisted
// word of the other one (its rotated, substituted word with the round constant, or without).
__attribute__((target("aes,sse2"))) __m128i ExpandStep(__m128i key, __m128i assisted) {
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assisted);
}

__attribute__((target("aes,sse2"))) __m128i EvenKey(__m128i twoBack, __m128i assisted) {
    return ExpandStep(twoBack, _mm_shuffle_epi32(assisted, 0xff));
}

__attribute__((target("aes,sse2"))) __m128i OddKey(__m128i twoBack, __m128i previous) {
    return ExpandStep(twoBack, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(previous, 0x00), 0xaa));
}

// The 15 round keys of a 256-bit key, and the decryption keys from them.
__attribute__((target("aes,sse2"))) void ExpandKey(const uint8_t* key, uint8_t (*encrypt)[16], uint8_t (*decrypt)[16]) {
    __m128i rk[15];
    rk[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    rk[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
    // Even round keys take the previous odd key's rotated, substituted word with the round
    // constant (which must be an immediate, hence spelt out); odd ones its substituted word alone.
    rk[2] = EvenKey(rk[0], _mm_aeskeygenassist_si128(rk[1], 0x01)), rk[3] = OddKey(rk[1], rk[2]);
    rk[4] = EvenKey(rk[2], _mm_aeskeygenassist_si128(rk[3], 0x02)), rk[5] = OddKey(rk[3], rk[4]);
    rk[6] = EvenKey(rk[4], _mm_aeskeygenassist_si128(rk[5], 0x04)), rk[7] = OddKey(rk[5], rk[6]);
    rk[8] = EvenKey(rk[6], _mm_aeskeygenassist_si128(rk[7], 0x08)), rk[9] = OddKey(rk[7], rk[8]);
    rk[10] = EvenKey(rk[8], _mm_aeskeygenassist_si128(rk[9], 0x10)), rk[11] = OddKey(rk[9], rk[10]);
    rk[12] = EvenKey(rk[10], _mm_aeskeygenassist_si128(rk[11], 0x20)), rk[13] = OddKey(rk[11], rk[12]);
    rk[14] = EvenKey(rk[12], _mm_aeskeygenassist_si128(rk[13], 0x40));
    for (int i = 0; i < 15; ++i) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(encrypt[i]), rk[i]);
        const __m128i d = (i == 0 || i == 14) ? rk[14 - i] : _mm_aesimc_si128(rk[14 - i]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(decrypt[i]), d);
    }
}

__attribute__((target("aes,sse2"))) void EncryptWithKeys(const uint8_t (*rk)[16], const uint8_t* in, uint8_t* out) {
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk[0])));
    for (int i = 1; i < 14; ++i) x = _mm_aesenc_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk[i])));
    x = _mm_aesenclast_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk[14])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}

__attribute__((target("aes,sse2"))) void DecryptWithKeys(const uint8_t (*dk)[16], const uint8_t* in, uint8_t* out) {
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk[0])));
    for (int i = 1; i < 14; ++i) x = _mm_aesdec_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk[i])));
    x = _mm_aesdeclast_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dk[14])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}
#endif

}  // namespace

// A single block in cipher-block chaining is the block cipher applied to the plaintext
// XOR the IV (and back), so the bytes are those of AES-256-CBC with PKCS #7 padding.
AESBlockCipher::AESBlockCipher(std::span<const uint8_t> key) {
    m_encrypt = MakeBlockContext(key, true).release();
    m_decrypt = MakeBlockContext(key, false).release();
#ifdef PITLUNE_AES_INSTRUCTIONS
    if (HasAesInstructions()) {
        m_roundKeys.emplace();
        ExpandKey(key.data(), m_roundKeys->encrypt, m_roundKeys->decrypt);
    }
#endif
}

AESBlockCipher::~AESBlockCipher() {
    // The round keys are the session key in another form: wiped as the library wipes its contexts.
    if (m_roundKeys) OPENSSL_cleanse(&*m_roundKeys, sizeof(RoundKeys));
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

AESBlockCipher::Block AESBlockCipher::EncryptShort(std::span<const uint8_t> plain, const Block& iv) {
    if (plain.size() >= 16) throw base::ArgumentException("One block holds at most 15 bytes with its padding.", "plain");
    Block block;
    const auto pad = static_cast<uint8_t>(16 - plain.size());
    for (std::size_t i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>((i < plain.size() ? plain[i] : pad) ^ iv[i]);
    Block out;
#ifdef PITLUNE_AES_INSTRUCTIONS
    if (m_roundKeys) {
        EncryptWithKeys(m_roundKeys->encrypt, block.data(), out.data());
        return out;
    }
#endif
    std::lock_guard lock(m_encryptLock);
    if (!RunBlock(m_encrypt, block, out)) throw base::InvalidOperationException("Encryption failed.");
    return out;
}

std::optional<std::size_t> AESBlockCipher::DecryptBlock(const Block& cipher, const Block& iv, Block& plain) {
#ifdef PITLUNE_AES_INSTRUCTIONS
    if (m_roundKeys) {
        DecryptWithKeys(m_roundKeys->decrypt, cipher.data(), plain.data());
    } else
#endif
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
