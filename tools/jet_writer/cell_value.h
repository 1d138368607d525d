#pragma once
// Cells of the input checked against their column, and turned into the stored numbers.

#include <cstdint>
#include <optional>
#include <string>

#include "jet_writer/jet_writer.h"

namespace jet_writer {

// Memo values are limited by the 3-byte length of their stored form.
inline constexpr std::size_t kMaxMemoChars = 0x7FFFFF;

// The problem with |value| in |column|, or nullopt when it can be written.
std::optional<std::string> CheckCell(const Column& column, const Value& value);

// Conversions of checked cells.
std::int64_t CellInteger(const Value& value);        // integer, integral double
double CellDouble(const Value& value);               // integer or double
double CellDateSerial(const Value& value);           // DateTime or serial double
bool CellBoolean(const Value& value);                // Null is No
std::int64_t CellCurrencyUnits(const Value& value);  // value x 10000, rounded

}  // namespace jet_writer
