#pragma once
// The texts of the table of typed functions and their values (tests/data/engine/typed-values.tsv),
// which TypedReading.TableTextsComputeTheirIndependentValues reads: the texts a teacher saw read
// wrongly once, then texts of the generator of school notation with a fixed seed.

#include "support/KTSchoolNotation.h"

#include <string>
#include <vector>

namespace kttest {

/// How many of the table's texts come from the generator, after the seen ones.
inline constexpr int kTypedTableGenerated = 300;

/// The table's texts, in its order.
std::vector<SchoolText> TypedValueTableTexts();

/// The table's file with an empty value column, which typed-values.py beside it fills in.
std::string TypedValueTableWithoutValues();

} // namespace kttest
