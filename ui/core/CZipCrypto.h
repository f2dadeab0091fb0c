#pragma once
// Traditional PKWARE ZIP encryption (the three-key stream cipher). Decrypting is what the
// skin reader needs; encrypting is here too so tests can write encrypted entries.
#include <cstddef>
#include <cstdint>
#include <string>

namespace SkinUI {

class CZipCrypto {
public:
    explicit CZipCrypto(const std::string& password);
    uint8_t Decrypt(uint8_t c);
    uint8_t Encrypt(uint8_t c);

private:
    uint8_t streamByte() const;
    void update(uint8_t plain);
    uint32_t keys_[3];
};

}  // namespace SkinUI
