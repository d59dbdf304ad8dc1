// SHA-1 from Windows' CNG (bcrypt.dll), which every Windows since Vista has.
#include "romdata/sha1.h"

#include <algorithm>
#include <new>
// bcrypt.h needs the types of windows.h before it.
#include <windows.h>
#include <bcrypt.h>

struct Sha1Context {
    BCRYPT_HASH_HANDLE hash = nullptr;
};

namespace {

// Opening the provider is the costly step, so it is opened once and kept to the end of the
// program (Windows closes it with the process).
BCRYPT_ALG_HANDLE sha1_provider()
{
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA1_ALGORITHM, nullptr, 0)) ? opened
                                                                                                        : nullptr;
    }();
    if (provider == nullptr) {
        throw std::bad_alloc();
    }
    return provider;
}

void destroy_hash(Sha1Context& context)
{
    if (context.hash != nullptr) {
        BCryptDestroyHash(context.hash);
        context.hash = nullptr;
    }
}

}  // namespace

void Sha1ContextRelease::operator()(Sha1Context* context) const noexcept
{
    destroy_hash(*context);
    delete context;
}

void sha1_start(Sha1State& state)
{
    if (!state.context) {
        state.context.reset(new Sha1Context);
    }
    destroy_hash(*state.context);
    // No object buffer: CNG allocates the hash object itself (Windows 7 and later).
    if (!BCRYPT_SUCCESS(BCryptCreateHash(sha1_provider(), &state.context->hash, nullptr, 0, nullptr, 0, 0))) {
        state.context->hash = nullptr;
        throw std::bad_alloc();
    }
}

void sha1_add(Sha1State& state, const void* data, size_t size)
{
    // BCryptHashData takes a 32-bit length, and a non-const pointer it only reads through.
    auto* bytes = static_cast<UCHAR*>(const_cast<void*>(data));
    while (size > 0) {
        ULONG piece = static_cast<ULONG>(std::min<size_t>(size, 1u << 30));
        if (!BCRYPT_SUCCESS(BCryptHashData(state.context->hash, bytes, piece, 0))) {
            throw std::bad_alloc();
        }
        bytes += piece;
        size -= piece;
    }
}

Sha1Digest sha1_finish(Sha1State& state)
{
    Sha1Digest digest;
    NTSTATUS status = BCryptFinishHash(state.context->hash, digest.data(), SHA1_DIGEST_SIZE, 0);
    destroy_hash(*state.context);
    if (!BCRYPT_SUCCESS(status)) {
        throw std::bad_alloc();
    }
    return digest;
}
