#pragma once

// CTest may run one test executable as several tests (lumeno_add_test(... PARTS n)), so that
// ctest -j runs a long suite side by side. Part k of n (LUMENO_TEST_PART=k/n) takes the rows
// k-1, k-1+n, k-1+2n, ... of every data table that asks; the parts together take every row.
// Run by hand, without the variable, an executable takes them all.
namespace TestParts {
// The running part takes the row with this index (from 0) of a data table.
bool takes(int row);
} // namespace TestParts
