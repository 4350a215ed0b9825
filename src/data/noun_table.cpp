// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noun_table.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "data/built_in_nouns.h"

namespace lexomar {

namespace {

// Hands out the items of a list one after the other. A list that runs out early reads as empty
// items, so a short list can never read past its end.
class ItemReader {
 public:
  explicit ItemReader(std::span<const std::string_view> items) : items_(items) {}

  bool exhausted() const { return next_ >= items_.size(); }

  std::string_view next() { return exhausted() ? std::string_view{} : items_[next_++]; }

 private:
  std::span<const std::string_view> items_;
  std::size_t next_ = 0;
};

// The codes are written as digits and held as reals; an item that is no number reads as 0.
float ReadNumber(std::string_view item) {
  float value = 0;
  std::from_chars(item.data(), item.data() + item.size(), value);
  return value;
}

}  // namespace

const NounRecord& NounTable::operator[](int nounNumber) const {
  return entries.at(static_cast<std::size_t>(nounNumber));
}

NounRecord& NounTable::operator[](int nounNumber) {
  return entries.at(static_cast<std::size_t>(nounNumber));
}

void LoadNounTable(NounTable& table) {
  LoadNounTable(table, BuiltInNounItems());
}

void LoadNounTable(NounTable& table, std::span<const std::string_view> items) {
  // A restart loads into the table of the previous run; nothing of it may survive.
  table = NounTable{};
  ItemReader reader(items);
  for (int nounNumber = 1; nounNumber <= kNounSlots && !reader.exhausted(); ++nounNumber) {
    NounRecord& entry = table[nounNumber];
    entry.singular = reader.next();
    if (entry.singular == kEndMarker) return;  // the marker entry stays empty otherwise
    entry.plural = reader.next();
    entry.spelling = ReadNumber(reader.next());
    entry.pronunciation = ReadNumber(reader.next());
    entry.sentence = reader.next();
    entry.blankWord = reader.next();
  }
}

void LoadNounTable(NounTable& table, std::span<const NounRecord> nouns) {
  table = NounTable{};
  const int count = static_cast<int>(std::min<std::size_t>(nouns.size(), kMostNouns));
  for (int nounNumber = 1; nounNumber <= count; ++nounNumber) {
    table[nounNumber] = nouns[static_cast<std::size_t>(nounNumber - 1)];
  }
  table[count + 1].singular = kEndMarker;
}

const NounList& BuiltInNounList() {
  static const NounList nouns = [] {
    NounTable table;
    LoadNounTable(table);
    NounList list;
    for (int nounNumber = 1; nounNumber <= kNounSlots && table[nounNumber].singular != kEndMarker;
         ++nounNumber) {
      list.push_back(table[nounNumber]);
    }
    return list;
  }();
  return nouns;
}

}  // namespace lexomar
