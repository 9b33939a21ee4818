/*
 * Computes SHA-256 digests as lowercase hexadecimal text, either step by step (construct, update
 * any number of times, then hex) or in one call through sha256Hex. The digest state lives behind
 * s_, with Windows CNG on Windows and the OpenSSL EVP interface elsewhere. Every failing library
 * call throws Error naming that call.
 */
#include "platform/Sha256.h"

#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#else
#include <openssl/evp.h>
#endif

namespace ledrix {

namespace {

constexpr std::size_t kByteImpronta = 32;
using Impronta = std::array<unsigned char, kByteImpronta>;

[[noreturn]] void fallito(const char* chiamata) {
    throw Error(std::string("Impossibile calcolare l'impronta SHA-256 dei file (") + chiamata +
                " non riuscita): la libreria crittografica del sistema non risponde. "
                "Ripetere l'esportazione; se l'errore resta, reinstallare il programma.");
}

// Each byte becomes two digits, high half first: 0xa5 gives "a5", so 32 bytes give 64 characters.
std::string esadecimale(const Impronta& d) {
    static constexpr char kCifre[] = "0123456789abcdef";
    std::string out(2 * d.size(), '0');
    for (std::size_t i = 0; i < d.size(); ++i) {
        out[2 * i] = kCifre[d[i] >> 4];
        out[2 * i + 1] = kCifre[d[i] & 0x0f];
    }
    return out;
}

} // namespace

#ifdef _WIN32

struct Sha256::Stato {
    BCRYPT_ALG_HANDLE algoritmo = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The hash is destroyed before the provider that made it is closed.
    ~Stato() {
        if (hash)
            ::BCryptDestroyHash(hash);
        if (algoritmo)
            ::BCryptCloseAlgorithmProvider(algoritmo, 0);
    }
};

Sha256::Sha256() : s_(std::make_unique<Stato>()) {
    if (!BCRYPT_SUCCESS(
            ::BCryptOpenAlgorithmProvider(&s_->algoritmo, BCRYPT_SHA256_ALGORITHM, nullptr, 0)))
        fallito("BCryptOpenAlgorithmProvider");
    // No buffer for the hash object: the provider keeps it (Windows 7 and later).
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(s_->algoritmo, &s_->hash, nullptr, 0, nullptr, 0, 0)))
        fallito("BCryptCreateHash");
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    // The length is a ULONG, so input above its maximum goes in several calls, each removing what
    // it hashed.
    while (!bytes.empty()) {
        const ULONG n = static_cast<ULONG>(
            std::min<std::size_t>(bytes.size(), std::numeric_limits<ULONG>::max()));
        if (!BCRYPT_SUCCESS(::BCryptHashData(
                s_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), n, 0)))
            fallito("BCryptHashData");
        bytes.remove_prefix(n);
    }
}

std::string Sha256::hex() {
    Impronta d{};
    // SHA-256 needs an output buffer of exactly 32 bytes.
    if (!BCRYPT_SUCCESS(::BCryptFinishHash(s_->hash, d.data(), static_cast<ULONG>(d.size()), 0)))
        fallito("BCryptFinishHash");
    return esadecimale(d);
}

#else

struct Sha256::Stato {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Stato() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : s_(std::make_unique<Stato>()) {
    // A null ctx means allocation failed.
    if (!s_->ctx || EVP_DigestInit_ex(s_->ctx, EVP_sha256(), nullptr) != 1)
        fallito("EVP_DigestInit_ex");
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(s_->ctx, bytes.data(), bytes.size()) != 1)
        fallito("EVP_DigestUpdate");
}

std::string Sha256::hex() {
    Impronta d{};
    unsigned int n = 0;
    // Anything but 32 bytes written counts as a failure.
    if (EVP_DigestFinal_ex(s_->ctx, d.data(), &n) != 1 || n != d.size())
        fallito("EVP_DigestFinal_ex");
    return esadecimale(d);
}

#endif

// One-shot form: a new state for each call.
std::string sha256Hex(std::string_view bytes) {
    Sha256 s;
    s.update(bytes);
    return s.hex();
}

} // namespace ledrix
