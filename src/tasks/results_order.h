#pragma once
// The order in which a teacher sees handed-in results: by class, then by name, as a Dutch reader sorts
// a class list ("4A", "4B", "10B"; "Émile" beside "Emma").
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace orv::tasks {

/// Compares two texts as a Dutch class list orders them: runs of digits by their value ("4A" before
/// "10B"), letters without regard to case and accents ("é" as "e", "ĳ" as "ij", "ß" as "ss"), blanks and
/// punctuation before digits and digits before letters. Texts equal that way are told apart by their
/// accents, then by case (small letters first), then byte by byte. Negative, zero or positive.
int compareDutch(std::string_view a, std::string_view b);

/// The order to list result records in: indices into `results`, by `student.className`, then by
/// `student.name`. Classes that differ only in case or accents ("4a", "4A") count as one class, so their
/// students are ordered by name together; records that are equal keep their order.
std::vector<std::size_t> resultOrder(const std::vector<Value>& results);

}  // namespace orv::tasks
