#pragma once
// The key of what something was made from, built from its inputs in turn: each text goes in
// with its length before it, so no two different lists of inputs give the same key (a list
// of varying length goes in with its count first).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/number_text.h"

namespace vantrel {

class MemoKey {
 public:
  MemoKey& Add(std::string_view text) {
    key_ += IntText(static_cast<std::int64_t>(text.size()));
    key_ += ':';
    key_ += text;
    return *this;
  }
  MemoKey& Add(std::int64_t number) { return Add(IntText(number)); }
  std::string Take() { return std::move(key_); }

 private:
  std::string key_;
};

}  // namespace vantrel
