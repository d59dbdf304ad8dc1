/*
 * Settles a CRC match by the cheapest evidence first, size and then SHA-1, either in one call or
 * split around a digest computed elsewhere.
 */
#include "romdata/image_confirmation.h"

#include "romdata/known_rom_table.h"
#include "romdata/sha1.h"

Confirmation confirm_known_image(int entry, const uint8_t* image, uint32_t size, std::string& sha1)
{
    sha1.clear();
    const KnownRomDetails& details = known_rom_details(entry);
    // Size 0 rules nothing out; 32768 against 131072 bytes ends here, unhashed.
    if (details.size != 0 && details.size != size) {
        return Confirmation::DIFFERS;
    }
    if (details.sha1[0] == '\0') {
        return Confirmation::CRC_ONLY;
    }
    sha1 = sha1_hex_of(image, size);
    return confirm_by_sha1(entry, sha1);
}

bool confirmation_needs_sha1(int entry, uint32_t size)
{
    const KnownRomDetails& details = known_rom_details(entry);
    // Must mirror the early returns of confirm_known_image.
    return (details.size == 0 || details.size == size) && details.sha1[0] != '\0';
}

Confirmation confirm_by_sha1(int entry, const std::string& sha1)
{
    // Compares text, case included; an entry without a SHA-1 would answer DIFFERS, not CRC_ONLY.
    return sha1 == known_rom_details(entry).sha1 ? Confirmation::CONFIRMED : Confirmation::DIFFERS;
}
