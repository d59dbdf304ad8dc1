// SHA-1 from OpenSSL's libcrypto, through its EVP digest functions.
#include "romdata/sha1.h"

#include <new>
#include <openssl/evp.h>

struct Sha1Context {
    EVP_MD_CTX* digest = nullptr;
};

namespace {

// The method is fetched once: an EVP_sha1() handed to every start would be looked up in
// the provider's tables again each time. It is kept to the end of the program and left to
// OpenSSL's own exit handler, which would run before a static destructor of ours could
// give it back.
const EVP_MD* sha1_method()
{
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    if (method == nullptr) {
        throw std::bad_alloc();
    }
    return method;
}

}  // namespace

void Sha1ContextRelease::operator()(Sha1Context* context) const noexcept
{
    EVP_MD_CTX_free(context->digest);
    delete context;
}

void sha1_start(Sha1State& state)
{
    if (!state.context) {
        state.context.reset(new Sha1Context);
        state.context->digest = EVP_MD_CTX_new();
        if (state.context->digest == nullptr) {
            state.context.reset();
            throw std::bad_alloc();
        }
    }
    if (EVP_DigestInit_ex2(state.context->digest, sha1_method(), nullptr) != 1) {
        throw std::bad_alloc();
    }
}

void sha1_add(Sha1State& state, const void* data, size_t size)
{
    if (size > 0 && EVP_DigestUpdate(state.context->digest, data, size) != 1) {
        throw std::bad_alloc();
    }
}

Sha1Digest sha1_finish(Sha1State& state)
{
    Sha1Digest digest;
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state.context->digest, digest.data(), &length) != 1 || length != SHA1_DIGEST_SIZE) {
        throw std::bad_alloc();
    }
    return digest;
}
