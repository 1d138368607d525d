#pragma once
// Page 0, the database header. Its bytes 0x18..0x97 are stored RC4-encrypted with a fixed
// key; inside them the password is kept XOR-masked with the creation date.

#include <cstdint>
#include <string_view>

namespace jet_writer {

inline constexpr std::size_t kMaxPasswordChars = 20;

// |password| at most kMaxPasswordChars UTF-16 units; |created| a date serial.
void WriteHeaderPage(std::uint8_t* page, std::u16string_view password, double created);

}  // namespace jet_writer
