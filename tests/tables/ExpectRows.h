// Compares a table's rows with expected rows, one tuple of fields per row, so that a
// mismatch prints the whole row as expected and as found.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace tablestest {

// `fields(row)` gives the tuple of the row's fields in the order of `expected`'s tuples.
template <class Row, class Fields, class Tuple, size_t N>
void expectRows(const std::vector<Row>& rows, Fields fields, const Tuple (&expected)[N]) {
  ASSERT_EQ(rows.size(), N);
  for (size_t i = 0; i < N; ++i) EXPECT_EQ(fields(rows[i]), expected[i]) << "row " << i + 1;
}

}  // namespace tablestest
