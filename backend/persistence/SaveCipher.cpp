/*
 * Turns plain save bytes into a self-contained stream and back with OpenSSL's EVP calls. Both
 * directions derive the AES key from the caller's material and the salt at the front of the
 * stream, then share one cipher routine that takes a direction flag. Nothing is kept between
 * calls, and each failure is thrown, so a caller never receives partial output.
 */
#include "backend/persistence/SaveCipher.h"

#include "base/Exceptions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace pitlune {
namespace {

// These sizes and the iteration count are part of the stored format: changing one makes saves
// already written unreadable.
constexpr std::size_t k_saltSize = 8;
constexpr int k_saltIterations = 1000;
constexpr std::size_t k_ivSize = 16;

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// Reads exactly k_saltSize bytes at salt, so the caller must have checked that they exist.
SaveKeyMaterial DeriveKey(const SaveKeyMaterial& material, const uint8_t* salt) {
    if (std::all_of(material.begin(), material.end(), [](uint8_t b) { return b == 0; })) {
        throw base::InvalidOperationException("No key for the encrypted save has been set.");
    }
    SaveKeyMaterial key{};
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(material.data()), static_cast<int>(material.size()), salt,
                               static_cast<int>(k_saltSize), k_saltIterations, static_cast<int>(key.size()),
                               key.data()) != 1) {
        throw base::InvalidOperationException("The key of the encrypted save cannot be derived.");
    }
    return key;
}

std::string Run(bool encrypt, std::string_view input, const SaveKeyMaterial& key, const uint8_t* iv) {
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    // Padding adds at most one 16-byte block (100 bytes become 112), so 32 spare bytes are enough
    // for both directions.
    std::string out(input.size() + 32, '\0');
    int written = 0;
    int last = 0;
    // The order matters: Final writes its last block at the offset that Update stored in written.
    const bool ok = context && EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                                     reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) == 1 &&
                    EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
    if (!ok) {
        if (encrypt) throw base::InvalidOperationException("The save cannot be encrypted.");
        throw base::FormatException("The encrypted save cannot be decrypted with this key.");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

}  // namespace

std::string EncryptSaveBytes(std::string_view plain, const SaveKeyMaterial& material) {
    // One random draw fills both parts: bytes 0 to 7 are the salt, bytes 8 to 23 the
    // initialisation vector.
    uint8_t header[k_saltSize + k_ivSize];
    if (RAND_bytes(header, sizeof header) != 1) throw base::InvalidOperationException("No random bytes for the save.");
    const SaveKeyMaterial key = DeriveKey(material, header);
    std::string stream(reinterpret_cast<const char*>(header), sizeof header);
    stream += Run(true, plain, key, header + k_saltSize);
    return stream;
}

std::string DecryptSaveBytes(std::string_view stream, const SaveKeyMaterial& material) {
    // The minimum is 8 + 16 + 16 = 40 bytes, because padding turns even an empty save into one
    // block. The check also keeps the header reads and the substr below in range.
    if (stream.size() < k_saltSize + k_ivSize + 16) throw base::FormatException("The encrypted save is too short.");
    const auto* header = reinterpret_cast<const uint8_t*>(stream.data());
    const SaveKeyMaterial key = DeriveKey(material, header);
    return Run(false, stream.substr(k_saltSize + k_ivSize), key, header + k_saltSize);
}

}  // namespace pitlune
