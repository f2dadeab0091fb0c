/*
 * Implements the traditional ZIP byte cipher. Three 32-bit keys are seeded from the password, each
 * byte is XORed with a value drawn from the third key, and every step feeds the plaintext byte
 * back into all three keys.
 */
#include "ui/core/CZipCrypto.h"

#include <zlib.h>

namespace SkinUI {
namespace {

uint32_t crc32Byte(uint32_t crc, uint8_t b) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
}

}  // namespace

// Each password byte is fed through update in order; an empty password leaves the fixed initial
// keys.
CZipCrypto::CZipCrypto(const std::string& password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    for (char c : password) update(static_cast<uint8_t>(c));
}

uint8_t CZipCrypto::streamByte() const {
    const uint32_t t = (keys_[2] | 2u) & 0xFFFFu;
    return static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
}

// Both Encrypt and Decrypt pass the plaintext byte here, so the same password keeps the two
// directions in step.
void CZipCrypto::update(uint8_t plain) {
    keys_[0] = crc32Byte(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = crc32Byte(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

uint8_t CZipCrypto::Decrypt(uint8_t c) {
    const uint8_t plain = c ^ streamByte();
    update(plain);
    return plain;
}

uint8_t CZipCrypto::Encrypt(uint8_t plain) {
    const uint8_t c = plain ^ streamByte();
    update(plain);
    return c;
}

}  // namespace SkinUI
