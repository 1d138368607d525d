/*
 * Turns one row of cells into its stored bytes, in a buffer reused from call to call. Encode()
 * fills the fixed area, then the variable values in var-index order while noting where each
 * starts, then the trailer and the null mask, whose bits were gathered on the way. AppendMemo()
 * puts a short memo into the row itself and sends a longer one to the shared long-value writer,
 * leaving only a 12-byte header with a reference in the row.
 */
#include "jet_writer/row_encoder.h"

#include <algorithm>
#include <cstring>

#include "common/number_text.h"
#include "jet_writer/byte_io.h"
#include "jet_writer/cell_value.h"
#include "jet_writer/text_encoding.h"

namespace jet_writer {

namespace {

// Memo values are compressed only up to this many characters, the limit readers expect.
constexpr std::size_t kMaxCompressedMemo = 1024;
constexpr std::size_t kMaxCompressedText = 255;
// Each piece gives 4 bytes to the next reference, which leaves 4072 for data.
constexpr std::size_t kLvalPieceData = kMaxLvalRow - 4;

}  // namespace

RowEncoder::RowEncoder(const TableLayout& layout, DataPageWriter& lval)
    : layout_(layout), lval_(lval) {
  row_.reserve(kPageSize);
  scratch_.reserve(kPageSize);
  piece_.reserve(kPageSize);
  var_starts_.resize(layout.var_columns.size());
}

vantrel::Result<std::span<const std::uint8_t>> RowEncoder::Encode(std::span<const Value> cells) {
  const std::size_t count = layout_.columns.size();
  const std::size_t mask_size = (count + 7) / 8;
  // Room for 256 columns.
  std::uint8_t mask[32] = {};

  // Starts the row anew with a zeroed fixed area; null cells keep these zeros.
  row_.assign(2 + layout_.fixed_size, 0);
  PutU16(row_.data(), static_cast<unsigned>(count));
  for (const ColumnLayout& col : layout_.columns) {
    if (!col.fixed) continue;
    const Value& cell = cells[col.number];
    // A Yes/No cell sets its bit only when true, so null and No come out alike.
    const bool present =
        col.spec.code == kCodeBoolean ? CellBoolean(cell) : !std::holds_alternative<Null>(cell);
    if (!present) continue;
    // Column 10 is bit 2 of byte 1.
    mask[col.number / 8] |= static_cast<std::uint8_t>(1u << (col.number % 8));
    std::uint8_t* at = row_.data() + 2 + col.fixed_offset;
    switch (col.spec.code) {
      case kCodeByte:
        PutU8(at, static_cast<unsigned>(CellInteger(cell)));
        break;
      case kCodeInteger:
        PutU16(at, static_cast<unsigned>(CellInteger(cell)));
        break;
      case kCodeLong:
        PutU32(at, static_cast<std::uint32_t>(CellInteger(cell)));
        break;
      case kCodeSingle:
        PutF32(at, static_cast<float>(CellDouble(cell)));
        break;
      case kCodeDouble:
        PutF64(at, CellDouble(cell));
        break;
      case kCodeDateTime:
        PutF64(at, CellDateSerial(cell));
        break;
      case kCodeCurrency:
        PutU64(at, static_cast<std::uint64_t>(CellCurrencyUnits(cell)));
        break;
      default:
        break;
    }
  }

  const std::size_t var_count = layout_.var_columns.size();
  for (std::size_t i = 0; i < var_count; ++i) {
    const ColumnLayout& col = layout_.columns[layout_.var_columns[i]];
    // Offsets count from the row start. The cap only keeps an overlong row from wrapping 16 bits;
    // the size check below rejects such a row.
    var_starts_[i] = static_cast<std::uint16_t>(std::min<std::size_t>(row_.size(), 0xFFFF));
    const auto* text = std::get_if<std::string>(&cells[col.number]);
    if (text == nullptr) continue;  // NULL: an empty span and a clear mask bit
    mask[col.number / 8] |= static_cast<std::uint8_t>(1u << (col.number % 8));
    if (col.spec.code == kCodeMemo) {
      AppendMemo(*text);
    } else {
      AppendStoredUtf8(*text, kMaxCompressedText, row_);
    }
  }

  if (var_count > 0) {
    // End of the last variable value: a value's length is the next start, or this for the last
    // one, minus its own start.
    const std::size_t eod = row_.size();
    const std::size_t trailer = 2 + 2 * var_count + 2;
    row_.resize(eod + trailer);
    std::uint8_t* at = row_.data() + eod;
    PutU16(at, static_cast<unsigned>(std::min<std::size_t>(eod, 0xFFFF)));
    at += 2;
    for (std::size_t i = var_count; i-- > 0;) {
      PutU16(at, var_starts_[i]);
      at += 2;
    }
    PutU16(at, static_cast<unsigned>(var_count));
  }
  row_.insert(row_.end(), mask, mask + mask_size);

  // Long values added for this row stay in |lval_| on failure; BuildDatabase() then gives up the
  // whole store.
  if (row_.size() > kMaxRowSize) {
    return vantrel::Error(
        vantrel::ErrorCode::kInvalidInput,
        "the row takes " + vantrel::IntText(static_cast<std::int64_t>(row_.size())) +
            " bytes, more than the " + vantrel::IntText(static_cast<std::int64_t>(kMaxRowSize)) +
            " a row can hold");
  }
  return std::span<const std::uint8_t>(row_);
}

void RowEncoder::AppendMemo(const std::string& text) {
  scratch_.clear();
  AppendStoredUtf8(text, kMaxCompressedMemo, scratch_);
  const std::size_t size = scratch_.size();
  // Length in the first three bytes, a storage flag in the fourth, then the reference of the first
  // long-value row; the last four bytes stay zero.
  std::uint8_t header[12] = {};
  header[0] = static_cast<std::uint8_t>(size);
  header[1] = static_cast<std::uint8_t>(size >> 8);
  header[2] = static_cast<std::uint8_t>(size >> 16);
  if (size <= kMaxInlineMemo) {
    header[3] = 0x80;
    row_.insert(row_.end(), header, header + 12);
    row_.insert(row_.end(), scratch_.begin(), scratch_.end());
    return;
  }
  std::uint32_t first = 0;
  if (size <= kMaxLvalRow) {
    header[3] = 0x40;
    first = lval_.Add(scratch_);
  } else {
    // A chain of pieces, each led by the reference of the next. Written last piece first so
    // that every piece knows where its successor went.
    header[3] = 0x00;
    // The last piece, written first, carries 0 as its next reference and so ends the chain.
    std::uint32_t next = 0;
    // Rounded up: 10000 bytes make 3 pieces of 4072, 4072 and 1856.
    const std::size_t pieces = (size + kLvalPieceData - 1) / kLvalPieceData;
    for (std::size_t p = pieces; p-- > 0;) {
      const std::size_t begin = p * kLvalPieceData;
      const std::size_t end = std::min(size, begin + kLvalPieceData);
      piece_.resize(4 + end - begin);
      PutU32(piece_.data(), next);
      std::memcpy(piece_.data() + 4, scratch_.data() + begin, end - begin);
      next = lval_.Add(piece_);
    }
    first = next;
  }
  PutU32(header + 4, first);
  row_.insert(row_.end(), header, header + 12);
}

}  // namespace jet_writer
