/*
 * Compares two file identities field by field; OTHER never matches, not even itself.
 */
#include "platform/file_identity.h"

namespace platform {

bool same_file(const FileIdentity& a, const FileIdentity& b)
{
    return a.kind != FileIdentity::Kind::OTHER && a.kind == b.kind && a.device == b.device && a.index == b.index &&
           a.name == b.name;
}

}  // namespace platform
