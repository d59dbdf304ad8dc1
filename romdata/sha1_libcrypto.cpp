// SHA-1 from OpenSSL's libcrypto, through its EVP digest functions.
//
// The library is loaded by the first digest, not with the program (platform/system_library.h):
// only --verify needs it, and loading it with every run cost each run 0.7 ms. The
// functions are taken by the names and types of OpenSSL's own header, so a changed
// signature fails to compile; ZARN_LIBCRYPTO_SONAME is the library the build found
// (romdata/CMakeLists.txt).
#include "romdata/sha1.h"

#include <new>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <string>

#include "platform/system_library.h"

struct Sha1Context {
    EVP_MD_CTX* digest = nullptr;
};

namespace {

struct Libcrypto {
    decltype(&OPENSSL_init_crypto) init_crypto = nullptr;
    decltype(&EVP_MD_fetch) md_fetch = nullptr;
    decltype(&EVP_MD_CTX_new) ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) ctx_free = nullptr;
    decltype(&EVP_DigestInit_ex2) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) finish = nullptr;
    // Fetched once: EVP_sha1() handed to every start would be looked up in the provider's
    // tables each time. Kept to the end of the program, like the library's own state.
    EVP_MD* sha1 = nullptr;
};

Libcrypto load_libcrypto()
{
    std::string error;
    void* library = platform::load_system_library(ZARN_LIBCRYPTO_SONAME, error);
    if (library == nullptr) {
        throw std::runtime_error("SHA-1 needs " ZARN_LIBCRYPTO_SONAME " (Debian: libssl3): " + error);
    }
    Libcrypto calls;
    std::string missing;
    platform::take_system_function(library, "OPENSSL_init_crypto", calls.init_crypto, missing);
    platform::take_system_function(library, "EVP_MD_fetch", calls.md_fetch, missing);
    platform::take_system_function(library, "EVP_MD_CTX_new", calls.ctx_new, missing);
    platform::take_system_function(library, "EVP_MD_CTX_free", calls.ctx_free, missing);
    platform::take_system_function(library, "EVP_DigestInit_ex2", calls.init, missing);
    platform::take_system_function(library, "EVP_DigestUpdate", calls.update, missing);
    platform::take_system_function(library, "EVP_DigestFinal_ex", calls.finish, missing);
    if (!missing.empty()) {
        throw std::runtime_error(ZARN_LIBCRYPTO_SONAME " has no " + missing);
    }
    // The system's OpenSSL configuration is not read: it can choose providers and
    // settings for programs that talk to the network, and SHA-1 is the same digest in
    // each; reading it took 0.2 ms. Nor does the library free its state at exit, which
    // the process's end does at no cost.
    if (calls.init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr) != 1) {
        throw std::runtime_error(ZARN_LIBCRYPTO_SONAME " did not start");
    }
    calls.sha1 = calls.md_fetch(nullptr, "SHA1", nullptr);
    if (calls.sha1 == nullptr) {
        throw std::runtime_error(ZARN_LIBCRYPTO_SONAME " offers no SHA-1");
    }
    return calls;
}

const Libcrypto& libcrypto()
{
    static const Libcrypto calls = load_libcrypto();
    return calls;
}

}  // namespace

void Sha1ContextRelease::operator()(Sha1Context* context) const noexcept
{
    // A context exists only once the library has loaded.
    libcrypto().ctx_free(context->digest);
    delete context;
}

void sha1_start(Sha1State& state)
{
    const Libcrypto& calls = libcrypto();
    if (!state.context) {
        EVP_MD_CTX* digest = calls.ctx_new();
        if (digest == nullptr) {
            throw std::bad_alloc();
        }
        state.context.reset(new Sha1Context{digest});
    }
    if (calls.init(state.context->digest, calls.sha1, nullptr) != 1) {
        throw std::bad_alloc();
    }
}

void sha1_add(Sha1State& state, const void* data, size_t size)
{
    if (size > 0 && libcrypto().update(state.context->digest, data, size) != 1) {
        throw std::bad_alloc();
    }
}

Sha1Digest sha1_finish(Sha1State& state)
{
    Sha1Digest digest;
    unsigned int length = 0;
    if (libcrypto().finish(state.context->digest, digest.data(), &length) != 1 || length != SHA1_DIGEST_SIZE) {
        throw std::bad_alloc();
    }
    return digest;
}
